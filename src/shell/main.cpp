// Quillfox Reader: the program entry. One running instance per user; the main window starts
// hidden and shows itself when its startup timer fires.

#include "common/message_box.h"
#include "shell/application_setup.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

#include <QApplication>

#include <exception>
#include <iostream>

namespace {

// Prints a text for --help or --version; the exit status tells whether it was written.
int PrintAndEnd(const std::string& text) {
    std::cout << text << std::flush;
    return std::cout ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before the QApplication exists, so they need no display.
    switch (quillfox::ReadCommandLine(argc, argv)) {
    case quillfox::CommandLineRequest::Help:
        return PrintAndEnd(quillfox::HelpText());
    case quillfox::CommandLineRequest::Version:
        return PrintAndEnd(quillfox::VersionText());
    case quillfox::CommandLineRequest::Run:
        break;
    }

    // Taken before the application exists, which under X11 takes the startup id away.
    const quillfox::OpenRequest launch = quillfox::OpenRequest::FromEnvironment();
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    quillfox::SingleInstance instance;
    switch (instance.Start(launch)) {
    case quillfox::SingleInstance::Role::Failed:
        quillfox::MessageBoxes().Show(nullptr, quillfox::MessageKind::Error, instance.errorText());
        return 1;
    case quillfox::SingleInstance::Role::Second:
        return 0;
    case quillfox::SingleInstance::Role::First:
        break;
    }

    quillfox::TMainForm form;
    QObject::connect(&instance, &quillfox::SingleInstance::openRequested, &form,
                     &quillfox::TMainForm::OpenRequested);
    try {
        form.Start();
    } catch (const std::exception& error) {
        // Reported, and the program still starts with what it has.
        quillfox::MessageBoxes().Show(nullptr, quillfox::MessageKind::Error, QString::fromUtf8(error.what()));
    }
    return QApplication::exec();
}
