#include "settings/settings_file.h"

#include "common/program_texts.h"
#include "settings/password_protection.h"
#include "settings/settings_store.h"
#include "support/dump_exclusion.h"
#include "support/xdg_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

constexpr TScreenSize kScreen{1024, 768};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteAll(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Permission checks apply to this thread even when it runs as root: the override of file access
// rights is taken out of the effective capabilities for the object's lifetime.
class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        active_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        if (!active_)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutFileAccessOverride() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = SettingsFilePath("/opt/quillfox/bin/Quillfox");
        ASSERT_FALSE(file_.empty());
    }

    TSettings Load(const ProxyDetector& detector = nullptr) const {
        return LoadSettings(file_, detector, kScreen);
    }

    test::XdgHome home_;
    std::string file_;
};

TEST_F(SettingsFileTest, SettingsFolderIsMadeUnderTheConfigurationFolder) {
    const fs::path expected = home_.configHome() / "QuillfoxLabs" / "Quillfox";
    EXPECT_EQ(GetAppDataFolder(), expected.string() + "/");
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(file_, (expected / "quillfox.ini").string());
    EXPECT_EQ(ProgramSettingsFilePath(), file_);
}

TEST_F(SettingsFileTest, AMissingConfigurationFolderIsMadeToo) {
    fs::remove_all(home_.configHome());
    const fs::path expected = home_.configHome() / "QuillfoxLabs" / "Quillfox";
    EXPECT_EQ(GetAppDataFolder(), expected.string() + "/");
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_TRUE(SaveSettings(file_, DefaultSettings(kScreen)).Ok);
}

// Folders the program makes for its settings are for this user alone; folders the user already
// had keep their mode, except the program's own settings folder.
TEST_F(SettingsFileTest, SettingsFoldersAreMadePrivateAndTheUsersOwnKeepTheirMode) {
    const fs::path parent = home_.configHome() / "QuillfoxLabs";
    const fs::path own = parent / "Quillfox";
    struct Case {
        const char* name;
        std::vector<fs::path> existing; // made beforehand with mode 0755
        mode_t configMode, parentMode, ownMode;
    };
    const Case cases[] = {
        {"nothing there", {}, 0700, 0700, 0700},
        {"configuration folder there", {home_.configHome()}, 0755, 0700, 0700},
        {"parent there", {home_.configHome(), parent}, 0755, 0755, 0700},
        {"settings folder there", {home_.configHome(), parent, own}, 0755, 0755, 0700},
    };
    for (const Case& c : cases) {
        fs::remove_all(home_.configHome());
        for (const fs::path& folder : c.existing) {
            fs::create_directory(folder);
            fs::permissions(folder, static_cast<fs::perms>(0755));
        }
        EXPECT_EQ(GetAppDataFolder(), own.string() + "/") << c.name;
        EXPECT_EQ(ModeOf(home_.configHome()), c.configMode) << c.name;
        EXPECT_EQ(ModeOf(parent), c.parentMode) << c.name;
        EXPECT_EQ(ModeOf(own), c.ownMode) << c.name;
    }
}

TEST_F(SettingsFileTest, NoSettingsFolderMeansNoFileAnywhere) {
    fs::remove_all(home_.configHome() / "QuillfoxLabs");
    WriteAll(home_.configHome() / "QuillfoxLabs", "a file where the folder belongs");
    EXPECT_EQ(GetAppDataFolder(), "");
    EXPECT_EQ(SettingsFilePath("/usr/bin/quillfox"), "");
    EXPECT_EQ(LoadSettings("", nullptr, kScreen), DefaultSettings(kScreen));
    const TOutcome result = SaveSettings("", DefaultSettings(kScreen));
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot save the settings: the settings folder could not be found or created.");
}

TEST_F(SettingsFileTest, FirstRunWritesEveryKeyInOrderWithPrivateAccess) {
    const TSettings settings = Load();
    EXPECT_TRUE(IsFirstRun(settings.Version));
    EXPECT_EQ(settings, DefaultSettings(kScreen));

    ASSERT_TRUE(RewriteSettingsIfOtherVersion(file_, settings).Ok);
    // SimpleIni separates sections by two empty lines.
    EXPECT_EQ(ReadAll(file_),
              "[Quillfox]\nVersion=010000\n\n\n"
              "[Proxy]\nAutodetect=1\nEnabled=0\nAddress=\nPort=\nAuthenticate=0\nUsername=\n"
              "Password=\n\n\n"
              "[Miscellaneous]\nSelTopic=-1\nSelCountry=29\nRefreshMinutes=0\nNotifyNew=0\n\n\n"
              "[Positions]\nMainX=120\nMainY=120\nMainW=380\nMainH=250\nDescrX=287\nDescrY=214\n"
              "DescrW=450\nDescrH=340\n\n\n"
              "[Popups]\nDateShown=\n");
    EXPECT_EQ(ModeOf(file_), 0600u);
    EXPECT_EQ(Load().Version, "010000");
    EXPECT_TRUE(RewriteSettingsIfOtherVersion(file_, Load()).Ok); // same version: nothing to do
}

TEST_F(SettingsFileTest, OtherVersionIsRewrittenWithTheValuesAndWithoutUnknownKeys) {
    WriteAll(file_, "[Quillfox]\nVersion=000900\n[Proxy]\nAutodetect=0\nEnabled=1\nAddress=proxy.invalid\n"
                    "Port=8080\nHandAdded=yes\n[Miscellaneous]\nSelTopic=4\nSelCountry=7\n[Old]\nKey=1\n");
    const TSettings settings = Load();
    EXPECT_EQ(settings.Version, "000900");
    EXPECT_FALSE(IsFirstRun(settings.Version));
    ASSERT_TRUE(RewriteSettingsIfOtherVersion(file_, settings).Ok);

    const std::string text = ReadAll(file_);
    EXPECT_EQ(text.find("HandAdded"), std::string::npos);
    EXPECT_EQ(text.find("[Old]"), std::string::npos);
    TSettings reread = Load();
    EXPECT_EQ(reread.Version, "010000");
    reread.Version = settings.Version;
    EXPECT_EQ(reread, settings);
    EXPECT_EQ(reread.ProxySettings.Address, "proxy.invalid");
    EXPECT_EQ(reread.SelTopic, 4);
}

TEST_F(SettingsFileTest, MissingVersionIsAFirstRunThatKeepsTheValues) {
    WriteAll(file_, "[Miscellaneous]\nSelTopic=2\nSelCountry=3\n[Positions]\nMainW=100\n");
    const TSettings settings = Load();
    EXPECT_TRUE(IsFirstRun(settings.Version));
    EXPECT_EQ(settings.WindowPositions.MainW, 100);
    ASSERT_TRUE(RewriteSettingsIfOtherVersion(file_, settings).Ok);
    const TSettings reread = Load();
    EXPECT_EQ(reread.SelTopic, 2);
    EXPECT_EQ(reread.SelCountry, 3);
    EXPECT_EQ(reread.WindowPositions.MainW, 100);
}

TEST_F(SettingsFileTest, NamesMatchRegardlessOfCaseAndNonNumbersReadAsDefaults) {
    WriteAll(file_, "[QUILLFOX]\nversion=010000\n[miscellaneous]\nSELTOPIC=abc\nSelCountry=12\n[Positions]\n"
                    "MainX=-40\nMainY=twelve\n");
    const TSettings settings = Load();
    EXPECT_EQ(settings.Version, "010000");
    EXPECT_EQ(settings.SelTopic, -1);
    EXPECT_EQ(settings.SelCountry, 12);
    EXPECT_EQ(settings.WindowPositions.MainX, -40);
    EXPECT_EQ(settings.WindowPositions.MainY, 120);
}

TEST_F(SettingsFileTest, AutodetectWithStoredCredentialsSavesThemEmpty) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=1\nAuthenticate=1\nUsername=alice\n"
                    "Password=secret\n");
    const TSettings settings = Load([] { return TDetectedProxy{"proxy.invalid", "3128"}; });
    EXPECT_EQ(settings.ProxySettings, (TProxy{true, true, "proxy.invalid", "3128", false, "", ""}));
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    const std::string text = ReadAll(file_);
    EXPECT_NE(text.find("Username=\n"), std::string::npos);
    EXPECT_NE(text.find("Password=\n"), std::string::npos);
    EXPECT_NE(text.find("Authenticate=0\n"), std::string::npos);
}

TEST_F(SettingsFileTest, PlainTextPasswordIsReadAndWrittenBackProtected) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nAuthenticate=1\nUsername=alice\n"
                    "Password=open sesame\n");
    const TSettings settings = Load();
    EXPECT_EQ(settings.ProxySettings.Password, "open sesame");
    EXPECT_TRUE(test::LeftOutOfCoreDumps(settings.ProxySettings.Password));
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);

    const std::string text = ReadAll(file_);
    EXPECT_EQ(text.find("open sesame"), std::string::npos);
    const auto start = text.find("Password=") + 9;
    const std::string stored = text.substr(start, text.find('\n', start) - start);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const fs::path keyFile = PasswordKeyFile(file_);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    EXPECT_EQ(Load().ProxySettings.Password, "open sesame");

    // Without its key the sealed value is not taken for the password: it reads as empty.
    fs::remove(keyFile);
    EXPECT_EQ(Load().ProxySettings.Password, "");
    EXPECT_TRUE(Load().PasswordUnopened);
}

TEST_F(SettingsFileTest, ProtectedValuesDifferEachTimeAndEmptyStaysEmpty) {
    const std::string keyFile = PasswordKeyFile(file_);
    const TProtectedPassword first = ProtectPassword("pw", keyFile);
    const TProtectedPassword second = ProtectPassword("pw", keyFile);
    ASSERT_TRUE(first.Result.Ok);
    EXPECT_NE(first.Stored, second.Stored);
    EXPECT_EQ(UnprotectPassword(second.Stored, keyFile), "pw");
    EXPECT_EQ(ProtectPassword("", keyFile).Stored, "");
    for (const std::string& notProtected :
         std::vector<std::string>{"", "pw", "cHc=", "not base64!", std::string(100, 'A')})
        EXPECT_EQ(UnprotectPassword(notProtected, keyFile), std::nullopt) << notProtected;
}

TEST_F(SettingsFileTest, OnlyBase64OfANonceAndABoxIsSealedData) {
    const TProtectedPassword sealed = ProtectPassword("pw", PasswordKeyFile(file_));
    struct Case {
        std::string stored;
        bool sealed;
    };
    const Case cases[] = {
        {sealed.Stored, true},
        {std::string(56, 'A'), true},           // 42 bytes: nonce, authenticator and two more
        {std::string(52, 'A'), false},          // 39 bytes: too short for a nonce and an authenticator
        {std::string(52, 'A') + "A=AA", false}, // padding inside the text
        {sealed.Stored + "\n", false},          // anything after the Base64
        {"open sesame", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSealedForm(c.stored), c.sealed) << c.stored;
}

TEST_F(SettingsFileTest, NormalSaveKeepsKeysOfOtherBuilds) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nHandAdded=yes\n[Other]\nKey=1\n");
    ASSERT_TRUE(SaveSettings(file_, Load()).Ok);
    const std::string text = ReadAll(file_);
    EXPECT_NE(text.find("HandAdded=yes"), std::string::npos);
    EXPECT_NE(text.find("[Other]\nKey=1"), std::string::npos);
}

// The save at every exit mostly changes nothing: it then leaves the file alone (no new file, no
// flush to the disk), also with a sealed password, which keeps its sealed text. A change, or a
// password still in plain text, is written.
TEST_F(SettingsFileTest, ASaveThatChangesNothingLeavesTheFileAlone) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nAuthenticate=1\nUsername=alice\n"
                    "Password=open sesame\n");
    struct stat before {};
    ASSERT_EQ(::stat(file_.c_str(), &before), 0);
    ASSERT_TRUE(SaveSettings(file_, Load()).Ok);
    struct stat after {};
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // the plain-text password was sealed
    const std::string sealed = ReadAll(file_);
    EXPECT_EQ(sealed.find("open sesame"), std::string::npos);

    before = after;
    ASSERT_TRUE(SaveSettings(file_, Load()).Ok);
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadAll(file_), sealed);
    EXPECT_EQ(Load().ProxySettings.Password, "open sesame");

    TSettings changed = Load();
    changed.SelTopic = 7;
    ASSERT_TRUE(SaveSettings(file_, changed).Ok);
    ASSERT_EQ(::stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(Load().SelTopic, 7);
    EXPECT_EQ(Load().ProxySettings.Password, "open sesame");
}

TEST_F(SettingsFileTest, ReadOnlyFileIsMadeWritableAndReplaced) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TSettings settings = Load();
    settings.SelTopic = 5;
    {
        WithoutFileAccessOverride asUser;
        ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    }
    EXPECT_EQ(Load().SelTopic, 5);
    EXPECT_EQ(ModeOf(file_), 0600u);
}

TEST_F(SettingsFileTest, UnwritableFolderReportsTheFileAndKeepsTheOldOne) {
    const std::string old = "[Quillfox]\nVersion=010000\n[Miscellaneous]\nSelTopic=2\n";
    WriteAll(file_, old);
    const fs::path folder = fs::path(file_).parent_path();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    TSettings settings = Load();
    settings.SelTopic = 6;
    TOutcome result;
    {
        WithoutFileAccessOverride asUser;
        result = SaveSettings(file_, settings);
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + file_ + "\": Permission denied.");
    EXPECT_EQ(ReadAll(file_), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no leftovers
}

TEST_F(SettingsFileTest, FullDiskLeavesTheOldFileWhole) {
    const std::string old = "[Quillfox]\nVersion=010000\n[Miscellaneous]\nSelTopic=2\n";
    WriteAll(file_, old);
    TSettings settings = Load();
    settings.DateShown = std::string(200, 'x');
    // A file size limit makes the write stop part way, as a full disk does.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const TOutcome result = SaveSettings(file_, settings);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + file_ + "\": File too large.");
    EXPECT_EQ(ReadAll(file_), old);
}

// The ways a key can be lost: gone, replaced by another, unreadable, or a link in its place.
TEST_F(SettingsFileTest, ASealedPasswordThatCannotBeOpenedIsKeptAndUsedAsEmpty) {
    const fs::path keyFile = PasswordKeyFile(file_);
    test::TempDir elsewhere;
    const std::vector<std::pair<const char*, std::function<void()>>> losses = {
        {"key removed", [&] { fs::remove(keyFile); }},
        {"another key", [&] { WriteAll(keyFile, std::string(32, 'k')); }},
        {"key unreadable", [&] { fs::permissions(keyFile, fs::perms::none); }},
        {"link in place of the key",
         [&] {
             fs::copy_file(keyFile, elsewhere.path() / "key", fs::copy_options::overwrite_existing);
             fs::remove(keyFile);
             fs::create_symlink(elsewhere.path() / "key", keyFile);
         }},
    };
    for (const auto& [name, loseKey] : losses) {
        SCOPED_TRACE(name);
        fs::remove(keyFile);
        TSettings settings = DefaultSettings(kScreen);
        settings.ProxySettings = {false, true, "proxy.invalid", "8080", true, "alice", "secret"};
        ASSERT_TRUE(SaveSettings(file_, settings).Ok);
        const std::string key = ReadAll(keyFile);
        const std::string sealedText = ReadAll(file_);

        loseKey();
        TSettings loaded;
        {
            WithoutFileAccessOverride asUser;
            loaded = Load();
            EXPECT_EQ(loaded.ProxySettings.Password, "");
            EXPECT_TRUE(loaded.PasswordUnopened);
            // Neither a close nor the rewrite of a new version seals it anew or drops it.
            ASSERT_TRUE(SaveSettings(file_, loaded).Ok);
            EXPECT_EQ(ReadAll(file_), sealedText);
            ASSERT_TRUE(SaveSettings(file_, loaded, TSaveMode::Fresh).Ok);
            EXPECT_EQ(ReadAll(file_), sealedText);
        }

        // With its key back, the password is there again.
        fs::remove(keyFile);
        WriteAll(keyFile, key);
        const TSettings restored = Load();
        EXPECT_EQ(restored.ProxySettings.Password, "secret");
        EXPECT_TRUE(test::LeftOutOfCoreDumps(restored.ProxySettings.Password)); // opened into guarded memory
        EXPECT_FALSE(restored.PasswordUnopened);
    }

    // A password typed anew replaces the one that could not be opened.
    TSettings loaded = Load();
    fs::remove(keyFile);
    loaded = Load();
    loaded.ProxySettings.Password = "fresh";
    ASSERT_TRUE(SaveSettings(file_, loaded).Ok);
    EXPECT_EQ(Load().ProxySettings.Password, "fresh");
    EXPECT_FALSE(Load().PasswordUnopened);
}

// Programs that seal a password at the same moment, with no key file yet (or an unusable one),
// all seal with the one key that lands on the disk: every sealed value opens with it.
TEST_F(SettingsFileTest, KeyMadeByProgramsAtOnceOpensEverySealedPassword) {
    constexpr int kPrograms = 4;
    constexpr int kRounds = 40;
    const std::string keyFile = PasswordKeyFile(file_);
    for (int round = 0; round < kRounds; ++round) {
        fs::remove(keyFile);
        if (round % 2 == 1)
            WriteAll(keyFile, "short"); // unusable: each program wants to replace it
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<std::pair<pid_t, int>> programs;
        for (int program = 0; program < kPrograms; ++program) {
            int answer[2];
            ASSERT_EQ(::pipe(answer), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(start[1]);
                char byte = 0;
                (void)!::read(start[0], &byte, 1); // all start together when the pipe closes
                const TProtectedPassword sealed = ProtectPassword("pw-" + std::to_string(program), keyFile);
                const std::string record =
                    sealed.Result.Ok ? sealed.Stored : "failed: " + sealed.Result.Message;
                (void)!::write(answer[1], record.data(), record.size()); // one record, one write
                ::_exit(0);
            }
            ::close(answer[1]);
            programs.emplace_back(child, answer[0]);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (int program = 0; program < kPrograms; ++program) {
            const auto [child, answer] = programs[static_cast<std::size_t>(program)];
            ::waitpid(child, nullptr, 0);
            char buffer[512];
            const ssize_t length = ::read(answer, buffer, sizeof buffer);
            ::close(answer);
            const std::string stored(buffer, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
            EXPECT_EQ(UnprotectPassword(stored, keyFile), "pw-" + std::to_string(program))
                << "round " << round << ": " << stored;
        }
        EXPECT_EQ(ModeOf(keyFile), 0600u);
    }
    EXPECT_EQ(NamesIn(fs::path(file_).parent_path()), std::vector<std::string>{"password.key"});
}

// A link in place of the key file is neither read nor followed: the new key replaces the link,
// and the file it pointed to keeps its content and mode.
TEST_F(SettingsFileTest, ALinkInPlaceOfTheKeyFileIsReplacedAndItsTargetLeftAlone) {
    test::TempDir elsewhere;
    const fs::path outside = elsewhere.path() / "some-key";
    const std::string outsideKey(32, 'o');
    WriteAll(outside, outsideKey);
    fs::permissions(outside, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
    const fs::path keyFile = PasswordKeyFile(file_);
    fs::create_symlink(outside, keyFile);

    TSettings settings = DefaultSettings(kScreen);
    settings.ProxySettings = {false, true, "proxy.invalid", "8080", true, "alice", "secret"};
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    EXPECT_FALSE(fs::is_symlink(keyFile));
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(ReadAll(outside), outsideKey);
    EXPECT_EQ(ModeOf(outside), 0644u);
    EXPECT_EQ(Load().ProxySettings.Password, "secret");
}

TEST_F(SettingsFileTest, TheFirstOccurrenceOfAKeyOrSectionWinsAndASaveKeepsOnlyIt) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nAddress=first.invalid\n"
                    "address=second.invalid\nHandAdded=1\n[Miscellaneous]\nSelTopic=2\n[Proxy]\nPort=9\n"
                    "HandAdded=2\nLate=1\n[MISCELLANEOUS]\nSelTopic=5\n");
    const TSettings settings = Load();
    EXPECT_EQ(settings.ProxySettings.Address, "first.invalid");
    EXPECT_EQ(settings.ProxySettings.Port, "");
    EXPECT_EQ(settings.SelTopic, 2);

    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    const std::string text = ReadAll(file_);
    EXPECT_NE(text.find("HandAdded=1\n"), std::string::npos);
    for (const char* dropped : {"second.invalid", "HandAdded=2", "Late=", "SelTopic=5"})
        EXPECT_EQ(text.find(dropped), std::string::npos) << dropped;
    EXPECT_EQ(text.find("[Proxy]"), text.rfind("[Proxy]"));
    EXPECT_EQ(Load(), settings);
}

// A process id that no longer runs: a child that has ended and been reaped.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A process that holds a lock (flock) on `path` until the object goes, as a writer on another
// machine sharing the folder would.
class LockHolder {
public:
    explicit LockHolder(const fs::path& path) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0)
            std::abort();
        child_ = ::fork();
        if (child_ == 0) {
            ::close(release_[1]);
            const int fd = ::open(path.c_str(), O_RDONLY);
            ::flock(fd, LOCK_EX);
            char byte = 0;
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(release_[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockHolder() {
        ::close(release_[1]);
        ::close(release_[0]);
        ::waitpid(child_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    int release_[2]{};
    pid_t child_ = 0;
};

// A save removes a new file of an earlier save only when it is provably abandoned (its writer
// no longer runs and nobody holds its lock, a regular file of this user with one name), and
// never anything else: beside the settings file, and beside the target of a linked one.
TEST_F(SettingsFileTest, OnlyAbandonedFilesOfEarlierSavesAreRemoved) {
    test::TempDir elsewhere;
    const fs::path settingsFolder = fs::path(file_).parent_path();
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getppid());
    for (const bool linked : {false, true}) {
        const fs::path folder = linked ? elsewhere.path() : settingsFolder;
        const std::string base = linked ? "shared.ini" : "quillfox.ini";
        if (linked) {
            fs::remove(file_);
            fs::create_symlink(folder / base, file_);
        }
        const std::string prefix = "." + base + ".saving-";
        const std::string abandoned = prefix + ended + "-AbC123";
        const std::string locked = prefix + ended + "-Lck123";
        const std::vector<std::string> kept = {
            prefix,                       // no writer, no random part
            prefix + "AbC123",            // the names of earlier builds carry no writer
            prefix + ended + "-AbC12",    // a random part of another length
            prefix + ended + "-AbC12!",   // or of other characters
            prefix + running + "-AbC123", // its writer still runs
            prefix + "0-AbC123",          // no process
            prefix + ended + "-Dir123",   // a folder
            prefix + ended + "-Lnk123",   // a link
            prefix + ended + "-Two123",   // a file with a second name
            prefix + ended + "-Own123",   // another user's file
            locked,                       // someone holds its lock
            base + ".backup",
        };
        for (const std::string& name : kept)
            WriteAll(folder / name, "someone's file");
        fs::remove(folder / (prefix + ended + "-Dir123"));
        fs::create_directory(folder / (prefix + ended + "-Dir123"));
        fs::remove(folder / (prefix + ended + "-Lnk123"));
        fs::create_symlink(folder / (prefix + running + "-AbC123"), folder / (prefix + ended + "-Lnk123"));
        fs::create_hard_link(folder / (prefix + ended + "-Two123"), folder / "second-name");
        ASSERT_EQ(::chown((folder / (prefix + ended + "-Own123")).c_str(), 65534, 65534), 0);
        WriteAll(folder / abandoned, "Password=sealed");

        {
            const LockHolder holder(folder / locked);
            ASSERT_TRUE(SaveSettings(file_, DefaultSettings(kScreen)).Ok) << linked;
        }
        std::vector<std::string> expected = kept;
        expected.emplace_back(base);
        expected.emplace_back("second-name");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(NamesIn(folder), expected) << linked;

        // Once its lock is free, the file of the writer that ended goes too, at the next save
        // that writes (one that changes nothing writes nothing).
        TSettings changed = DefaultSettings(kScreen);
        changed.SelTopic = linked ? 3 : 4;
        ASSERT_TRUE(SaveSettings(file_, changed).Ok) << linked;
        EXPECT_FALSE(fs::exists(folder / locked)) << linked;
    }
}

// Two programs saving the same settings file side by side (the same home on two machines, or a
// tool beside the reader) never remove each other's new files: every save succeeds.
TEST_F(SettingsFileTest, WritersSideBySideAllSucceed) {
    constexpr int kWriters = 3;
    constexpr int kSaves = 300;
    TSettings settings = DefaultSettings(kScreen);
    settings.DateShown = std::string(4000, 'd');
    std::vector<pid_t> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            for (int i = 0; i < kSaves; ++i) {
                settings.SelTopic = i % 9;
                failures += SaveSettings(file_, settings).Ok ? 0 : 1;
            }
            ::_exit(std::min(failures, 100));
        }
        writers.push_back(child);
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one writer";
    }
    EXPECT_EQ(NamesIn(fs::path(file_).parent_path()), std::vector<std::string>{"quillfox.ini"});
    EXPECT_EQ(Load().DateShown, settings.DateShown);
}

// A save killed at any moment leaves the old or the new file whole, and nothing beside it that
// the next save does not remove.
TEST_F(SettingsFileTest, KillsDuringSavesLeaveAWholeFileAndNoStrayFiles) {
    TSettings settings = DefaultSettings(kScreen);
    settings.ProxySettings = {false, true, "proxy.invalid", "8080", true, "alice", "secret"};
    settings.DateShown = std::string(20000, 'd'); // a longer write, so kills land inside it
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    const fs::path folder = fs::path(file_).parent_path();

    for (int round = 0; round < 60; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                settings.SelTopic = i % 9;
                SaveSettings(file_, settings);
            }
        }
        ::usleep(static_cast<useconds_t>(500 + (round * 397) % 4000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const TSettings read = Load();
        EXPECT_EQ(read.Version, "010000");
        EXPECT_EQ(read.ProxySettings.Password, "secret");
        EXPECT_EQ(read.DateShown, settings.DateShown);
    }
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"password.key", "quillfox.ini"}));
}

TEST_F(SettingsFileTest, ALinkedSettingsFileStaysALinkAndOnlyItsTargetIsWritten) {
    test::TempDir elsewhere;
    const fs::path target = elsewhere.path() / "quillfox-dotfile.ini";
    WriteAll(target, "[Quillfox]\nVersion=010000\n[Mine]\nKey=1\n");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    fs::create_symlink(target, file_);

    TSettings settings = Load();
    settings.SelTopic = 3;
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(fs::read_symlink(file_), target);
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_NE(ReadAll(target).find("[Mine]\nKey=1"), std::string::npos);
    EXPECT_EQ(Load().SelTopic, 3);
    EXPECT_EQ(NamesIn(elsewhere.path()), std::vector<std::string>{"quillfox-dotfile.ini"});

    // A read-only target is never made writable through the link, yet still replaced.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
    ClearReadOnly(file_);
    EXPECT_EQ(ModeOf(target), 0440u);
    settings.SelTopic = 4;
    {
        WithoutFileAccessOverride asUser;
        ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    }
    EXPECT_EQ(ModeOf(target), 0440u);
    EXPECT_EQ(Load().SelTopic, 4);
    EXPECT_TRUE(fs::is_symlink(file_));
}

TEST_F(SettingsFileTest, ALinkToAMissingFileMakesItPrivately) {
    const fs::path folder = fs::path(file_).parent_path();
    fs::create_directory(folder / "real");
    fs::create_symlink("real/settings.ini", file_); // relative to the link's folder
    TSettings settings = DefaultSettings(kScreen);
    settings.SelTopic = 7;
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(ModeOf(folder / "real" / "settings.ini"), 0600u);
    EXPECT_EQ(Load().SelTopic, 7);
}

TEST_F(SettingsFileTest, ALinkLoopIsReportedAndNothingIsWritten) {
    const fs::path folder = fs::path(file_).parent_path();
    fs::create_symlink("loop-b", file_);
    fs::create_symlink("quillfox.ini", folder / "loop-b");
    const TOutcome result = SaveSettings(file_, DefaultSettings(kScreen));
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + file_ + "\": Too many levels of symbolic links.");
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"loop-b", "quillfox.ini"}));
}

TEST_F(SettingsFileTest, BinaryGarbageReadsAsDefaults) {
    std::string garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    garbage.insert(100, std::string("\0\0\xff\xfe", 4));
    WriteAll(file_, garbage);
    EXPECT_EQ(Load(), DefaultSettings(kScreen));

    WriteAll(file_, std::string(2 * 1024 * 1024, '['));
    EXPECT_EQ(Load(), DefaultSettings(kScreen));
}

// The run's settings value: whoever follows it hears of each change once, and of nothing when a
// change leaves it as it was; the start's rewrite and the saves write what it holds.
TEST_F(SettingsFileTest, TheStoreNoticesEachRealChangeAndWritesItsValue) {
    WriteAll(file_, "[Quillfox]\nVersion=000900\n[Proxy]\nAutodetect=0\nAddress=gate.invalid\nStray=1\n"
                    "[Miscellaneous]\nSelCountry=3\n");
    TSettingsStore store(file_);
    std::vector<TSettings> heard;
    QObject::connect(&store, &TSettingsStore::Updated,
                     [&heard](const TSettings& value) { heard.push_back(value); });

    store.Load(nullptr, kScreen);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard.back(), Load());
    EXPECT_EQ(store.Value().ProxySettings.Address, "gate.invalid");

    store.Change([](TSettings& value) { value.SelCountry = 3; });
    EXPECT_EQ(heard.size(), 1u);
    store.Change([](TSettings& value) { value.SelCountry = 4; });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard.back().SelCountry, 4);

    // Another version read: the file is written anew, with the value and without unknown keys.
    ASSERT_TRUE(store.RewriteIfOtherVersion().Ok);
    EXPECT_EQ(ReadAll(file_).find("Stray"), std::string::npos);
    TSettings reread = Load();
    EXPECT_EQ(reread.Version, ProgramBuild);
    EXPECT_EQ(reread.SelCountry, 4);
    EXPECT_EQ(reread.ProxySettings.Address, "gate.invalid");

    store.Change([](TSettings& value) { value.DateShown = "2026-12-16"; });
    ASSERT_TRUE(store.Save().Ok);
    EXPECT_EQ(Load().DateShown, "2026-12-16");
}

} // namespace
} // namespace quillfox
