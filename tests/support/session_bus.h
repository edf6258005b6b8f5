#pragma once

// A private D-Bus session bus for a test: its own dbus-daemon on a socket in a temporary
// folder, which offers no service of the machine (no service files, so nothing is started on
// demand), stopped with the object.

#include "support/temp_dir.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace quillfox::test {

class SessionBus {
public:
    // Starts the daemon; aborts the test binary when it does not come up, which the test setup
    // (dbus-daemon installed) should have prevented.
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The address, for DBUS_SESSION_BUS_ADDRESS.
    const QString& Address() const { return address_; }
    // A new connection to the bus under a name of its own; closed with the bus.
    QDBusConnection Connect();

private:
    TempDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

} // namespace quillfox::test
