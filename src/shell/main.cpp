// Quillfox Reader: the program entry. One running instance per user; the main window starts
// hidden and shows itself when its startup timer fires.

#include "shell/main_form.h"
#include "shell/message_box.h"
#include "shell/single_instance.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

#include <exception>

int main(int argc, char** argv) {
    // The description window's web engine shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillfox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillfox Reader"));
    // The window hides to the tray, and the description window may be the last one open: the
    // run ends only when the main window closes.
    QApplication::setQuitOnLastWindowClosed(false);

    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, QColor(0xE4, 0xE7, 0xED));
    hints.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hints);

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
