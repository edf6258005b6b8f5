#pragma once

#include "settings/settings_file.h"

#include <QObject>

#include <functional>
#include <string>

namespace quillfox {

// The run's one settings value and its file. The main window owns it and is the only one that
// changes it: the other windows hand their choices to the main window, which puts them here.
// Whatever shows something that follows the settings listens to Updated and applies what it
// cares about.
class TSettingsStore : public QObject {
    Q_OBJECT

public:
    // With an empty `settingsFile` nothing is read (the defaults apply) and a save fails with a
    // message, so the file never lands in the current folder.
    explicit TSettingsStore(std::string settingsFile, QObject* parent = nullptr);

    const std::string& File() const { return file_; }
    const TSettings& Value() const { return value_; }

    // Reads the settings file (LoadSettings) into the value; Updated follows.
    void Load(const ProxyDetector& detectProxy, TScreenSize screen);

    // Changes the value; Updated follows when anything changed.
    void Change(const std::function<void(TSettings&)>& change);

    // Writes the value to the file (SaveSettings).
    TOutcome Save(TSaveMode mode = TSaveMode::Update) const;

    // The start's rule: when the version read is not this build's, the file is written anew
    // from the value (RewriteSettingsIfOtherVersion).
    TOutcome RewriteIfOtherVersion() const;

Q_SIGNALS:
    void Updated(const TSettings& settings);

private:
    std::string file_;
    TSettings value_;
};

} // namespace quillfox
