/*
 * Turns INI text into settings and merges settings entries back into INI text. Reading wraps the
 * parsed text in a lookup for ReadSettings; saving edits a copy of the old sections in place, so
 * keys without an entry survive.
 */
#include "settings/settings_text.h"

#include <algorithm>

namespace quillfox {

namespace {

// Equality follows from the ordering: two names are the same when neither sorts before the other.
bool SameName(std::string_view left, std::string_view right) {
    const IniNameLess less;
    return !less(left, right) && !less(right, left);
}

template <typename Items, typename Name>
auto FindNamed(Items& items, std::string_view name, Name nameOf) {
    return std::find_if(items.begin(), items.end(),
                        [&](const auto& item) { return SameName(nameOf(item), name); });
}

} // namespace

TSettings ReadSettingsText(const TIniText& text, const ProxyDetector& detectProxy, TScreenSize screen,
                           const PasswordOpener& openPassword) {
    const auto lookup = [&text](std::string_view section, std::string_view key) {
        return text.Value(section, key);
    };
    return ReadSettings(lookup, detectProxy, screen, openPassword);
}

std::optional<std::string> StoredPasswordIn(const TIniText& text) { return text.Value("Proxy", "Password"); }

std::optional<std::string> SettingsTextToSave(const std::vector<TSettingsEntry>& entries,
                                              const TIniText* old) {
    std::vector<TIniSection> sections;
    if (old != nullptr)
        sections = old->Sections();
    for (const TSettingsEntry& entry : entries) {
        auto section = FindNamed(sections, entry.Section,
                                 [](const TIniSection& s) -> const std::string& { return s.Name; });
        if (section == sections.end()) {
            // push_back may move the sections in memory and leave the found iterator dangling, so
            // it is taken again from the new end.
            sections.push_back({entry.Section, "", {}});
            section = sections.end() - 1;
        }
        // A found key keeps its spelling and place: an old "port" of 80 with an entry "Port" of
        // 8080 stays "port" and becomes 8080.
        auto key = FindNamed(section->Entries, entry.Key,
                             [](const TIniEntry& e) -> const std::string& { return e.Key; });
        if (key == section->Entries.end())
            section->Entries.push_back({entry.Key, entry.Value, ""});
        else
            key->Value = entry.Value;
    }
    return WriteIniText(sections);
}

} // namespace quillfox
