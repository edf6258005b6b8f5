// Quillfox Reader: the program entry. One running instance per user; the main window starts
// hidden and shows itself when its startup timer fires.

#include "common/message_box.h"
#include "shell/application_setup.h"
#include "shell/main_form.h"
#include "shell/single_instance.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv) {
    quillfox::PrepareApplication();
    QApplication application(argc, argv);
    quillfox::SetUpApplication();

    quillfox::SingleInstance instance;
    switch (instance.Start()) {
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
