#include "settings/settings_model.h"

#include "common/ascii_text.h"
#include "common/program_texts.h"
#include "feed/feed_tables.h"

#include <charconv>
#include <limits>
#include <type_traits>
#include <variant>

namespace quillfox {

namespace {

// The member of a settings value at the end of `Path`: a member, or a member of a member.
template <auto... Path>
using MemberType = std::remove_cvref_t<decltype((std::declval<TSettings&>().*....*Path))>;

template <auto... Path>
MemberType<Path...>& Member(TSettings& settings) {
    return (settings.*....*Path);
}

template <auto... Path>
const MemberType<Path...>& ConstMember(const TSettings& settings) {
    return (settings.*....*Path);
}

// Where a key's value lives in TSettings, for reading into it and for writing it out.
template <class T>
struct TField {
    T& (*Of)(TSettings&);
    const T& (*OfConst)(const TSettings&);
};

template <auto... Path>
constexpr TField<MemberType<Path...>> FieldAt() {
    return {&Member<Path...>, &ConstMember<Path...>};
}

// Text: written unchanged, line breaks made spaces; a missing key reads as empty.
struct TTextKey {
    TField<std::string> Field;
};

// The sealed password: opened on reading into guarded memory, sealed by the caller for writing.
struct TSecretKey {
    TField<TSecretText> Field;
};

// Boolean: written "1" or "0"; read as an integer, any value other than 0 is true.
struct TBooleanKey {
    TField<bool> Field;
    bool Default;
};

enum class ScreenAxis { None, Width, Height };

// Integer: written as decimal text; a value outside Minimum..Maximum reads and is written as the
// default. A default centred on an axis is (the screen's extent - Value) / 2.
struct TIntegerKey {
    TField<std::int32_t> Field;
    std::int32_t Default;
    ScreenAxis CentredOn = ScreenAxis::None;
    std::int32_t Minimum = std::numeric_limits<std::int32_t>::min();
    std::int32_t Maximum = std::numeric_limits<std::int32_t>::max();

    constexpr std::int32_t DefaultOn(TScreenSize screen) const {
        switch (CentredOn) {
        case ScreenAxis::Width:
            return (screen.Width - Default) / 2;
        case ScreenAxis::Height:
            return (screen.Height - Default) / 2;
        case ScreenAxis::None:
            break;
        }
        return Default;
    }
    constexpr bool InRange(std::int32_t value) const { return value >= Minimum && value <= Maximum; }
};

// What a key asks beyond its type.
enum class KeyRule {
    Plain,
    FileVersion,    // read as found; always written as ProgramBuild
    TypedProxy,     // not read while Autodetect is set (the desktop's proxy applies then)
    SealedPassword, // a TypedProxy key, stored sealed: opened on reading, sealed by the caller
};

// One key of the settings file: everything about it is stated here, once.
struct TSettingKey {
    std::string_view Section; // kOwnSection stands for the program's short name
    std::string_view Name;
    std::variant<TTextKey, TSecretKey, TBooleanKey, TIntegerKey> Value;
    KeyRule Rule = KeyRule::Plain;
};

// The section named after the program; its name is an encoded text known only at run time.
constexpr std::string_view kOwnSection = "";
constexpr std::string_view kProxy = "Proxy";
constexpr std::string_view kMiscellaneous = "Miscellaneous";
constexpr std::string_view kPositions = "Positions";
constexpr std::string_view kPopups = "Popups";

constexpr auto kProxyField = &TSettings::ProxySettings;
constexpr auto kPositionsField = &TSettings::WindowPositions;

// Every key of the file, in the order SaveSettings writes them.
constexpr TSettingKey kSettingKeys[] = {
    {kOwnSection, "Version", TTextKey{FieldAt<&TSettings::Version>()}, KeyRule::FileVersion},
    {kProxy, "Autodetect", TBooleanKey{FieldAt<kProxyField, &TProxy::Autodetect>(), true}},
    {kProxy, "Enabled", TBooleanKey{FieldAt<kProxyField, &TProxy::Enabled>(), false}, KeyRule::TypedProxy},
    {kProxy, "Address", TTextKey{FieldAt<kProxyField, &TProxy::Address>()}, KeyRule::TypedProxy},
    {kProxy, "Port", TTextKey{FieldAt<kProxyField, &TProxy::Port>()}, KeyRule::TypedProxy},
    {kProxy, "Authenticate", TBooleanKey{FieldAt<kProxyField, &TProxy::Authenticate>(), false},
     KeyRule::TypedProxy},
    {kProxy, "Username", TTextKey{FieldAt<kProxyField, &TProxy::Username>()}, KeyRule::TypedProxy},
    {kProxy, "Password", TSecretKey{FieldAt<kProxyField, &TProxy::Password>()}, KeyRule::SealedPassword},
    {kMiscellaneous, "SelTopic",
     TIntegerKey{FieldAt<&TSettings::SelTopic>(), -1, ScreenAxis::None, -1, kTopicCount - 1}},
    {kMiscellaneous, "SelCountry",
     TIntegerKey{FieldAt<&TSettings::SelCountry>(), kDefaultCountry, ScreenAxis::None, 0, kCountryCount - 1}},
    // A value beyond a day (or below 0) is none any version wrote: it reads as off.
    {kMiscellaneous, "RefreshMinutes",
     TIntegerKey{FieldAt<&TSettings::RefreshMinutes>(), 0, ScreenAxis::None, 0, 1440}},
    {kMiscellaneous, "NotifyNew", TBooleanKey{FieldAt<&TSettings::NotifyNew>(), false}},
    {kPositions, "MainX", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::MainX>(), 120}},
    {kPositions, "MainY", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::MainY>(), 120}},
    {kPositions, "MainW", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::MainW>(), 380}},
    {kPositions, "MainH", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::MainH>(), 250}},
    {kPositions, "DescrX",
     TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::DescrX>(), 450, ScreenAxis::Width}},
    {kPositions, "DescrY",
     TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::DescrY>(), 340, ScreenAxis::Height}},
    {kPositions, "DescrW", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::DescrW>(), 450}},
    {kPositions, "DescrH", TIntegerKey{FieldAt<kPositionsField, &TWindowPositions::DescrH>(), 340}},
    {kPopups, "DateShown", TTextKey{FieldAt<&TSettings::DateShown>()}},
};

// A ranged key's default is a plain number within its range, so writing can fall back on it
// without knowing the screen.
constexpr bool RangesHoldTheirDefaults() {
    for (const TSettingKey& key : kSettingKeys) {
        if (const auto* integer = std::get_if<TIntegerKey>(&key.Value)) {
            const bool ranged = integer->Minimum != std::numeric_limits<std::int32_t>::min() ||
                                integer->Maximum != std::numeric_limits<std::int32_t>::max();
            if (ranged && (integer->CentredOn != ScreenAxis::None || !integer->InRange(integer->Default)))
                return false;
        }
    }
    return true;
}
static_assert(RangesHoldTheirDefaults());

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

std::string SectionName(const TSettingKey& key) {
    return key.Section == kOwnSection ? ProgramShortName() : std::string(key.Section);
}

std::string SingleLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

std::string BooleanText(bool value) { return value ? "1" : "0"; }

} // namespace

std::int32_t ReadIntegerValue(const std::optional<std::string>& text, std::int32_t fallback) {
    if (!text)
        return fallback;
    std::string_view digits = TrimBlanks(*text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return fallback;
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error != std::errc() || end != digits.data() + digits.size())
        return fallback;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return fallback;
    return static_cast<std::int32_t>(value);
}

bool ReadBooleanValue(const std::optional<std::string>& text, bool fallback) {
    return ReadIntegerValue(text, fallback ? 1 : 0) != 0;
}

TSettings DefaultSettings(TScreenSize screen) {
    TSettings settings;
    for (const TSettingKey& key : kSettingKeys) {
        std::visit(
            Overloaded{
                [&](const TTextKey& text) { text.Field.Of(settings).clear(); },
                [&](const TSecretKey& secret) { secret.Field.Of(settings) = TSecretText(); },
                [&](const TBooleanKey& flag) { flag.Field.Of(settings) = flag.Default; },
                [&](const TIntegerKey& number) { number.Field.Of(settings) = number.DefaultOn(screen); },
            },
            key.Value);
    }
    return settings;
}

TSettings ReadSettings(const SettingsLookup& lookup, const ProxyDetector& detectProxy, TScreenSize screen,
                       const PasswordOpener& openPassword) {
    TSettings settings = DefaultSettings(screen);
    for (const TSettingKey& key : kSettingKeys) {
        const bool typedProxy = key.Rule == KeyRule::TypedProxy || key.Rule == KeyRule::SealedPassword;
        // Autodetect comes before the keys it rules out, so it has been read by now.
        if (typedProxy && settings.ProxySettings.Autodetect)
            continue;
        const std::optional<std::string> stored = lookup(SectionName(key), key.Name);
        std::visit(
            Overloaded{
                [&](const TTextKey& text) { text.Field.Of(settings) = stored.value_or(std::string()); },
                [&](const TSecretKey& secret) {
                    if (!stored || stored->empty())
                        return;
                    if (!openPassword) {
                        secret.Field.Of(settings) = TSecretText(*stored);
                        return;
                    }
                    TOpenedPassword opened = openPassword(*stored);
                    secret.Field.Of(settings) = std::move(opened.Plain);
                    settings.PasswordUnopened = opened.Unopened;
                },
                [&](const TBooleanKey& flag) {
                    flag.Field.Of(settings) = ReadBooleanValue(stored, flag.Default);
                },
                [&](const TIntegerKey& number) {
                    const std::int32_t fallback = number.DefaultOn(screen);
                    const std::int32_t value = ReadIntegerValue(stored, fallback);
                    number.Field.Of(settings) = number.InRange(value) ? value : fallback;
                },
            },
            key.Value);
    }
    if (settings.ProxySettings.Autodetect)
        TakeDetectedProxy(settings.ProxySettings, detectProxy ? detectProxy() : TDetectedProxy{});
    return settings;
}

std::vector<TSettingsEntry> SettingsEntries(const TSettings& settings, const std::string& protectedPassword) {
    std::vector<TSettingsEntry> entries;
    entries.reserve(std::size(kSettingKeys));
    for (const TSettingKey& key : kSettingKeys) {
        std::string value =
            std::visit(Overloaded{
                           [&](const TTextKey& text) {
                               if (key.Rule == KeyRule::FileVersion)
                                   return std::string(ProgramBuild);
                               return SingleLine(text.Field.OfConst(settings));
                           },
                           [&](const TSecretKey&) { return SingleLine(protectedPassword); },
                           [&](const TBooleanKey& flag) { return BooleanText(flag.Field.OfConst(settings)); },
                           [&](const TIntegerKey& number) {
                               const std::int32_t value = number.Field.OfConst(settings);
                               return std::to_string(number.InRange(value) ? value : number.Default);
                           },
                       },
                       key.Value);
        entries.push_back({SectionName(key), std::string(key.Name), std::move(value)});
    }
    return entries;
}

bool IsFirstRun(std::string_view version) { return version.empty(); }

bool SettingsNeedRewrite(std::string_view version) { return version != ProgramBuild; }

std::string SettingsFileName(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of('/');
    std::string name =
        AsciiLowerCase(slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1));
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot != 0)
        name.erase(dot);
    return name + ".ini";
}

} // namespace quillfox
