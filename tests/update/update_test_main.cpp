// The platform tests of the update check need a Qt event loop on the main thread: the download
// thread's completion step and end notice are queued calls into it.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
