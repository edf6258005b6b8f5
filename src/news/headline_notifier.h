#pragma once

#include "news/stored_list_rules.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace quillfox {

// New headlines of one list, as a refresh found them.
struct TNewHeadlines {
    TListKey List;
    std::string Place;               // the topic's caption: "Business"
    std::vector<std::string> Titles; // the captions of the new headlines, in list order
};

// Tells the user of new headlines through the desktop's notification service
// (org.freedesktop.Notifications on the session bus): one notification at a time, each
// replacing the one before, and a signal when the user activates it. Every call is
// asynchronous: nothing waits for the service, and without one nothing is shown and nothing
// fails. Signals about the notification count only from the server that showed it.
class HeadlineNotifier : public QObject, protected QDBusContext {
    Q_OBJECT

public:
    // On the session bus.
    explicit HeadlineNotifier(QObject* parent = nullptr);
    // On another bus (tests use a private one).
    HeadlineNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // Shows "N new headlines in Place" and the first titles (see NewHeadlinesText), in place of
    // the notification shown before. Nothing without titles. While an earlier notification is
    // still on its way, only the newest one waiting follows it.
    void Announce(const TNewHeadlines& news);

    // Whether an announcement is on its way to the server (or waiting for the one before).
    bool Sending() const { return sending_.has_value(); }

Q_SIGNALS:
    // The user activated the notification (clicked it): show the window with this list.
    void Activated(const quillfox::TListKey& list);

private Q_SLOTS:
    void NotificationActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    // Sends the waiting announcement, if any, when none is on its way: first asks the server
    // whether it reads markup in bodies, then notifies.
    void SendNext();
    // Sends a method call whose answer goes to `answered`; false when it could not be sent.
    bool Call(const QDBusMessage& call, void (HeadlineNotifier::*answered)(QDBusPendingCallWatcher*));
    void CapabilitiesAnswered(QDBusPendingCallWatcher* watcher);
    void NotifyAnswered(QDBusPendingCallWatcher* watcher);
    // Whether a signal comes from the server of the shown notification and names it.
    bool IsAboutShown(uint id) const;

    QDBusConnection bus_;
    std::optional<TNewHeadlines> waiting_; // the newest announcement not sent yet
    std::optional<TNewHeadlines> sending_; // the announcement on its way
    QString server_;                       // the unique bus name of the server that showed it
    uint shownId_ = 0;                     // the server's id of the shown notification; 0: none
    TListKey shownList_;                   // the list it announces
};

} // namespace quillfox
