/*
 * Reads the program's settings from an INI file and writes them back, doing the file work for the
 * settings model. Loading wraps the parsed file in a lookup function and hands it to ReadSettings;
 * saving seals the proxy password, lays the result of SettingsEntries over the INI data and passes
 * the finished text to WriteFileAtomically. The password key lives in the same folder as the
 * settings file, so the two have to move together.
 */
#include "shell/settings_file.h"

#include "common/program_texts.h"
#include "common/small_file.h"
#include "config/shell_folders.h"
#include "feed/system_proxy.h"
#include "shell/password_protection.h"

#include <SimpleIni.h>
#include <filesystem>

#include <sys/stat.h>

namespace quillfox {

namespace {

// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;

// These options must be set before loading. With multi-key off the last of two equal keys wins;
// with multi-line off a value has to fit on one line.
void PrepareIni(CSimpleIniA& ini) {
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
}

// Loads the file into `ini`; a file that is missing or does not parse leaves it empty.
void LoadIni(CSimpleIniA& ini, const std::string& settingsFile) {
    PrepareIni(ini);
    if (settingsFile.empty())
        return;
    const std::optional<std::string> content = ReadSmallFile(settingsFile, kMaxSettingsFileSize);
    if (!content || ini.LoadData(*content) < 0)
        ini.Reset();
}

// Keeps the slash: "/a/b.ini" gives "/a/". A bare "b.ini" gives an empty string, so a name
// appended to it is relative to the current folder.
std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string GetAppDataFolder() {
    const std::string base = GetShellFolder("AppData");
    if (base.empty())
        return {};
    // Made with every level that is missing: a new account may not have its configuration
    // folder yet.
    const std::filesystem::path folder = base + ParentFolderName() + "/" + ProgramShortName();
    std::error_code error;
    // Success is judged by the is_directory test alone, so a folder that was already there and one
    // just made count the same.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return {};
    return folder.string() + "/";
}

std::string SettingsFilePath(const std::string& executablePath) {
    const std::string folder = GetAppDataFolder();
    if (folder.empty())
        return {};
    return folder + SettingsFileName(executablePath);
}

std::string ProgramSettingsFilePath() { return SettingsFilePath(ProgramExecutableName); }

std::string PasswordKeyFile(const std::string& settingsFile) {
    return FolderOf(settingsFile) + "password.key";
}

void ClearReadOnly(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // Adds the owner's write bit and keeps the other permission bits: 0444 becomes 0644.
    if ((status.st_mode & S_IWUSR) == 0)
        ::chmod(path.c_str(), (status.st_mode & 07777) | S_IWUSR);
}

TDetectedProxy DetectHttpProxy() { return DetectSystemProxy("http"); }

TSettings LoadSettings(const std::string& settingsFile, const ProxyDetector& detectProxy,
                       TScreenSize screen) {
    CSimpleIniA ini;
    LoadIni(ini, settingsFile);
    // A missing key gives nullopt, a key with an empty value gives an empty string. The views need
    // not end in a null byte, hence the string copies, and the result is copied out of the storage
    // of `ini`.
    const auto lookup = [&ini](std::string_view section, std::string_view key) -> std::optional<std::string> {
        const char* value = ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
        if (value == nullptr)
            return std::nullopt;
        return std::string(value);
    };
    const std::string keyFile = PasswordKeyFile(settingsFile);
    const auto openPassword = [&keyFile](std::string_view stored) {
        return OpenStoredPassword(stored, keyFile);
    };
    return ReadSettings(lookup, detectProxy, screen, openPassword);
}

TWriteResult SaveSettings(const std::string& settingsFile, const TSettings& settings, TSaveMode mode) {
    if (settingsFile.empty())
        return TWriteResult::Failure(
            "Cannot save the settings: the settings folder could not be found or created.");

    // Done before the settings file is touched, so a failure here leaves it as it was.
    const TProtectedPassword password =
        ProtectPassword(settings.ProxySettings.Password, PasswordKeyFile(settingsFile));
    if (!password.Result.Ok)
        return password.Result;

    CSimpleIniA ini;
    // Update starts from what the file holds, so keys that SettingsEntries does not list survive;
    // Fresh drops them.
    if (mode == TSaveMode::Update)
        LoadIni(ini, settingsFile);
    else
        PrepareIni(ini);
    for (const TSettingsEntry& entry : SettingsEntries(settings, password.Stored)) {
        // SimpleIni reports an inserted or updated value with a positive code, so only a negative
        // one is an error.
        if (ini.SetValue(entry.Section.c_str(), entry.Key.c_str(), entry.Value.c_str()) < 0)
            return TWriteResult::Failure("Cannot save the settings to \"" + settingsFile +
                                         "\": out of memory.");
    }
    std::string content;
    if (ini.Save(content, false) < 0)
        return TWriteResult::Failure("Cannot save the settings to \"" + settingsFile + "\": out of memory.");

    ClearReadOnly(settingsFile);
    return WriteFileAtomically(settingsFile, content, S_IRUSR | S_IWUSR);
}

TWriteResult RewriteSettingsIfOtherVersion(const std::string& settingsFile, const TSettings& settings) {
    if (!SettingsNeedRewrite(settings.Version))
        return TWriteResult::Success();
    // The new file carries the current ProgramBuild, so the next load finds a match and this step
    // is skipped.
    return SaveSettings(settingsFile, settings, TSaveMode::Fresh);
}

} // namespace quillfox
