#pragma once

// INI text read the way the profile functions read it. SimpleIni parses it; on top of that,
// only the first section of a name is read (a later section of the same name is ignored, as
// are the keys under it), and in that section the first occurrence of a key wins. A hostile
// file thus cannot override a value by repeating its key or section further down.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

struct TIniEntry {
    std::string Key;
    std::string Value;
    std::string Comment; // the comment lines written above the key, or empty

    friend bool operator==(const TIniEntry&, const TIniEntry&) = default;
};

struct TIniSection {
    std::string Name;
    std::string Comment;            // the comment lines written above the section, or empty
    std::vector<TIniEntry> Entries; // file order, each key once

    friend bool operator==(const TIniSection&, const TIniSection&) = default;
};

enum class IniQuotes {
    Keep,  // a value is taken exactly as written
    Strip, // surrounding double quotes of a value are dropped
};

// Orders names as the profile functions compare them: ASCII letters regardless of case.
struct IniNameLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const;
};

class TIniText {
public:
    TIniText() = default;

    // Text that is no INI at all (for example bytes that are not UTF-8) gives no sections.
    static TIniText Parse(std::string_view text, IniQuotes quotes = IniQuotes::Keep);

    // The sections in file order, each name once, with the keys of its first occurrence.
    const std::vector<TIniSection>& Sections() const { return sections_; }

    const TIniSection* Section(std::string_view name) const;
    // The value of a key, or nothing when the key (or its section) is missing.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

private:
    std::vector<TIniSection> sections_;
    std::map<std::string, std::size_t, IniNameLess> sectionIndex_;
    // Per section (same index as sections_): key name to its place in Entries.
    std::vector<std::map<std::string, std::size_t, IniNameLess>> keyIndex_;
};

// The INI text of `sections` as SimpleIni writes it (UTF-8, "key=value", comments kept);
// nothing when memory runs out.
std::optional<std::string> WriteIniText(const std::vector<TIniSection>& sections);

} // namespace quillfox
