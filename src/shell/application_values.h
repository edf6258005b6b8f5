#pragma once

#include "update/popups.h"

#include <optional>
#include <string>

namespace quillfox {

// The values the whole program shares for one run besides its settings (TSettingsStore); the
// main window owns them and touches them on the main thread only.
struct TApplicationValues {
    std::string TempFolder; // the temporary folder, ending in '/'
    // The web program's command line, empty when none is registered; looked up once, when the
    // first address is opened (the lookup reads the desktop's application database).
    std::optional<std::string> WebPageProgram;
    // What the update information said; its DateShown is the settings' one, handed over when
    // the update information is read.
    TPopups PopupInfo;
    bool VersionClosed = false; // this build is withdrawn: items are not shown
};

} // namespace quillfox
