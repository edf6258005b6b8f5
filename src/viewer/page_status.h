#pragma once

#include <string>

namespace quillfox {

// How a page's load ended.
enum class TLoadEnd { leDone, leStopped, leFailed };

// The description window's status line, as a browser's status text: the link under the mouse
// while there is one, otherwise the state of the page's load ("Opening page ...", "Done",
// "Stopped", or why the page could not be opened).
class TPageStatus {
public:
    // A load began; `address` is the page's address, empty for a page the program generated.
    void LoadStarted(const std::string& address);
    // The load ended; `reason` explains a failure and may be empty.
    void LoadEnded(TLoadEnd end, const std::string& reason = {});
    // The mouse entered a link (its address) or left it (empty).
    void LinkHovered(const std::string& link);

    // What the status line shows now.
    const std::string& Text() const { return hoveredLink_.empty() ? loadText_ : hoveredLink_; }

private:
    std::string loadText_;
    std::string hoveredLink_;
};

} // namespace quillfox
