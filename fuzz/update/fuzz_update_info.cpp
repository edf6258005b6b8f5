// Any bytes as a downloaded update information: parsing and the reading rules must end in a
// result, never in a crash, a hang or runaway memory; the result only ever opens web addresses,
// and its notices stay within their readable length and lines.

#include "common/ini_text.h"
#include "common/message_text.h"
#include "common/utf8.h"
#include "update/update_info.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::size_t kPromptFrame = 70; // the fixed words of the update prompt

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// The lines of a text, every line break counting (CR LF once).
std::size_t Lines(std::string_view text) {
    std::size_t lines = 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        const char32_t character = quillfox::NextCodePoint(text, at);
        if (quillfox::IsLineBreak(character) && !(character == U'\n' && from > 0 && text[from - 1] == '\r'))
            ++lines;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillfox;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Every key the first-occurrence view lists is the value its lookup gives.
    const TIniText ini = TIniText::Parse(text, IniQuotes::Strip);
    for (const TIniSection& section : ini.Sections()) {
        Check(ini.Section(section.Name) == &section);
        for (const TIniEntry& entry : section.Entries)
            Check(ini.Value(section.Name, entry.Key) == entry.Value);
    }

    TPopups popups;
    popups.HomeUrl = "https://quillfox.example";
    popups.DateShown = "yesterday";
    const auto source = ParseUpdateInfo(text);
    const TUpdateInfoResult result = ApplyUpdateInfo(*source, "Quillfox", "010000", popups, "today");
    Check(result.Popups.DateShown == "today");
    Check(result.Actions.size() <= 5);
    Check(CodePointCount(result.Popups.PopupMsg) <= kMaxNoticeLength);
    Check(Lines(result.Popups.PopupMsg) <= kMaxNoticeLines);
    for (const TUpdateAction& action : result.Actions) {
        Check(action.Address.empty() || IsWebAddress(action.Address));
        if (action.Kind == UpdateActionKind::uaOpenAddress)
            Check(!action.Address.empty());
        if (action.Kind == UpdateActionKind::uaShowInformation)
            Check(CodePointCount(action.Text) <= kMaxNoticeLength);
        if (action.Kind == UpdateActionKind::uaAskUpdate)
            Check(CodePointCount(action.Text) <= kPromptFrame + 2 * kMaxVersionLength &&
                  Lines(action.Text) == 1);
    }
    return 0;
}
