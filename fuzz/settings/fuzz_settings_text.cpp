// Any bytes as a settings file: reading must end in settings, never in a crash, a hang or
// runaway memory; stored topic and edition numbers stay inside their tables; and a save over
// the same bytes writes a file from which every key of the program reads back as it was saved,
// whatever other keys and sections the old file held.

#include "common/ini_text.h"
#include "feed/feed_tables.h"
#include "settings/settings_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillfox;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TIniText old = TIniText::Parse(text);

    const ProxyDetector detector = [] { return TDetectedProxy{"proxy.invalid", "3128"}; };
    const PasswordOpener opener = [](std::string_view stored) {
        return TOpenedPassword{std::string(stored), false};
    };
    const TSettings settings = ReadSettingsText(old, detector, TScreenSize{1024, 768}, opener);
    Check(settings.SelTopic >= -1 && settings.SelTopic < kTopicCount);
    Check(settings.SelCountry >= 0 && settings.SelCountry < kCountryCount);

    const std::vector<TSettingsEntry> entries = SettingsEntries(settings, settings.ProxySettings.Password);
    for (const TIniText* base : {&old, static_cast<const TIniText*>(nullptr)}) {
        const std::optional<std::string> saved = SettingsTextToSave(entries, base);
        if (!saved)
            continue; // out of memory
        const TIniText reread = TIniText::Parse(*saved);
        for (const TSettingsEntry& entry : entries)
            Check(reread.Value(entry.Section, entry.Key) == entry.Value);
        TSettings again = ReadSettingsText(reread, detector, TScreenSize{1024, 768}, opener);
        again.Version = settings.Version;
        Check(again == settings);
    }
    return 0;
}
