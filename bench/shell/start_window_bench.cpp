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
#include <memory>

namespace {

// The steps of the program's entry, in its order.
int RunProgram(int argc, char** argv) {
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    auto instance = std::make_unique<quillfox::SingleInstance>();
    if (instance->Start() != quillfox::SingleInstance::Role::First) {
        std::fprintf(stderr, "another instance is running\n");
        return 1;
    }
    quillfox::TMainForm form;
    QObject::connect(instance.get(), &quillfox::SingleInstance::openRequested, &form,
                     &quillfox::TMainForm::OpenRequested);
    // Released as at the program's end, so that every start finds no stale lock.
    quillfox::bench::EndAfterFirstPaint end("program", &form, [&instance] { instance.reset(); });
    form.Start();
    quillfox::bench::CutStartWait(form);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) { return RunProgram(argc, argv); }
