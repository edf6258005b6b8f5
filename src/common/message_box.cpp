#include "common/message_box.h"

#include "common/program_texts.h"
#include "common/qt_text.h"

#include <QMessageBox>

namespace quillfox {

namespace {

class QtMessageBoxService final : public MessageBoxService {
public:
    MessageAnswer Show(QWidget* parent, MessageKind kind, const QString& text) override {
        if (kind == MessageKind::None)
            return MessageAnswer::Ok; // an outcome with nothing to show
        QMessageBox box(parent);
        box.setWindowTitle(ToQString(ProgramCaption()));
        box.setText(text);
        box.setTextFormat(Qt::PlainText);
        switch (kind) {
        case MessageKind::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageKind::Information:
        case MessageKind::Question:
        case MessageKind::Confirmation:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageKind::None:
        case MessageKind::Plain:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        if (AsksYesOrNo(kind)) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(kind == MessageKind::Question ? QMessageBox::Yes : QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return MessageAnswer::Ok;
    }
};

MessageBoxService* installed = nullptr;

} // namespace

MessageBoxService& MessageBoxes() {
    static QtMessageBoxService real;
    return installed != nullptr ? *installed : real;
}

void SetMessageBoxService(MessageBoxService* service) { installed = service; }

void ShowFailure(QWidget* parent, const TOutcome& outcome) {
    if (!outcome.Ok)
        MessageBoxes().Show(parent, outcome.Box, ToQString(outcome.Message));
}

} // namespace quillfox
