#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace quillfox {

// The main window stages its work as nine private messages that it posts to itself; each
// stage runs after the handler that posted it has returned, in posting order.
enum class WorkMessage {
    FeedDownload = 1, // wParam: topic index 0 to 8; -1 does nothing
    FeedLoad,         // repair the received text and open it as a document
    FeedParse,        // read the channel and the items
    FeedList,         // fill the headline list
    ShowAbout,        // show the About page
    UpdateCheck,      // start the update-information download
    UpdateRead,       // read the update information and show its notices
    TraySwitch,       // wParam 0: hide to the tray; 1: restore from it
    Startup,          // deferred startup
    // Not a message: one past the last, so that the count follows the list.
    End,
};

inline constexpr int kWorkMessageCount = static_cast<int>(WorkMessage::End) - 1;

inline QEvent::Type EventTypeOf(WorkMessage message) {
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

// A posted work message. lParam is never used, so only wParam travels with the event.
class WorkMessageEvent final : public QEvent {
public:
    WorkMessageEvent(WorkMessage message, qintptr wParam)
        : QEvent(EventTypeOf(message)), message_(message), wParam_(wParam) {}

    WorkMessage message() const { return message_; }
    qintptr wParam() const { return wParam_; }

    // The work message an event carries, or nullptr for any other event.
    static const WorkMessageEvent* From(const QEvent* event) {
        const int offset = static_cast<int>(event->type()) - static_cast<int>(QEvent::User);
        return offset >= 1 && offset <= kWorkMessageCount ? static_cast<const WorkMessageEvent*>(event)
                                                          : nullptr;
    }

private:
    WorkMessage message_;
    qintptr wParam_;
};

inline void PostWorkMessage(QObject* target, WorkMessage message, qintptr wParam = 0) {
    QCoreApplication::postEvent(target, new WorkMessageEvent(message, wParam));
}

} // namespace quillfox
