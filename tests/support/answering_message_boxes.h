#pragma once

#include "common/message_box.h"

#include <QList>
#include <QString>

#include <deque>

namespace quillfox::test {

// Answers the program's message boxes in place of a person and records what they said.
// Installed for as long as the object lives.
class AnsweringMessageBoxes final : public MessageBoxService {
public:
    struct Shown {
        MessageKind kind;
        QString text;
    };

    AnsweringMessageBoxes() { SetMessageBoxService(this); }
    ~AnsweringMessageBoxes() override { SetMessageBoxService(nullptr); }

    // The answer to the next question; questions without a queued answer are answered No.
    void QueueAnswer(MessageAnswer answer) { answers_.push_back(answer); }

    MessageAnswer Show(QWidget*, MessageKind kind, const QString& text) override {
        shown.append({kind, text});
        if (!AsksYesOrNo(kind))
            return MessageAnswer::Ok;
        if (answers_.empty())
            return MessageAnswer::No;
        const MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    QList<Shown> shown;

private:
    std::deque<MessageAnswer> answers_;
};

} // namespace quillfox::test
