#include "shell/single_instance.h"

#include "common/program_texts.h"
#include "common/qt_text.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillfox {

namespace {

// How long a second start keeps trying to reach the first one, which may still be starting.
constexpr int kConnectAttempts = 20;
constexpr int kConnectWaitMs = 250;
// Nothing longer than the message plus a line break is ever read from a client.
constexpr qint64 kMaxMessageLength = 64;

QString UserRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

SingleInstance::SingleInstance(QString folder, QString settingsFolder, QObject* parent)
    : QObject(parent), folder_(folder.isEmpty() ? UserRuntimeFolder() : std::move(folder)),
      settingsFolder_(settingsFolder.isEmpty() ? ToQString(GetAppDataFolder()) : std::move(settingsFolder)) {}

SingleInstance::~SingleInstance() {
    if (server_)
        server_->close();
    if (settingsLock_ >= 0)
        ::close(settingsLock_);
}

QString SingleInstance::lockFilePath() const {
    return folder_ + "/" + ToQString(ProgramShortName()).toLower() + "-" + QString::number(::getuid()) +
           ".lock";
}

QString SingleInstance::settingsLockFilePath() const {
    return QDir(settingsFolder_).filePath(ToQString(ProgramShortName()).toLower() + ".lock");
}

QString SingleInstance::socketPath() const {
    return folder_ + "/" + ToQString(ProgramShortName()).toLower() + "-" + QString::number(::getuid()) +
           ".socket";
}

SingleInstance::Role SingleInstance::Start() {
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // The lock lives as long as the program; only a dead owner makes it stale, never its age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError) {
            errorText_ = "Error creating MUTEX.";
            return Role::Failed;
        }
        NotifyRunningInstance();
        return Role::Second;
    }
    if (!LockSettingsFolder()) {
        lock_->unlock();
        return Role::Second;
    }

    // We own the lock, so a socket file left behind by a crashed instance can go.
    QLocalServer::removeServer(socketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    if (!server_->listen(socketPath())) {
        // Still the only instance: the program runs, later starts just cannot reach it.
        server_.reset();
    }
    return Role::First;
}

bool SingleInstance::LockSettingsFolder() {
    // Without a settings folder there is no settings file to share, and a lock file that cannot
    // be opened (an unwritable folder, a link in its place) guards nothing: the program starts
    // as it would without this lock, and its saves report what is wrong.
    if (settingsFolder_.isEmpty())
        return true;
    const int fd = ::open(QFile::encodeName(settingsLockFilePath()).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        return !taken;
    }
    settingsLock_ = fd;
    return true;
}

void SingleInstance::AcceptConnections() {
    while (QLocalSocket* client = server_->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            if (!client->canReadLine()) {
                if (client->bytesAvailable() > kMaxMessageLength)
                    client->abort();
                return;
            }
            const QByteArray line = client->readLine(kMaxMessageLength + 1).trimmed();
            client->disconnectFromServer();
            if (line == kOpenMessage)
                Q_EMIT openRequested();
        });
    }
}

bool SingleInstance::NotifyRunningInstance() const {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectWaitMs)) {
            socket.write(QByteArray(kOpenMessage) + '\n');
            const bool sent = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            return sent;
        }
        QThread::msleep(kConnectWaitMs);
    }
    return false;
}

} // namespace quillfox
