// A small program for the single-instance tests: it starts like the reader would and says on
// standard output what it became ("first", "second" or "failed: ..."); the first instance then
// stays and prints "open requested" for every request from a later start, followed by the
// activation token and the startup id that start handed over.
#include "shell/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const quillfox::OpenRequest launch = quillfox::OpenRequest::FromEnvironment();
    QCoreApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    quillfox::SingleInstance instance(folder);
    switch (instance.Start(launch)) {
    case quillfox::SingleInstance::Role::First:
        std::printf("first\n");
        std::fflush(stdout);
        QObject::connect(
            &instance, &quillfox::SingleInstance::openRequested, [](const quillfox::OpenRequest& request) {
                std::printf("open requested%s%s%s%s\n", request.activationToken.isEmpty() ? "" : " token ",
                            request.activationToken.constData(),
                            request.startupId.isEmpty() ? "" : " startup id ", request.startupId.constData());
                std::fflush(stdout);
            });
        return application.exec();
    case quillfox::SingleInstance::Role::Second:
        std::printf("second\n");
        return 2;
    case quillfox::SingleInstance::Role::Failed:
        std::printf("failed: %s\n", qPrintable(instance.errorText()));
        return 3;
    }
    return 4;
}
