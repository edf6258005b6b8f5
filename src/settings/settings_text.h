#pragma once

// The settings file as text: reading it into the settings, and composing the text that a save
// writes. Free of files and keys, so the rules can be tested and fuzzed on bytes alone.

#include "common/ini_text.h"
#include "settings/settings_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillfox {

// The settings in a settings file's text (TIniText: names regardless of case, the first section
// of a name and the first occurrence of a key win). Text that is no INI at all reads as the
// defaults; see ReadSettings for the rest.
TSettings ReadSettingsText(const TIniText& text, const ProxyDetector& detectProxy, TScreenSize screen,
                           const PasswordOpener& openPassword);

// The value stored under Proxy/Password, or nothing when the key is missing.
std::optional<std::string> StoredPasswordIn(const TIniText& text);

// The text a save writes: the sections and keys of `old` (the file as it was; its later
// duplicates are dropped) in their order, each key of `entries` replacing the value of its key
// or joining its section, new sections at the end. Without `old`, only `entries`, sections in
// their order. Nothing when memory runs out.
std::optional<std::string> SettingsTextToSave(const std::vector<TSettingsEntry>& entries,
                                              const TIniText* old);

} // namespace quillfox
