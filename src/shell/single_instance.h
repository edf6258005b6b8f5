#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace quillfox {

// What a later start hands to the running program besides the request to show itself: the
// activation token its launcher gave it (Wayland, XDG_ACTIVATION_TOKEN) and the launch's startup
// id (X11, DESKTOP_STARTUP_ID). With them the window system lets the running program raise its
// window for the user; each is empty when the later start had none.
struct OpenRequest {
    QByteArray activationToken;
    QByteArray startupId;

    // The two values from the environment of this process, as its launcher set them. Read them
    // before the application object exists: the X11 platform takes DESKTOP_STARTUP_ID away.
    static OpenRequest FromEnvironment();
    // The line a later start sends, and what the running program reads from it. A value that
    // is not a plain token (printable ASCII without spaces, at most kMaxTokenLength bytes) is
    // left out; a line that is not an open request gives nothing.
    QByteArray ToMessage() const;
    static std::optional<OpenRequest> FromMessage(const QByteArray& line);

    static constexpr qsizetype kMaxTokenLength = 256;
};

// One running program per user: the first start holds a lock file and listens on a local
// socket, both in the user's runtime folder and named after the program and the user. A later
// start finds the lock taken, sends "OpenQuillfox" through the socket and ends. A lock left by
// a crashed instance is recognised by its dead process and taken over.
//
// The first start also holds a lock (flock) on a file in its settings folder, so that two
// sessions with one home but different runtime folders (two logins, two machines sharing the
// home) never run two programs on one settings file. A start that finds that lock taken ends
// as a second start does; the running program is in another session and cannot be reached. The
// system releases that lock when its holder ends in any way.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,  // this process owns the lock and listens; go on starting
        Second, // another instance runs and was told to show itself; end at once
        Failed, // the lock could not be made: show errorText() and end
    };

    // `folder` is where the lock and socket live; empty means the user's runtime folder.
    // `settingsFolder` is the settings folder to hold; empty means the program's own.
    explicit SingleInstance(QString folder = QString(), QString settingsFolder = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock or hands over to the running instance, passing `request` on. Call once,
    // before any window shows.
    Role Start(const OpenRequest& request = {});

    QString errorText() const { return errorText_; }
    QString lockFilePath() const;
    QString socketPath() const;
    QString settingsLockFilePath() const;

    // The message a second start sends.
    static constexpr const char* kOpenMessage = "OpenQuillfox";

Q_SIGNALS:
    // Another start asked this instance to show itself (restore from the tray or come to the front).
    void openRequested(const quillfox::OpenRequest& request);

private:
    void AcceptConnections();
    bool NotifyRunningInstance(const OpenRequest& request) const;
    // False when another program holds the settings folder's lock.
    bool LockSettingsFolder();

    QString folder_;
    QString settingsFolder_;
    int settingsLock_ = -1; // the open lock file in the settings folder
    QString errorText_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quillfox
