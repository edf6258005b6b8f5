#include "settings/settings_file.h"

#include "common/private_folder.h"
#include "common/program_texts.h"
#include "common/shell_folders.h"
#include "common/small_file.h"
#include "feed/system_proxy.h"
#include "settings/password_protection.h"
#include "settings/settings_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillfox {

namespace {

// A settings file is a few hundred bytes; anything far larger is not ours.
constexpr std::size_t kMaxSettingsFileSize = 1024 * 1024;

// The settings file's text, parsed; a file that is missing, unreadable or oversized, or does not
// parse, gives no sections. A link is followed: the settings may live elsewhere.
TIniText ReadSettingsFile(const std::string& settingsFile) {
    if (settingsFile.empty())
        return {};
    return TIniText::Parse(ReadSmallFile(settingsFile, kMaxSettingsFileSize).value_or(""));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string GetAppDataFolder() {
    const std::string base = GetShellFolder("AppData");
    if (base.empty())
        return {};
    // Made with every level that is missing (a new account may not have its configuration
    // folder yet), each for this user alone; the settings folder itself is held private.
    const std::string folder = base + ParentFolderName() + "/" + ProgramShortName();
    if (!MakePrivateFolder(folder).empty())
        return {};
    return folder + "/";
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
    if (path.empty())
        return;
    // Opened without following a link, so only the file itself can change, never a link's target.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0)
        ::fchmod(fd, (status.st_mode & 07777) | S_IWUSR);
    ::close(fd);
}

std::string UnopenedPasswordMessage(const std::string& settingsFile) {
    return "The saved proxy password could not be opened: its key \"" + PasswordKeyFile(settingsFile) +
           "\" is missing, unreadable or another one. The proxy is used without a password, and the "
           "saved one is kept as it is; enter the password again in the configuration to replace it.";
}

TDetectedProxy DetectHttpProxy() { return DetectSystemProxy("http"); }

TSettings LoadSettings(const std::string& settingsFile, const ProxyDetector& detectProxy,
                       TScreenSize screen) {
    const std::string keyFile = PasswordKeyFile(settingsFile);
    const auto openPassword = [&keyFile](std::string_view stored) {
        return OpenStoredPassword(stored, keyFile);
    };
    return ReadSettingsText(ReadSettingsFile(settingsFile), detectProxy, screen, openPassword);
}

TOutcome SaveSettings(const std::string& settingsFile, const TSettings& settings, TSaveMode mode) {
    if (settingsFile.empty())
        return TOutcome::Failure(
            "Cannot save the settings: the settings folder could not be found or created.");

    const std::optional<std::string> oldText = ReadSmallFile(settingsFile, kMaxSettingsFileSize);
    const TIniText old = TIniText::Parse(oldText.value_or(""));
    const std::string keyFile = PasswordKeyFile(settingsFile);
    std::string storedPassword;
    const std::optional<std::string> oldStored = StoredPasswordIn(old);
    if (settings.ProxySettings.Password.empty() && oldStored &&
        OpenStoredPassword(*oldStored, keyFile).Unopened) {
        // A sealed password that this key cannot open was read as empty; it stays as it is, so
        // the real one comes back with its key and is never sealed anew as if it were empty.
        storedPassword = *oldStored;
    } else if (oldStored && IsSealedForm(*oldStored) && !settings.ProxySettings.Password.empty() &&
               OpenStoredPassword(*oldStored, keyFile).Plain == settings.ProxySettings.Password.View()) {
        // The same password under the same key keeps its sealed text: sealing anew would change
        // the file at every save although nothing changed.
        storedPassword = *oldStored;
    } else {
        const TProtectedPassword password = ProtectPassword(settings.ProxySettings.Password.View(), keyFile);
        if (!password.Result.Ok)
            return password.Result;
        storedPassword = password.Stored;
    }

    const std::optional<std::string> content = SettingsTextToSave(SettingsEntries(settings, storedPassword),
                                                                  mode == TSaveMode::Update ? &old : nullptr);
    if (!content)
        return TOutcome::Failure("Cannot save the settings to \"" + settingsFile + "\": out of memory.");

    // A file that already holds this text is left alone: a save that changes nothing (the one at
    // every exit, mostly) costs no write and no flush to the disk.
    if (oldText == *content)
        return TOutcome::Success();
    ClearReadOnly(settingsFile);
    return WriteFileAtomically(settingsFile, *content, S_IRUSR | S_IWUSR, LinkedPath::WriteTarget);
}

TOutcome RewriteSettingsIfOtherVersion(const std::string& settingsFile, const TSettings& settings) {
    if (!SettingsNeedRewrite(settings.Version))
        return TOutcome::Success();
    return SaveSettings(settingsFile, settings, TSaveMode::Fresh);
}

} // namespace quillfox
