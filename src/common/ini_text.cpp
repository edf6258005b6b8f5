#include "common/ini_text.h"

#include "common/ascii_text.h"

#include <SimpleIni.h>

#include <algorithm>
#include <optional>
#include <set>

namespace quillfox {

namespace {

std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

bool IsIniSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsIniLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsIniComment(char c) { return c == ';' || c == '#'; }

// Where a comment that begins at `at` ends: SimpleIni takes the following lines that begin with
// ";" or "#" into it, also across blank lines.
std::size_t SkipIniComment(std::string_view text, std::size_t at) {
    while (true) {
        if (!IsIniComment(text[at])) {
            std::size_t next = at;
            while (next < text.size() && IsIniSpace(text[next]))
                ++next;
            if (next == text.size() || !IsIniComment(text[next]))
                return at;
            at = next;
        }
        while (at < text.size() && !IsIniLineBreak(text[at]))
            ++at;
        if (at == text.size())
            return at;
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
        if (at == text.size())
            return at;
    }
}

// A section header or a key, as SimpleIni finds it; `end` is where its line ends.
struct TIniMark {
    bool section = false;
    std::string_view name; // of a section
    std::size_t end = 0;
};

// The section headers and keys of a text in file order, found as SimpleIni walks it: blanks and
// line breaks are passed over; ";" or "#" begins a comment; "[" begins a section, whose name
// comes after blanks (line breaks too) and runs up to "]" on its line, without blanks at its
// end (without a "]" there is no section, and what the name would have held is passed over);
// anything else is a key when an "=" follows it on its line. The text ends at its first NUL.
std::vector<TIniMark> FindIniMarks(std::string_view text) {
    std::vector<TIniMark> marks;
    const std::size_t size = text.size();
    std::size_t at = 0;
    while (true) {
        while (at < size && IsIniSpace(text[at]))
            ++at;
        if (at == size)
            return marks;
        const std::size_t begin = at;
        if (IsIniComment(text[at])) {
            at = SkipIniComment(text, at);
            continue;
        }
        if (text[at] == '[') {
            ++at;
            while (at < size && IsIniSpace(text[at]))
                ++at;
            const std::size_t nameBegin = at;
            while (at < size && text[at] != ']' && !IsIniLineBreak(text[at]))
                ++at;
            if (at == size || text[at] != ']')
                continue;
            std::size_t nameEnd = at;
            while (nameEnd > nameBegin && IsIniSpace(text[nameEnd - 1]))
                --nameEnd;
            while (at < size && !IsIniLineBreak(text[at]))
                ++at;
            marks.push_back({true, text.substr(nameBegin, nameEnd - nameBegin), at});
            continue;
        }
        while (at < size && text[at] != '=' && !IsIniLineBreak(text[at]))
            ++at;
        const bool key = at < size && text[at] == '=' && at > begin;
        while (at < size && !IsIniLineBreak(text[at]))
            ++at;
        if (key)
            marks.push_back({false, {}, at});
    }
}

// The text without every section whose name came before, the keys under it and the comments
// written for them. SimpleIni would merge such a section into the first of its name, wherever
// it stands, so that a key missing there would be read from a later one. Keys before the first
// section belong to the section without a name.
std::string WithoutRepeatedSections(std::string_view text) {
    text = text.substr(0, text.find('\0')); // where SimpleIni stops
    const std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::set<std::string_view, IniNameLess> seen;
    std::string kept;
    std::size_t keptFrom = 0;    // the text from here on is kept unless a repeat begins
    std::size_t lastEnd = start; // where the last section header or key ended
    std::optional<std::size_t> repeatFrom;
    bool inSection = false;
    for (const TIniMark& mark : FindIniMarks(text.substr(start))) {
        if (!mark.section) {
            if (!inSection)
                seen.insert(std::string_view());
        } else if (!seen.insert(mark.name).second) {
            if (!repeatFrom)
                repeatFrom = lastEnd; // the comments above the header go with it
        } else if (repeatFrom) {
            kept.append(text.substr(keptFrom, *repeatFrom - keptFrom));
            keptFrom = lastEnd; // the comments above this header stay with it
            repeatFrom.reset();
        }
        inSection = inSection || mark.section;
        lastEnd = start + mark.end;
    }
    if (repeatFrom) {
        kept.append(text.substr(keptFrom, *repeatFrom - keptFrom));
        keptFrom = lastEnd;
    }
    kept.append(text.substr(keptFrom));
    return kept;
}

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
    const std::string kept = WithoutRepeatedSections(text);
    if (kept.empty() || ini.LoadData(kept.data(), kept.size()) < 0)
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

    // Each section is there once, and in load order its keys follow its header.
    std::vector<std::size_t> place(sectionNames.size());
    for (const TLoadedItem& item : items) {
        if (item.Key == nullptr) {
            place[item.Section] = result.sections_.size();
            result.sections_.push_back({Text(sectionNames[item.Section]), Text(item.Comment), {}});
            result.sectionIndex_.emplace(result.sections_.back().Name, result.sections_.size() - 1);
            result.keyIndex_.emplace_back();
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
