#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The kinds of message box the program shows: an error box, an information box, and a plain
// box without an icon. Each has an OK button, except the two questions, which ask Yes or No:
// a question answers Yes on Enter, a confirmation, whose Yes cannot be undone (replacing a
// file), answers No. None: there is nothing to show.
enum class MessageKind { None, Error, Information, Plain, Question, Confirmation };

// The kind's name in the feed tool's JSON output: "" for None, then "error", "information",
// "plain", "question", "confirmation".
constexpr std::string_view MessageKindName(MessageKind kind) {
    switch (kind) {
    case MessageKind::None:
        return "";
    case MessageKind::Error:
        return "error";
    case MessageKind::Information:
        return "information";
    case MessageKind::Plain:
        return "plain";
    case MessageKind::Question:
        return "question";
    case MessageKind::Confirmation:
        return "confirmation";
    }
    return "";
}

inline bool AsksYesOrNo(MessageKind kind) {
    return kind == MessageKind::Question || kind == MessageKind::Confirmation;
}

// What an operation came to: success, or a failure with the message for the user and the kind
// of box that shows it. Every layer reports this way, so a window shows any of them alike.
struct TOutcome {
    bool Ok = true;
    std::string Message; // empty on success
    MessageKind Box = MessageKind::None;

    static TOutcome Success() { return {}; }
    static TOutcome Failure(std::string message, MessageKind box = MessageKind::Error) {
        return {false, std::move(message), box};
    }
};

} // namespace quillfox
