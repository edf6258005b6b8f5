/*
 * Keeps the current settings in memory between the settings file and the Updated listeners: Load
 * signals every time, Change only for a real difference, and neither writes the file.
 */
#include "settings/settings_store.h"

namespace quillfox {

TSettingsStore::TSettingsStore(std::string settingsFile, QObject* parent)
    : QObject(parent), file_(std::move(settingsFile)), value_(DefaultSettings({})) {}

void TSettingsStore::Load(const ProxyDetector& detectProxy, TScreenSize screen) {
    value_ = LoadSettings(file_, detectProxy, screen);
    Q_EMIT Updated(value_);
}

void TSettingsStore::Change(const std::function<void(TSettings&)>& change) {
    // The edit works on a copy, so a throwing callback leaves value_ as it was.
    TSettings changed = value_;
    change(changed);
    if (changed == value_)
        return;
    value_ = std::move(changed);
    Q_EMIT Updated(value_);
}

TOutcome TSettingsStore::Save(TSaveMode mode) const { return SaveSettings(file_, value_, mode); }

TOutcome TSettingsStore::RewriteIfOtherVersion() const {
    return RewriteSettingsIfOtherVersion(file_, value_);
}

} // namespace quillfox
