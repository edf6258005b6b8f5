#include "common/ini_text.h"

#include "common/ascii_text.h"

#include <SimpleIni.h>

#include <algorithm>

namespace quillfox {

namespace {

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// One section header or one key occurrence, with SimpleIni's load order (its place in the file).
struct TLoadedItem {
    int Order = 0;
    std::size_t Section = 0;   // index into the section list
    const char* Key = nullptr; // nullptr for the section header itself
    const char* Value = nullptr;
    const char* Comment = nullptr;
};

} // namespace

bool IniNameLess::operator()(std::string_view left, std::string_view right) const {
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                        [](char a, char b) { return AsciiLower(a) < AsciiLower(b); });
}

TIniText TIniText::Parse(std::string_view text, IniQuotes quotes) {
    // Multi-key mode keeps every occurrence of a key with its load order; the first one is then
    // picked here, where SimpleIni on its own would keep the last.
    CSimpleIniA ini(/*isUtf8=*/true, /*multiKey=*/true, /*multiLine=*/false);
    ini.SetQuotes(quotes == IniQuotes::Strip);
    TIniText result;
    if (text.empty() || ini.LoadData(text.data(), text.size()) < 0)
        return result;

    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    std::vector<const char*> sectionNames;
    std::vector<TLoadedItem> items;
    for (const auto& section : sections) {
        const std::size_t index = sectionNames.size();
        sectionNames.push_back(section.pItem);
        items.push_back({section.nOrder, index, nullptr, nullptr, section.pComment});
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            CSimpleIniA::TNamesDepend values;
            ini.GetAllValues(section.pItem, key.pItem, values);
            for (const auto& value : values)
                items.push_back({value.nOrder, index, key.pItem, value.pItem, value.pComment});
        }
    }
    std::sort(items.begin(), items.end(),
              [](const TLoadedItem& a, const TLoadedItem& b) { return a.Order < b.Order; });

    // SimpleIni merges a repeated section into the first one. In load order the keys of the
    // first occurrence follow its header directly; a key of a section that comes after an entry
    // of another section stems from a repeated header, and so does every key after it until the
    // next new section.
    std::vector<std::size_t> place(sectionNames.size());
    std::optional<std::size_t> running;
    for (const TLoadedItem& item : items) {
        if (item.Key == nullptr) {
            place[item.Section] = result.sections_.size();
            result.sections_.push_back({Text(sectionNames[item.Section]), Text(item.Comment), {}});
            result.sectionIndex_.emplace(result.sections_.back().Name, result.sections_.size() - 1);
            result.keyIndex_.emplace_back();
            running = item.Section;
            continue;
        }
        if (running != item.Section) {
            running.reset();
            continue;
        }
        const std::size_t target = place[item.Section];
        TIniSection& section = result.sections_[target];
        const auto [where, added] = result.keyIndex_[target].emplace(Text(item.Key), section.Entries.size());
        if (added)
            section.Entries.push_back({where->first, Text(item.Value), Text(item.Comment)});
    }
    return result;
}

const TIniSection* TIniText::Section(std::string_view name) const {
    const auto found = sectionIndex_.find(name);
    return found != sectionIndex_.end() ? &sections_[found->second] : nullptr;
}

std::optional<std::string> TIniText::Value(std::string_view section, std::string_view key) const {
    const auto foundSection = sectionIndex_.find(section);
    if (foundSection == sectionIndex_.end())
        return std::nullopt;
    const auto& keys = keyIndex_[foundSection->second];
    const auto foundKey = keys.find(key);
    if (foundKey == keys.end())
        return std::nullopt;
    return sections_[foundSection->second].Entries[foundKey->second].Value;
}

std::optional<std::string> WriteIniText(const std::vector<TIniSection>& sections) {
    CSimpleIniA ini(/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false);
    ini.SetSpaces(false);
    const auto comment = [](const std::string& text) { return text.empty() ? nullptr : text.c_str(); };
    for (const TIniSection& section : sections) {
        if (ini.SetValue(section.Name.c_str(), nullptr, nullptr, comment(section.Comment)) < 0)
            return std::nullopt;
        for (const TIniEntry& entry : section.Entries) {
            if (ini.SetValue(section.Name.c_str(), entry.Key.c_str(), entry.Value.c_str(),
                             comment(entry.Comment)) < 0)
                return std::nullopt;
        }
    }
    std::string text;
    if (ini.Save(text, /*addSignature=*/false) < 0)
        return std::nullopt;
    return text;
}

} // namespace quillfox
