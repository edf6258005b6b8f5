#include "support/xdg_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quillfox {
namespace {

// Runs the helper program, which starts the way the reader does.
class Instance {
public:
    // With `runtimeFolder`, the instance runs in a session of its own with that runtime folder
    // and the same home.
    explicit Instance(const QStringList& arguments = {}, const QString& runtimeFolder = QString()) {
        process_.setProgram(QUILLFOX_SINGLE_INSTANCE_HELPER);
        process_.setArguments(arguments);
        if (!runtimeFolder.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_RUNTIME_DIR", runtimeFolder);
            process_.setProcessEnvironment(environment);
        }
        process_.start();
    }
    ~Instance() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The next line the instance prints; empty when none comes.
    QString NextLine() {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return {};
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    int ExitCode() {
        process_.waitForFinished(10000);
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    void Crash() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    test::XdgHome home_;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverToTheFirstAndEnds) {
    Instance first;
    ASSERT_EQ(first.NextLine(), "first");

    Instance second;
    EXPECT_EQ(second.NextLine(), "second");
    EXPECT_EQ(second.ExitCode(), 2);
    EXPECT_EQ(first.NextLine(), "open requested");

    Instance third;
    EXPECT_EQ(third.ExitCode(), 2);
    EXPECT_EQ(first.NextLine(), "open requested");
}

TEST_F(SingleInstanceTest, LockAndSocketLiveInTheUsersRuntimeFolder) {
    Instance first;
    ASSERT_EQ(first.NextLine(), "first");
    const QString prefix =
        QString::fromStdString(home_.runtimeDir().string()) + "/quillfox-" + QString::number(::getuid());
    EXPECT_TRUE(QFile::exists(prefix + ".lock"));
    EXPECT_TRUE(QFile::exists(prefix + ".socket"));
}

TEST_F(SingleInstanceTest, LockOfACrashedInstanceDoesNotBlockTheNextStart) {
    {
        Instance crashed;
        ASSERT_EQ(crashed.NextLine(), "first");
        crashed.Crash();
    }
    const QString lock = QString::fromStdString(home_.runtimeDir().string()) + "/quillfox-" +
                         QString::number(::getuid()) + ".lock";
    ASSERT_TRUE(QFile::exists(lock)); // left behind, with the dead process in it

    Instance next;
    ASSERT_EQ(next.NextLine(), "first");
    Instance second;
    EXPECT_EQ(second.ExitCode(), 2);
    EXPECT_EQ(next.NextLine(), "open requested");
}

// Two sessions with one home (two logins, or two machines sharing the home) have different
// runtime folders; they still never run two programs on one settings folder. A start that finds
// the settings folder held ends like a second start; once the holder is gone, even killed, the
// next start runs.
TEST_F(SingleInstanceTest, OneInstancePerSettingsFolderAcrossRuntimeFolders) {
    const QString otherSession = QString::fromStdString((home_.home() / "other-runtime").string());
    QDir().mkpath(otherSession);
    QFile::setPermissions(otherSession,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        Instance first;
        ASSERT_EQ(first.NextLine(), "first");
        EXPECT_TRUE(QFile::exists(QString::fromStdString(
            (home_.configHome() / "QuillfoxLabs" / "Quillfox" / "quillfox.lock").string())));

        Instance elsewhere({}, otherSession);
        EXPECT_EQ(elsewhere.NextLine(), "second");
        EXPECT_EQ(elsewhere.ExitCode(), 2);
        first.Crash();
    }
    Instance next({}, otherSession);
    EXPECT_EQ(next.NextLine(), "first");
    Instance second;
    EXPECT_EQ(second.NextLine(), "second");
    EXPECT_EQ(second.ExitCode(), 2);
}

TEST_F(SingleInstanceTest, AnUnusableLockFolderIsReported) {
    const QString file = QString::fromStdString((home_.home() / "not-a-folder").string());
    QFile(file).open(QIODevice::WriteOnly);
    Instance instance({file});
    EXPECT_EQ(instance.NextLine(), "failed: Error creating MUTEX.");
    EXPECT_EQ(instance.ExitCode(), 3);
}

} // namespace
} // namespace quillfox
