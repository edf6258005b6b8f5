// Starts the reader's main window the way the program starts it, linked as the program is
// linked, and ends the process as soon as the window has painted itself on the screen, printing
// the resident memory at that moment:
//   start_window_bench  ->  "program rss <KiB>"
// Its baseline is bare_window_bench; bench/shell/run_start.sh runs hyperfine on both.
//
// The program waits half a second on purpose before it shows its window; here that wait is
// cut to nothing, so only the work of starting is compared.

#include "first_paint.h"
#include "shell/application_setup.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

#include <cstdio>

namespace {

// The steps of the program's entry, in its order.
int RunProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    quillfox::SingleInstance instance;
    if (instance.Start() != quillfox::SingleInstance::Role::First) {
        std::fprintf(stderr, "another instance is running\n");
        return 1;
    }
    quillfox::TMainForm form;
    QObject::connect(&instance, &quillfox::SingleInstance::openRequested, &form,
                     &quillfox::TMainForm::OpenRequested);
    quillfox::bench::EndAfterFirstPaint end("program", &form);
    form.Start();
    quillfox::bench::CutStartWait(form);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv); }
