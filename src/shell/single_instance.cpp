#include "shell/single_instance.h"

#include "common/program_texts.h"
#include "common/qt_text.h"
#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace quillfox {

namespace {

// How long a second start keeps trying to reach the first one, which may still be starting.
constexpr int kConnectAttempts = 20;
constexpr int kConnectWaitMs = 250;
// Nothing longer than the message with both tokens and a line break is ever read from a client.
constexpr qint64 kMaxMessageLength = 64 + 2 * OpenRequest::kMaxTokenLength;
constexpr char kTokenField[] = "XDG_ACTIVATION_TOKEN=";
constexpr char kStartupIdField[] = "DESKTOP_STARTUP_ID=";

// A token as launchers make them: printable ASCII without spaces, not too long.
bool IsPlainToken(const QByteArray& value) {
    if (value.isEmpty() || value.size() > OpenRequest::kMaxTokenLength)
        return false;
    return std::all_of(value.begin(), value.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

QString UserRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

OpenRequest OpenRequest::FromEnvironment() {
    OpenRequest request;
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (IsPlainToken(token))
        request.activationToken = token;
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (IsPlainToken(startupId))
        request.startupId = startupId;
    return request;
}

QByteArray OpenRequest::ToMessage() const {
    QByteArray line(SingleInstance::kOpenMessage);
    if (IsPlainToken(activationToken))
        line += ' ' + QByteArray(kTokenField) + activationToken;
    if (IsPlainToken(startupId))
        line += ' ' + QByteArray(kStartupIdField) + startupId;
    return line + '\n';
}

std::optional<OpenRequest> OpenRequest::FromMessage(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.isEmpty() || fields.front() != SingleInstance::kOpenMessage)
        return std::nullopt;
    OpenRequest request;
    // The value of `field` when it is `name` followed by a plain token.
    const auto take = [](const QByteArray& field, const QByteArray& name, QByteArray& value) {
        if (field.startsWith(name) && IsPlainToken(field.mid(name.size())))
            value = field.mid(name.size());
    };
    for (qsizetype i = 1; i < fields.size(); ++i) {
        take(fields[i], kTokenField, request.activationToken);
        take(fields[i], kStartupIdField, request.startupId);
    }
    return request;
}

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

SingleInstance::Role SingleInstance::Start(const OpenRequest& request) {
    lock_ = std::make_unique<QLockFile>(lockFilePath());
    // The lock lives as long as the program; only a dead owner makes it stale, never its age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() != QLockFile::LockFailedError) {
            errorText_ = "Error creating MUTEX.";
            return Role::Failed;
        }
        NotifyRunningInstance(request);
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
            const QByteArray line = client->readLine(kMaxMessageLength + 1);
            client->disconnectFromServer();
            if (const std::optional<OpenRequest> request = OpenRequest::FromMessage(line))
                Q_EMIT openRequested(*request);
        });
    }
}

bool SingleInstance::NotifyRunningInstance(const OpenRequest& request) const {
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectWaitMs)) {
            socket.write(request.ToMessage());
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
