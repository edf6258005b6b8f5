#pragma once

// A StatusNotifierItem tray for widget tests: the small watcher (status_notifier_watcher, on the
// test's private session bus) runs until the object goes, and the test acts as the tray's host
// does, over a bus connection of its own: it lists the registered items, reads their properties,
// clicks them and their menu entries. Calls are answered by the program's own main thread, so
// every call here waits while processing events.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QtTest>

#include <optional>

namespace quillfox::test {

class StatusNotifierTray {
public:
    StatusNotifierTray()
        : host_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "test-tray-host")) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QUILLFOX_STATUS_NOTIFIER_WATCHER, {});
        ready_ = process_.waitForStarted(5000) &&
                 QTest::qWaitFor([this] { return process_.canReadLine(); }, 5000) &&
                 process_.readLine().trimmed() == "ready";
    }
    ~StatusNotifierTray() { Stop(); }
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    bool Running() const { return ready_ && process_.state() == QProcess::Running; }
    void Stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        process_.waitForFinished(5000);
    }

    // The bus names of the items the watcher lists.
    QStringList Items() {
        const std::optional<QDBusMessage> reply =
            Call(Message(kWatcher, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                         {QString(kWatcher), QStringLiteral("RegisteredStatusNotifierItems")}));
        return reply ? Unwrap(reply->arguments().value(0)).toStringList() : QStringList();
    }
    // A property of an item's StatusNotifierItem interface, as the host reads it.
    QVariant ItemProperty(const QString& item, const QString& name) {
        const std::optional<QDBusMessage> reply =
            Call(Message(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                         {QStringLiteral("org.kde.StatusNotifierItem"), name}));
        return reply ? Unwrap(reply->arguments().value(0)) : QVariant();
    }
    // A click on the item, as the tray sends it.
    bool Activate(const QString& item) {
        return Call(Message(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate", {0, 0}))
            .has_value();
    }
    // The labels of the item's menu entries by their ids, from the menu's layout.
    QMap<int, QString> MenuEntries(const QString& item) {
        QMap<int, QString> entries;
        const QString menu = ItemProperty(item, "Menu").value<QDBusObjectPath>().path();
        const std::optional<QDBusMessage> reply =
            Call(Message(item, menu, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()}));
        if (!reply || reply->arguments().size() != 2)
            return entries;
        const QDBusArgument layout = reply->arguments().at(1).value<QDBusArgument>();
        int rootId = -1;
        QVariantMap rootProperties;
        layout.beginStructure();
        layout >> rootId >> rootProperties;
        layout.beginArray();
        while (!layout.atEnd()) {
            QDBusVariant child;
            layout >> child;
            const QDBusArgument entry = child.variant().value<QDBusArgument>();
            int id = 0;
            QVariantMap properties;
            entry.beginStructure();
            entry >> id >> properties;
            entry.endStructure();
            entries.insert(id, properties.value("label").toString());
        }
        layout.endArray();
        layout.endStructure();
        return entries;
    }
    // A click on the entry with `label` in the item's menu.
    bool ChooseMenuEntry(const QString& item, const QString& label) {
        const int id = MenuEntries(item).key(label, -1);
        const QString menu = ItemProperty(item, "Menu").value<QDBusObjectPath>().path();
        return id > 0 && Call(Message(item, menu, "com.canonical.dbusmenu", "Event",
                                      {id, QStringLiteral("clicked"),
                                       QVariant::fromValue(QDBusVariant(QString())), 0U}))
                             .has_value();
    }

private:
    static constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";

    static QDBusMessage Message(const QString& service, const QString& path, const char* interface,
                                const char* method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        return message;
    }
    static QVariant Unwrap(const QVariant& value) {
        return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
    }
    // Sends a call and processes events until the answer is there; nothing on an error.
    std::optional<QDBusMessage> Call(const QDBusMessage& message) {
        QDBusPendingCallWatcher answer(host_.asyncCall(message, 5000));
        if (!QTest::qWaitFor([&answer] { return answer.isFinished(); }, 6000) || answer.isError())
            return std::nullopt;
        return answer.reply();
    }

    QDBusConnection host_;
    QProcess process_;
    bool ready_ = false;
};

} // namespace quillfox::test
