#pragma once

#include <string>

namespace quillfox {

// Addresses and texts that the update information can change during a run.
struct TPopups {
    std::string HomeUrl;       // the maker's home page; starts as the built-in address
    std::string PopupMsg;      // message shown at most once a day
    std::string PopupUrl;      // address opened at most once a day
    std::string UpdateMessage; // prompt that announces a newer build
    std::string UpdateUrl;     // download address of the newer build
    std::string DateShown;     // the date on which the daily notices were last shown

    friend bool operator==(const TPopups&, const TPopups&) = default;
};

} // namespace quillfox
