/*
 * Plays the desktop's notification server for a program under test. Calls from the bus arrive at
 * the slots, which the constructor exports on the given connection, and signals leave through that
 * same connection. Notify only records and numbers a notification; nothing expires by itself, so a
 * NotificationClosed signal goes out when the test calls Close or a client calls
 * CloseNotification.
 */
#include "support/notification_service.h"

#include <QDBusMessage>

namespace quillfox::test {

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

NotificationService::NotificationService(const QDBusConnection& bus, const QStringList& capabilities)
    : bus_(bus), capabilities_(capabilities) {
    // The object is registered before the name is requested, so a client that sees the name finds
    // the slots in place.
    serving_ =
        bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots) && bus_.registerService(kInterface);
}

NotificationService::~NotificationService() {
    bus_.unregisterService(kInterface);
    bus_.unregisterObject(kPath);
}

QStringList NotificationService::GetCapabilities() { return capabilities_; }

uint NotificationService::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                 const QString& summary, const QString& body, const QStringList& actions,
                                 const QVariantMap& hints, int expireTimeout) {
    // As servers do: a notification still shown is replaced under its id, else a new id.
    const uint id = replacesId != 0 && replacesId <= lastId_ ? replacesId : ++lastId_;
    // With lastId_ at 2, replacesId 1 is answered with 1, while 0 or 7 gives 3.
    calls_.push_back({appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void NotificationService::CloseNotification(uint id) { Close(id, 3); }

void NotificationService::InvokeAction(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ActionInvoked"));
    signal << id << action;
    bus_.send(signal);
}

void NotificationService::Close(uint id, uint reason) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("NotificationClosed"));
    signal << id << reason;
    bus_.send(signal);
}

} // namespace quillfox::test
