#pragma once

#include "common/window_placement.h"
#include "controls/title_bar.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <string>

namespace quillfox {

class TSettingsStore;
struct TRssItem;

// The description window as the rest of the program knows it: a window that shows item and
// About pages in an embedded browser. The window itself (TDescripForm) and the web engine it
// needs are loaded when the first one opens, so a run that shows no page never starts the
// engine and never pays for its libraries.
class TDescripWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinClientWidth = 350;
    static constexpr int MinClientHeight = 240;
    // What the window asks of its stored bounds (FitWindowBounds).
    static constexpr TWindowLimits Limits() { return {MinClientWidth, MinClientHeight, TTitleBar::Height}; }

    using QWidget::QWidget;

    // Shows the page of `item`; `language` is the channel's language, and the page's relative
    // links resolve against the item's link, or the channel's link (`channelLink`) where the
    // item's is not an absolute address.
    virtual void ShowItem(const TRssItem& item, const std::string& language,
                          const std::string& channelLink) = 0;
    // Shows the About page and gives the window the About caption, which stays until it closes.
    virtual void ShowAbout() = 0;

Q_SIGNALS:
    // The window closes; `bounds` are the ones to keep (those from before it was enlarged,
    // when it is).
    void ClosedAt(const QRect& bounds);
    // A link leaves the window for the user's web browser.
    void OpenAddressRequested(const std::string& address);
};

// Makes sure the one description window exists and is in front: a new window is created at the
// stored bounds of `settings` and shown when none exists (or the last one has closed). `window`
// keeps track of the window between calls. Returns nullptr, with the reason in `fault`, when
// no window can be made (the program's viewer module is missing or broken).
//
// The program loads the window from its viewer module (quillfox_viewer_loader); tests and
// tools that link the viewer itself get it directly (quillfox_viewer_direct).
TDescripWindow* OpenDescripWindow(QPointer<TDescripWindow>& window, const TSettingsStore& settings,
                                  QWidget* owner, std::string& fault);

} // namespace quillfox
