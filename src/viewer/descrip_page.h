#pragma once

#include <QWebEnginePage>

#include <functional>
#include <string>

namespace quillfox {

class TGeneratedPages;

// The browsing rules of the description window, decided per navigation:
// - a page the program generated (item and About pages, shown through ShowGeneratedPage) is
//   served from the window's own scheme (TGeneratedPages) under a content security policy
//   that no part of it can loosen: it runs no script of any kind, whatever happened before,
//   loads no frames (a frame gives way to a small link to its address, http and https only)
//   and does not navigate by itself; its requests follow TPageRequestRules. It is drawn on the
//   window's colour, in a sans face where the fonts it names are missing;
// - an http or https page reached from there behaves as in a browser, scripts and frames
//   included;
// - a link with any other scheme (mailto included) and a request for a new window leave the
//   view: the address goes to the open-address callback and the view stays where it is.
// No page fetches a favicon: the window shows none.
//
// `profile` must be the page's own: the page installs its scheme handler and request rules
// there.
class TDescripPage : public QWebEnginePage {
    Q_OBJECT

public:
    using TOpenAddress = std::function<void(const std::string& address)>;

    TDescripPage(QWebEngineProfile* profile, TOpenAddress openAddress, QObject* parent = nullptr);

    // Shows a complete generated page (UTF-8, any size), replacing what was shown. Its relative
    // links resolve against `baseAddress` when that is an absolute http or https address; the
    // page's own text is shown exactly as given.
    void ShowGeneratedPage(const std::string& pageUtf8, const std::string& baseAddress = {});

    // Whether an address with this scheme is shown inside the window when a link leads to it.
    static bool OpensInside(const QUrl& url);

    // The face used where a generated page names fonts that are missing: the first installed
    // of Verdana, Arial and DejaVu Sans, else the system's general (sans) face.
    static QString SansFallbackFamily();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void FollowGeneratedLook(bool generated);

    TOpenAddress openAddress_;
    TGeneratedPages* pages_ = nullptr;
    // A navigation the page accepted is under way; a redirect now may be that navigation's.
    bool navigating_ = false;
};

} // namespace quillfox
