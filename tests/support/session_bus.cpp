/*
 * Writes a bus configuration into the temporary folder, runs dbus-daemon on it and takes the
 * address from the daemon's first output line. The constructor blocks until that line arrives, so
 * Connect() can rely on the address; a failure on the way ends the process. Connect() notes each
 * connection name, and the destructor closes those connections before it kills the daemon.
 */
#include "support/session_bus.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace quillfox::test {

namespace {

// A session bus on a socket path, open to everything of this user, without service folders.
QByteArray BusConfig(const QString& socket) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:path=" +
           socket.toUtf8() +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

[[noreturn]] void Abort(const char* why) {
    std::fprintf(stderr, "The private session bus did not start: %s\n", why);
    std::abort();
}

} // namespace

SessionBus::SessionBus() {
    const QString folder = QString::fromStdString(folder_.str());
    QFile config(folder + "/bus.conf");
    if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig(folder + "/bus")) < 0)
        Abort("cannot write its configuration");
    // Closing flushes the buffered text, which the daemon must find complete when it opens the
    // file by name.
    config.close();
    // Without forking, the daemon stays the direct child of daemon_, so the destructor's kill
    // reaches it.
    daemon_.start("dbus-daemon",
                  {"--nofork", "--nopidfile", "--print-address=1", "--config-file=" + config.fileName()});
    if (!daemon_.waitForStarted(10000))
        Abort("dbus-daemon cannot be run");
    while (!daemon_.canReadLine()) {
        if (!daemon_.waitForReadyRead(10000))
            Abort("dbus-daemon printed no address");
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

SessionBus::~SessionBus() {
    for (const QString& name : connections_)
        QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(10000);
}

QDBusConnection SessionBus::Connect() {
    // Static, so names stay unique across several buses in one process: Qt hands back the existing
    // connection for a name already in use.
    static int count = 0;
    const QString name = QStringLiteral("quillfox-test-bus-%1").arg(++count);
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

} // namespace quillfox::test
