// A bare Qt Widgets window of the main window's size, the baseline of start_window_bench: a
// program that links Qt Widgets alone and ends at its window's first paint.
//   bare_window_bench  ->  "bare rss <KiB>"

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(380, 250);
    quillfox::bench::EndAfterFirstPaint end("bare", &window);
    quillfox::bench::ShowLikeTheProgram(window);
    return QApplication::exec();
}
