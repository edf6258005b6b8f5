/*
 * Turns the downloaded INI text into a new popup record and an ordered list of actions for the
 * main window. ReadUpdateInfo loads and deletes the file, ParseUpdateInfo wraps its text in a
 * source that answers by section and key, and ApplyUpdateInfo runs the rules on that source. A
 * file that cannot be read becomes empty text and so takes the same path as one without a
 * signature. ApplyUpdateInfo touches neither file nor clock: build, date and old record come in as
 * parameters, and the caller must keep the returned record for the next run.
 */
#include "update/update_info.h"

#include "common/ascii_text.h"
#include "common/code_cript.h"
#include "common/ini_text.h"
#include "common/message_text.h"
#include "common/program_texts.h"
#include "common/small_file.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <unistd.h>

namespace quillfox {

namespace {

class IniTextSource final : public UpdateInfoSource {
public:
    // Surrounding double quotes of a value are dropped, as the profile functions do.
    explicit IniTextSource(std::string_view text) : ini_(TIniText::Parse(text, IniQuotes::Strip)) {}

    bool HasSection(std::string_view section) const override { return ini_.Section(section) != nullptr; }

    std::string Value(std::string_view section, std::string_view key) const override {
        return ini_.Value(section, key).value_or("");
    }

    std::vector<std::string> KeyNames(std::string_view section) const override {
        std::vector<std::string> names;
        if (const TIniSection* found = ini_.Section(section)) {
            for (const TIniEntry& entry : found->Entries)
                names.push_back(entry.Key);
        }
        return names;
    }

private:
    TIniText ini_;
};

// An integer as the profile functions read it: optional sign and decimal digits, nothing
// else; anything that is not such a number reads as 0.
long long IntegerOrZero(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so a leading plus is removed by hand: "+12"
    // reads as 12.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long number = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end pointer must reach the end of the text: "12x" stops after 12 and gives 0. A number
    // too large for long long also gives 0.
    if (text.empty() || parsed.ec != std::errc() || parsed.ptr != text.data() + text.size())
        return 0;
    return number;
}

// The entry number of a key "Version<n>" (any case, n in decimal without leading zeros), or 0.
long long ClosedEntryNumber(std::string_view key) {
    constexpr std::string_view prefix = "version";
    if (!StartsWithNoCase(key, prefix))
        return 0;
    const std::string_view digits = key.substr(prefix.size());
    // BuildIsClosed rebuilds the key from the number, so "Version07" would be looked up as
    // "Version7", a different key.
    if (digits.empty() || digits.front() == '0')
        return 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return 0;
    }
    long long number = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Only digits are left here, so the one remaining failure is a number too large for long long.
    return parsed.ec == std::errc() ? number : 0;
}

// True when one of the entries Version<count> down to Version1 decodes to `programBuild`. The
// entries are tried from the highest number down and the scan stops at the first match. Only
// entries that exist are read: a missing one reads as empty text, which never decodes to a
// build, so skipping it gives the same answer without walking a huge Count one by one.
bool BuildIsClosed(const UpdateInfoSource& source, const std::string& programBuild) {
    const long long count = IntegerOrZero(source.Value("ClosedVersions", "Count"));
    if (count <= 0)
        return false;
    std::vector<long long> numbers;
    for (const std::string& key : source.KeyNames("ClosedVersions")) {
        const long long number = ClosedEntryNumber(key);
        // With Count=3 and the keys Version1, Version3 and Version9, the numbers 1 and 3 are kept
        // and 9 is ignored.
        if (number > 0 && number <= count)
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end(), std::greater<>());
    // unique removes only neighbouring duplicates, so it relies on the sort above.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (long long number : numbers) {
        // The rebuilt name also finds a key spelled "VERSION3", because the lookup ignores case.
        if (DecodeText(source.Value("ClosedVersions", "Version" + std::to_string(number))) == programBuild)
            return true;
    }
    return false;
}

// An address that fails the test is dropped silently; the other actions stay as they are.
void OpenIfWebAddress(std::vector<TUpdateAction>& actions, const std::string& address) {
    if (IsWebAddress(address))
        actions.push_back({UpdateActionKind::uaOpenAddress, "", address});
}

// Deletes the file when it goes, whatever happened while reading it.
class DeleteOnExit {
public:
    explicit DeleteOnExit(const std::string& fileName) : fileName_(fileName) {}
    ~DeleteOnExit() { ::unlink(fileName_.c_str()); }
    DeleteOnExit(const DeleteOnExit&) = delete;
    DeleteOnExit& operator=(const DeleteOnExit&) = delete;

private:
    // Only a reference is held, so the name must outlive this object.
    const std::string& fileName_;
};

} // namespace

std::unique_ptr<UpdateInfoSource> ParseUpdateInfo(std::string_view text) {
    return std::make_unique<IniTextSource>(text);
}

std::string UpdatePromptText(std::string_view version, std::string_view build) {
    std::string text = "Quillfox Reader version ";
    text += CutMessageText(version, kMaxVersionLength, 1);
    text += " (build version ";
    text += CutMessageText(build, kMaxVersionLength, 1);
    text += ") is ready, download it now?";
    return text;
}

bool IsWebAddress(std::string_view address) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(address, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(address, "https://"))
        schemeLength = 8;
    if (schemeLength == 0 || address.size() == schemeLength)
        return false;
    for (char c : address) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

TUpdateInfoResult ApplyUpdateInfo(const UpdateInfoSource& source, const std::string& programShortName,
                                  const std::string& programBuild, const TPopups& popups,
                                  const std::string& today) {
    TUpdateInfoResult result;
    result.Popups = popups;
    // The rules write straight into the result, so the steps below see the values just read, or
    // the stored ones when the signature does not match.
    TPopups& info = result.Popups;

    if (source.HasSection("Signature") && source.Value("Signature", "Name") == programShortName) {
        const std::string build = source.Value("Updates", "Build");
        // Builds are compared for difference, not for order.
        if (build != programBuild) {
            const std::string version = source.Value("Updates", "Version");
            info.UpdateUrl = source.Value("Updates", "Url");
            info.UpdateMessage = UpdatePromptText(version, build);
        }
        const std::string homeUrl = source.Value("Home", "Url");
        // A missing home address keeps the stored one, whereas the daily message and its address
        // below are overwritten even with empty text, which lets the server withdraw them.
        if (!homeUrl.empty())
            info.HomeUrl = homeUrl;
        info.PopupMsg = CutMessageText(source.Value("Home", "PopupMsg"), kMaxNoticeLength, kMaxNoticeLines);
        info.PopupUrl = source.Value("Home", "PopupUrl");
        result.VersionClosed = BuildIsClosed(source, programBuild);
    }

    // This stands outside the date test, so a closed build is reported on every call that finds it
    // listed, and ahead of the daily notices.
    if (result.VersionClosed) {
        result.Actions.push_back({UpdateActionKind::uaShowError, ClosedVersionMessage(), ""});
        OpenIfWebAddress(result.Actions, info.HomeUrl);
    }

    // The daily notices are queued once per date text: the first call of a day stores today, and a
    // later one that is given the stored record skips this block. It also runs without a valid
    // signature, using the stored texts.
    if (today != info.DateShown) {
        info.DateShown = today;
        if (!info.PopupMsg.empty())
            result.Actions.push_back({UpdateActionKind::uaShowInformation, info.PopupMsg, ""});
        OpenIfWebAddress(result.Actions, info.PopupUrl);
        if (!info.UpdateMessage.empty()) {
            // The question is asked even when the address is unsuitable; the action then carries
            // an empty address.
            result.Actions.push_back({UpdateActionKind::uaAskUpdate, info.UpdateMessage,
                                      IsWebAddress(info.UpdateUrl) ? info.UpdateUrl : ""});
        }
    }
    return result;
}

TUpdateInfoResult ReadUpdateInfo(const std::string& fileName, const std::string& programShortName,
                                 const std::string& programBuild, const TPopups& popups,
                                 const std::string& today) {
    std::unique_ptr<UpdateInfoSource> source;
    {
        // The block ends the guard's life before the rules run, so the file is gone by then, and
        // it is deleted as well when reading or parsing throws.
        const DeleteOnExit deleteFile(fileName);
        source = ParseUpdateInfo(ReadSmallFile(fileName, kMaxUpdateInfoSize, LinkRule::Refuse).value_or(""));
    }
    return ApplyUpdateInfo(*source, programShortName, programBuild, popups, today);
}

} // namespace quillfox
