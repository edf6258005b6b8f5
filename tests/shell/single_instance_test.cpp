#include "shell/single_instance.h"
#include "support/xdg_home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quillfox {
namespace {

// Runs the helper program, which starts the way the reader does.
class Instance {
public:
    // `environment` holds NAME=VALUE entries added to the test's own.
    explicit Instance(const QStringList& arguments = {}, const QStringList& environment = {}) {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.remove("XDG_ACTIVATION_TOKEN");
        variables.remove("DESKTOP_STARTUP_ID");
        for (const QString& variable : environment)
            variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
        process_.setProcessEnvironment(variables);
        process_.setProgram(QUILLFOX_SINGLE_INSTANCE_HELPER);
        process_.setArguments(arguments);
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

struct LaunchCase {
    const char* name;
    QStringList environment; // of the second start
    const char* heard;       // what the first start hears
};

class SingleInstanceLaunchTest : public SingleInstanceTest,
                                 public ::testing::WithParamInterface<LaunchCase> {};

// A second start hands its launcher's activation token and startup id over; values that are not
// plain tokens are left out, and the request to show still arrives.
TEST_P(SingleInstanceLaunchTest, SecondStartHandsItsLaunchOver) {
    Instance first;
    ASSERT_EQ(first.NextLine(), "first");
    Instance second({}, GetParam().environment);
    EXPECT_EQ(second.ExitCode(), 2);
    EXPECT_EQ(first.NextLine(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, SingleInstanceLaunchTest,
    ::testing::Values(
        LaunchCase{"Both",
                   {"XDG_ACTIVATION_TOKEN=kwin-7f3a", "DESKTOP_STARTUP_ID=host;1;x_TIME99"},
                   "open requested token kwin-7f3a startup id host;1;x_TIME99"},
        LaunchCase{"TokenOnly",
                   {"XDG_ACTIVATION_TOKEN=gnome-shell/quillfox/7-0-host_TIME5"},
                   "open requested token gnome-shell/quillfox/7-0-host_TIME5"},
        LaunchCase{"EmptyValues", {"XDG_ACTIVATION_TOKEN=", "DESKTOP_STARTUP_ID="}, "open requested"},
        LaunchCase{"TokenWithABlank", {"XDG_ACTIVATION_TOKEN=two words"}, "open requested"},
        LaunchCase{"TokenTooLong", {"XDG_ACTIVATION_TOKEN=" + QString(257, 'a')}, "open requested"},
        LaunchCase{
            "TokenWithAControlCharacter", {QStringLiteral("DESKTOP_STARTUP_ID=a\tb")}, "open requested"}),
    [](const ::testing::TestParamInfo<LaunchCase>& info) { return std::string(info.param.name); });

// What arrives on the socket is read as a request only when it is one; a stray client changes
// nothing, and a field that is not a plain token is dropped.
TEST(OpenRequestTest, OnlyWellFormedRequestsAreRead) {
    EXPECT_FALSE(OpenRequest::FromMessage("Hello\n"));
    EXPECT_FALSE(OpenRequest::FromMessage(""));
    EXPECT_FALSE(OpenRequest::FromMessage("OpenQuillfoxAndMore\n"));
    const std::optional<OpenRequest> plain = OpenRequest::FromMessage("OpenQuillfox\n");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->activationToken.isEmpty() && plain->startupId.isEmpty());
    const std::optional<OpenRequest> odd =
        OpenRequest::FromMessage("OpenQuillfox XDG_ACTIVATION_TOKEN=\x01x OTHER=1 DESKTOP_STARTUP_ID=id\n");
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->activationToken.isEmpty());
    EXPECT_EQ(odd->startupId, "id");
    const OpenRequest both{"token-1", "id_TIME7"};
    const std::optional<OpenRequest> read = OpenRequest::FromMessage(both.ToMessage());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->activationToken, both.activationToken);
    EXPECT_EQ(read->startupId, both.startupId);
}

// Two sessions with one home (two logins, or two machines sharing the home) have different
// runtime folders; they still never run two programs on one settings folder. A start that finds
// the settings folder held ends like a second start; once the holder is gone, even killed, the
// next start runs.
TEST_F(SingleInstanceTest, OneInstancePerSettingsFolderAcrossRuntimeFolders) {
    const QString otherRuntime = QString::fromStdString((home_.home() / "other-runtime").string());
    const QStringList otherSession = {"XDG_RUNTIME_DIR=" + otherRuntime};
    QDir().mkpath(otherRuntime);
    QFile::setPermissions(otherRuntime,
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
