#pragma once

#include <QString>

class QWidget;

namespace quillfox {

// The kinds of message box the program shows: an error box, an information box, and a plain
// box without an icon. Each has an OK button, except the two questions, which ask Yes or No:
// a question answers Yes on Enter, a confirmation, whose Yes cannot be undone (replacing a
// file), answers No.
enum class MessageKind { Error, Information, Plain, Question, Confirmation };
enum class MessageAnswer { Ok, Yes, No };

inline bool AsksYesOrNo(MessageKind kind) {
    return kind == MessageKind::Question || kind == MessageKind::Confirmation;
}

// Every message box of the program, titled with the program's caption, goes through this service, so that
// tests can answer the boxes and read their texts without a person.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer Show(QWidget* parent, MessageKind kind, const QString& text) = 0;
};

// The service in use: real message boxes unless a test has installed another one.
MessageBoxService& MessageBoxes();

// Installs `service` (not owned) for the rest of the run; nullptr restores the real boxes.
void SetMessageBoxService(MessageBoxService* service);

} // namespace quillfox
