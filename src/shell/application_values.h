#pragma once

#include "feed/proxy.h"
#include "settings/window_positions.h"
#include "update/popups.h"

#include <string>

namespace quillfox {

// The values the whole program shares for one run; the main window owns them and touches them
// on the main thread only.
struct TApplicationValues {
    std::string TempFolder;     // the temporary folder, ending in '/'
    std::string SettingsFile;   // empty when there is no settings folder
    std::string WebPageProgram; // the web program's command line; empty when none is registered
    TProxy ProxySettings;
    TPopups PopupInfo;
    TWindowPositions WindowPositions;
    bool DescripWindowOpen = false;
    bool VersionClosed = false; // this build is withdrawn: items are not shown
};

} // namespace quillfox
