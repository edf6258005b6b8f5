/*
 * Turns stored text into settings and settings back into text, with no file access of its own.
 * ReadSettings pulls the values through a lookup callback, and numbers and switches that are
 * missing or malformed get a default, so a damaged file still gives usable settings.
 * SettingsEntries goes the other way; its section and key names must match those in ReadSettings,
 * or a saved value is lost on the next load. The stored version tells a first run and a file of
 * another build apart from a current one.
 */
#include "shell/settings_model.h"

#include "common/program_texts.h"

#include <charconv>
#include <limits>

namespace quillfox {

namespace {

constexpr std::string_view kProxy = "Proxy";
constexpr std::string_view kMiscellaneous = "Miscellaneous";
constexpr std::string_view kPositions = "Positions";
constexpr std::string_view kPopups = "Popups";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string Text(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// A line break would end the value's INI line and leave the rest to be read as a line of its own,
// so each CR or LF becomes a space; "a\r\nb" ends up with two spaces.
std::string SingleLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::string BooleanText(bool value) { return value ? "1" : "0"; }

} // namespace

// Takes the whole text or nothing: " -12 " gives -12, while "12px", an empty text and "2147483648"
// give the fallback.
std::int32_t ReadIntegerValue(const std::optional<std::string>& text, std::int32_t fallback) {
    if (!text)
        return fallback;
    std::string_view digits = TrimBlanks(*text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars accepts a minus itself, so this test is what turns away a doubled sign such as
    // "+-5".
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return fallback;
    // Held in 64 bits so that 2147483648 can still be negated into the lowest 32-bit value before
    // the range test. A number too long even for this makes from_chars report an error.
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size())
        return fallback;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(value);
}

// A number other than zero is true, so "2" is true; "yes" is no number and gives the fallback.
bool ReadBooleanValue(const std::optional<std::string>& text, bool fallback) {
    return ReadIntegerValue(text, fallback ? 1 : 0) != 0;
}

TWindowPositions DefaultWindowPositions(TScreenSize screen) {
    TWindowPositions positions;
    positions.DescrW = 450;
    positions.DescrH = 340;
    // Centres the 450 by 340 window: a 1920 by 1080 screen gives 735 and 370. A screen narrower
    // than 450 gives a negative X.
    positions.DescrX = (screen.Width - 450) / 2;
    positions.DescrY = (screen.Height - 340) / 2;
    return positions;
}

TSettings DefaultSettings(TScreenSize screen) {
    TSettings settings;
    settings.ProxySettings.Autodetect = true;
    settings.WindowPositions = DefaultWindowPositions(screen);
    return settings;
}

TSettings ReadSettings(const SettingsLookup& lookup, const ProxyDetector& detectProxy, TScreenSize screen,
                       const PasswordOpener& openPassword) {
    TSettings settings;
    settings.Version = Text(lookup(ProgramShortName(), "Version"));

    TProxy& proxy = settings.ProxySettings;
    proxy.Autodetect = ReadBooleanValue(lookup(kProxy, "Autodetect"), true);
    // With autodetection on, the other stored proxy keys are not read. A null detector counts as
    // an empty TDetectedProxy.
    if (proxy.Autodetect) {
        TakeDetectedProxy(proxy, detectProxy ? detectProxy() : TDetectedProxy{});
    } else {
        proxy.Enabled = ReadBooleanValue(lookup(kProxy, "Enabled"), false);
        proxy.Address = Text(lookup(kProxy, "Address"));
        proxy.Port = Text(lookup(kProxy, "Port"));
        proxy.Authenticate = ReadBooleanValue(lookup(kProxy, "Authenticate"), false);
        proxy.Username = Text(lookup(kProxy, "Username"));
        const std::string stored = Text(lookup(kProxy, "Password"));
        // An empty value needs no opening, and without an opener the stored text is taken as it
        // stands.
        if (stored.empty() || !openPassword) {
            proxy.Password = stored;
        } else {
            TOpenedPassword opened = openPassword(stored);
            proxy.Password = std::move(opened.Plain);
            settings.PasswordUnopened = opened.Unopened;
        }
    }

    settings.SelTopic = KnownTopic(ReadIntegerValue(lookup(kMiscellaneous, "SelTopic"), -1));
    settings.SelCountry =
        KnownCountry(ReadIntegerValue(lookup(kMiscellaneous, "SelCountry"), kDefaultCountry));

    // Each position falls back on its own, so one damaged number does not cost the others.
    const TWindowPositions defaults = DefaultWindowPositions(screen);
    TWindowPositions& positions = settings.WindowPositions;
    positions.MainX = ReadIntegerValue(lookup(kPositions, "MainX"), defaults.MainX);
    positions.MainY = ReadIntegerValue(lookup(kPositions, "MainY"), defaults.MainY);
    positions.MainW = ReadIntegerValue(lookup(kPositions, "MainW"), defaults.MainW);
    positions.MainH = ReadIntegerValue(lookup(kPositions, "MainH"), defaults.MainH);
    positions.DescrX = ReadIntegerValue(lookup(kPositions, "DescrX"), defaults.DescrX);
    positions.DescrY = ReadIntegerValue(lookup(kPositions, "DescrY"), defaults.DescrY);
    positions.DescrW = ReadIntegerValue(lookup(kPositions, "DescrW"), defaults.DescrW);
    positions.DescrH = ReadIntegerValue(lookup(kPositions, "DescrH"), defaults.DescrH);

    settings.DateShown = Text(lookup(kPopups, "DateShown"));
    return settings;
}

// The protected password is a separate argument because the one inside `settings` is plain text
// and must not be written. The version entry is the running ProgramBuild, not settings.Version.
std::vector<TSettingsEntry> SettingsEntries(const TSettings& settings, const std::string& protectedPassword) {
    const TProxy& proxy = settings.ProxySettings;
    const TWindowPositions& positions = settings.WindowPositions;
    const std::string proxySection(kProxy);
    const std::string miscSection(kMiscellaneous);
    const std::string positionsSection(kPositions);
    return {
        {ProgramShortName(), "Version", ProgramBuild},
        {proxySection, "Autodetect", BooleanText(proxy.Autodetect)},
        {proxySection, "Enabled", BooleanText(proxy.Enabled)},
        {proxySection, "Address", SingleLine(proxy.Address)},
        {proxySection, "Port", SingleLine(proxy.Port)},
        {proxySection, "Authenticate", BooleanText(proxy.Authenticate)},
        {proxySection, "Username", SingleLine(proxy.Username)},
        {proxySection, "Password", SingleLine(protectedPassword)},
        {miscSection, "SelTopic", std::to_string(settings.SelTopic)},
        {miscSection, "SelCountry", std::to_string(settings.SelCountry)},
        {positionsSection, "MainX", std::to_string(positions.MainX)},
        {positionsSection, "MainY", std::to_string(positions.MainY)},
        {positionsSection, "MainW", std::to_string(positions.MainW)},
        {positionsSection, "MainH", std::to_string(positions.MainH)},
        {positionsSection, "DescrX", std::to_string(positions.DescrX)},
        {positionsSection, "DescrY", std::to_string(positions.DescrY)},
        {positionsSection, "DescrW", std::to_string(positions.DescrW)},
        {positionsSection, "DescrH", std::to_string(positions.DescrH)},
        {std::string(kPopups), "DateShown", SingleLine(settings.DateShown)},
    };
}

bool IsFirstRun(std::string_view version) { return version.empty(); }

// Any difference counts: an older build, a newer one, or the empty version of a first run.
bool SettingsNeedRewrite(std::string_view version) { return version != ProgramBuild; }

// Lowers ASCII letters only and swaps the last extension: "/opt/Reader.bin" gives "reader.ini" and
// "app.1.2" gives "app.1.ini".
std::string SettingsFileName(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of('/');
    std::string name(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const auto dot = name.find_last_of('.');
    // A leading dot is part of the name, not an extension: ".tool" gives ".tool.ini".
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name + ".ini";
}

} // namespace quillfox
