/*
 * Keeps the load's state and the hovered link apart, so a load that starts or ends while the mouse
 * is on a link only changes the stored text, which shows once an empty link arrives.
 */
#include "viewer/page_status.h"

namespace quillfox {

void TPageStatus::LoadStarted(const std::string& address) {
    loadText_ = address.empty() ? "Opening page..." : "Opening page " + address + "...";
}

void TPageStatus::LoadEnded(TLoadEnd end, const std::string& reason) {
    switch (end) {
    case TLoadEnd::leDone:
        loadText_ = "Done";
        break;
    case TLoadEnd::leStopped:
        loadText_ = "Stopped";
        break;
    case TLoadEnd::leFailed:
        loadText_ = reason.empty() ? "Cannot open the page" : "Cannot open the page: " + reason;
        break;
    }
}

void TPageStatus::LinkHovered(const std::string& link) { hoveredLink_ = link; }

} // namespace quillfox
