#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace quillfox {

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

    // Takes the lock or hands over to the running instance. Call once, before any window shows.
    Role Start();

    QString errorText() const { return errorText_; }
    QString lockFilePath() const;
    QString socketPath() const;
    QString settingsLockFilePath() const;

    // The message a second start sends.
    static constexpr const char* kOpenMessage = "OpenQuillfox";

Q_SIGNALS:
    // Another start asked this instance to show itself (restore from the tray or come to the front).
    void openRequested();

private:
    void AcceptConnections();
    bool NotifyRunningInstance() const;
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
