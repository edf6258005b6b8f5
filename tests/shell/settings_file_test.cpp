/*
 * Exercises where the settings file lives and how it is read, saved and rewritten, using real
 * files in a temporary configuration home. The fixture makes that home first, then resolves the
 * settings path inside it; tests usually write raw text to that path, load it and save it again.
 * Results are judged by the text on disk, the access mode and the values read back. The failure
 * tests restrict the thread, the folder or the process for the length of one save and lift the
 * restriction before they look at the file.
 */
#include "shell/settings_file.h"

#include "common/program_texts.h"
#include "shell/password_protection.h"
#include "support/xdg_home.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace quillfox {
namespace {

namespace fs = std::filesystem;

// A fixed size keeps the default window positions predictable. The expected DescrX and DescrY
// match a centred window: (1024 - 450) / 2 = 287 and (768 - 340) / 2 = 214.
constexpr TScreenSize kScreen{1024, 768};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison, not as an error.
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
    // Zeroed because the result of stat is not checked: a failed call then gives mode 0, which
    // differs from the 0600 the tests expect.
    struct stat status {};
    ::stat(path.c_str(), &status);
    // Drops the file type bits, so a regular file's 0100600 compares as 0600.
    return status.st_mode & 07777;
}

// Permission checks apply to this thread even when it runs as root: the override of file access
// rights is taken out of the effective capabilities for the object's lifetime.
class WithoutFileAccessOverride {
public:
    WithoutFileAccessOverride() {
        // This version of the interface passes the capabilities as two 32-bit words, hence the
        // arrays of two.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        active_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        // When the current capabilities could not be read, nothing is changed, and the destructor
        // must not write back the zeroed saved_.
        if (!active_)
            return;
        // Only the effective set is reduced. The permitted set stays as it was, which is what lets
        // the destructor raise the same capabilities again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // All three capability numbers are below 32, so their bits lie in the first word.
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutFileAccessOverride() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities when it is destroyed, while the first object is still
    // meant to hold them back.
    WithoutFileAccessOverride(const WithoutFileAccessOverride&) = delete;
    WithoutFileAccessOverride& operator=(const WithoutFileAccessOverride&) = delete;

private:
    // The pid stays zero, which means the calling thread; other threads keep their capabilities.
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resulting path lies under the configuration home, not beside the program path passed
        // here.
        file_ = SettingsFilePath("/opt/quillfox/bin/Quillfox");
        ASSERT_FALSE(file_.empty());
    }

    // Without a detector no proxy is looked up, so the outcome does not depend on the machine
    // running the tests.
    TSettings Load(const ProxyDetector& detector = nullptr) const {
        return LoadSettings(file_, detector, kScreen);
    }

    // Must exist before SetUp asks for the settings path, since the path is built from this home.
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

TEST_F(SettingsFileTest, NoSettingsFolderMeansNoFileAnywhere) {
    fs::remove_all(home_.configHome() / "QuillfoxLabs");
    // A plain file under the folder's name blocks its creation even for root, whom missing
    // permissions would not stop.
    WriteAll(home_.configHome() / "QuillfoxLabs", "a file where the folder belongs");
    EXPECT_EQ(GetAppDataFolder(), "");
    EXPECT_EQ(SettingsFilePath("/usr/bin/quillfox"), "");
    // Loading with an empty path quietly gives the defaults, while saving to it has to report an
    // error.
    EXPECT_EQ(LoadSettings("", nullptr, kScreen), DefaultSettings(kScreen));
    const TWriteResult result = SaveSettings("", DefaultSettings(kScreen));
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
              "[Miscellaneous]\nSelTopic=-1\nSelCountry=29\n\n\n"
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
    // The version is the one field the rewrite may change. Putting the old one back lets a single
    // comparison cover all the others.
    reread.Version = settings.Version;
    EXPECT_EQ(reread, settings);
    EXPECT_EQ(reread.ProxySettings.Address, "proxy.invalid");
    EXPECT_EQ(reread.SelTopic, 4);
}

TEST_F(SettingsFileTest, MissingVersionIsAFirstRunThatKeepsTheValues) {
    WriteAll(file_, "[Miscellaneous]\nSelTopic=2\nSelCountry=3\n[Positions]\nMainW=100\n");
    const TSettings settings = Load();
    EXPECT_TRUE(IsFirstRun(settings.Version));
    // Smaller than the default width of 380, yet taken as it stands.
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
    // Each bad value falls back alone: "abc" gives -1 and "twelve" gives 120, while the valid -40
    // beside them is kept.
    EXPECT_EQ(settings.SelTopic, -1);
    EXPECT_EQ(settings.SelCountry, 12);
    EXPECT_EQ(settings.WindowPositions.MainX, -40);
    EXPECT_EQ(settings.WindowPositions.MainY, 120);
}

TEST_F(SettingsFileTest, AutodetectWithStoredCredentialsSavesThemEmpty) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=1\nAuthenticate=1\nUsername=alice\n"
                    "Password=secret\n");
    const TSettings settings = Load([] { return TDetectedProxy{"proxy.invalid", "3128"}; });
    // Loading already drops the stored credentials and turns authentication off. The proxy is
    // enabled although the file has no Enabled key, because the detector returned one.
    EXPECT_EQ(settings.ProxySettings, (TProxy{true, true, "proxy.invalid", "3128", false, "", ""}));
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);
    const std::string text = ReadAll(file_);
    // The line break right after the equals sign is what proves the value empty.
    EXPECT_NE(text.find("Username=\n"), std::string::npos);
    EXPECT_NE(text.find("Password=\n"), std::string::npos);
    EXPECT_NE(text.find("Authenticate=0\n"), std::string::npos);
}

TEST_F(SettingsFileTest, PlainTextPasswordIsReadAndWrittenBackProtected) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nAuthenticate=1\nUsername=alice\n"
                    "Password=open sesame\n");
    const TSettings settings = Load();
    EXPECT_EQ(settings.ProxySettings.Password, "open sesame");
    ASSERT_TRUE(SaveSettings(file_, settings).Ok);

    const std::string text = ReadAll(file_);
    EXPECT_EQ(text.find("open sesame"), std::string::npos);
    // 9 is the length of "Password=", so the text from here to the line break is the stored value.
    const auto start = text.find("Password=") + 9;
    const std::string stored = text.substr(start, text.find('\n', start) - start);
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const fs::path keyFile = PasswordKeyFile(file_);
    EXPECT_EQ(ModeOf(keyFile), 0600u);
    EXPECT_EQ(fs::file_size(keyFile), 32u);
    EXPECT_EQ(Load().ProxySettings.Password, "open sesame");

    // Another user's key (here: a new key) does not open it; the value is then taken as it is.
    fs::remove(keyFile);
    EXPECT_EQ(Load().ProxySettings.Password, stored);
}

TEST_F(SettingsFileTest, ProtectedValuesDifferEachTimeAndEmptyStaysEmpty) {
    const std::string keyFile = PasswordKeyFile(file_);
    const TProtectedPassword first = ProtectPassword("pw", keyFile);
    const TProtectedPassword second = ProtectPassword("pw", keyFile);
    ASSERT_TRUE(first.Result.Ok);
    EXPECT_NE(first.Stored, second.Stored);
    EXPECT_EQ(UnprotectPassword(second.Stored, keyFile), "pw");
    EXPECT_EQ(ProtectPassword("", keyFile).Stored, "");
    // "cHc=" is valid base64 for "pw", and the hundred letters decode to 75 bytes, so being
    // decodable is not enough to count as protected.
    for (const std::string& notProtected :
         std::vector<std::string>{"", "pw", "cHc=", "not base64!", std::string(100, 'A')})
        EXPECT_EQ(UnprotectPassword(notProtected, keyFile), std::nullopt) << notProtected;
}

TEST_F(SettingsFileTest, NormalSaveKeepsKeysOfOtherBuilds) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n[Proxy]\nHandAdded=yes\n[Other]\nKey=1\n");
    // A plain save merges into the existing file, unlike RewriteSettingsIfOtherVersion, which
    // drops the same HandAdded key.
    ASSERT_TRUE(SaveSettings(file_, Load()).Ok);
    const std::string text = ReadAll(file_);
    EXPECT_NE(text.find("HandAdded=yes"), std::string::npos);
    EXPECT_NE(text.find("[Other]\nKey=1"), std::string::npos);
}

TEST_F(SettingsFileTest, ReadOnlyFileIsMadeWritableAndReplaced) {
    WriteAll(file_, "[Quillfox]\nVersion=010000\n");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TSettings settings = Load();
    settings.SelTopic = 5;
    {
        // Without this a run as root would pass whatever the file's mode.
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
    // The folder can be entered and listed but takes no new entries. The settings file itself
    // stays writable, so the expected failure shows that saving needs write access to the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    TSettings settings = Load();
    settings.SelTopic = 6;
    TWriteResult result;
    {
        WithoutFileAccessOverride asUser;
        result = SaveSettings(file_, settings);
    }
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + file_ + "\": Permission denied.");
    EXPECT_EQ(ReadAll(file_), old);
    // The one entry is the settings file; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1); // no leftovers
}

TEST_F(SettingsFileTest, FullDiskLeavesTheOldFileWhole) {
    const std::string old = "[Quillfox]\nVersion=010000\n[Miscellaneous]\nSelTopic=2\n";
    WriteAll(file_, old);
    TSettings settings = Load();
    // These 200 characters alone exceed the 100-byte limit set below, so the write cannot
    // complete.
    settings.DateShown = std::string(200, 'x');
    // A file size limit makes the write stop part way, as a full disk does.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered; with the hard limit untouched, the old value can be restored
    // without privileges.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // With SIGXFSZ ignored, a write beyond the limit fails with an error that can be reported; by
    // default the signal would end the test process.
    const TWriteResult result = SaveSettings(file_, settings);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Cannot write the file \"" + file_ + "\": File too large.");
    EXPECT_EQ(ReadAll(file_), old);
}

TEST_F(SettingsFileTest, BinaryGarbageReadsAsDefaults) {
    std::string garbage;
    // The bytes are the same in every run: 13, 252, 235 and so on. As 7919 is odd, each of the 256
    // byte values occurs, 16 times in 4096.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 7919 + 13) % 256);
    // The explicit length is needed because a plain literal would end at its first zero byte and
    // insert nothing.
    garbage.insert(100, std::string("\0\0\xff\xfe", 4));
    WriteAll(file_, garbage);
    EXPECT_EQ(Load(), DefaultSettings(kScreen));

    // Two megabytes of a section header that never closes must also end in the defaults.
    WriteAll(file_, std::string(2 * 1024 * 1024, '['));
    EXPECT_EQ(Load(), DefaultSettings(kScreen));
}

} // namespace
} // namespace quillfox
