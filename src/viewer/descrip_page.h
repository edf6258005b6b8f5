#pragma once

#include <QWebEnginePage>

#include <functional>
#include <string>

namespace quillfox {

// The browsing rules of the description window, decided per navigation:
// - a page the program generated (item and About pages, shown through ShowGeneratedPage) runs
//   no scripts and loads no frames, also when the user returns to it through the history: a
//   frame's request never leaves, and the frame is replaced by a small link to its address
//   (http and https only; any other frame just goes). It is drawn on the window's colour, in a
//   sans face where the fonts it names are missing;
// - an http or https page reached from there behaves as in a browser, scripts and frames
//   included;
// - a link with any other scheme (mailto included) and a request for a new window leave the
//   view: the address goes to the open-address callback and the view stays where it is.
class TDescripPage : public QWebEnginePage {
    Q_OBJECT

public:
    using TOpenAddress = std::function<void(const std::string& address)>;

    TDescripPage(QWebEngineProfile* profile, TOpenAddress openAddress, QObject* parent = nullptr);

    // Shows a complete generated page (UTF-8), replacing what was shown. Its relative links
    // resolve against `baseAddress` when that is an absolute http or https address; the
    // page's own text is shown exactly as given.
    void ShowGeneratedPage(const std::string& pageUtf8, const std::string& baseAddress = {});

    // Whether the page shown (or being loaded) is one the program generated.
    bool ShowsGeneratedPage() const { return generated_; }

    // Whether an address with this scheme is shown inside the window when a link leads to it.
    static bool OpensInside(const QUrl& url);

    // The face used where a generated page names fonts that are missing: the first installed
    // of Verdana, Arial and DejaVu Sans, else the system's general (sans) face.
    static QString SansFallbackFamily();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void FollowGeneratedRules(bool generated);

    TOpenAddress openAddress_;
    bool generated_ = false;
};

} // namespace quillfox
