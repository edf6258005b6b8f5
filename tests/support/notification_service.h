#pragma once

// A small notification server on a bus of a test: it owns org.freedesktop.Notifications,
// records every Notify call, and emits ActionInvoked and NotificationClosed on request.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace quillfox::test {

struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int expireTimeout = 0;
    uint id = 0; // the id the server answered
};

class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Serves on `bus` (a connection of its own) with these capabilities ("body-markup", ...).
    NotificationService(const QDBusConnection& bus, const QStringList& capabilities);
    ~NotificationService() override;

    // Whether the service owns its name on the bus.
    bool Serving() const { return serving_; }
    const std::vector<NotifyCall>& Calls() const { return calls_; }

    // The signals a server sends when the user clicks a notification or it closes.
    void InvokeAction(uint id, const QString& action);
    void Close(uint id, uint reason);

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);

private:
    QDBusConnection bus_;
    QStringList capabilities_;
    bool serving_ = false;
    std::vector<NotifyCall> calls_;
    uint lastId_ = 0;
};

} // namespace quillfox::test
