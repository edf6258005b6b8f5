#pragma once

#include <QWebEnginePage>

#include <functional>
#include <string>

namespace quillfox {

// The browsing rules of the description window, decided per navigation:
// - a page the program generated (item and About pages, shown through ShowGeneratedPage) runs
//   no scripts, also when the user returns to it through the history;
// - an http or https page reached from there behaves as in a browser, scripts included;
// - a link with any other scheme (mailto included) and a request for a new window leave the
//   view: the address goes to the open-address callback and the view stays where it is.
class TDescripPage : public QWebEnginePage {
    Q_OBJECT

public:
    using TOpenAddress = std::function<void(const std::string& address)>;

    TDescripPage(QWebEngineProfile* profile, TOpenAddress openAddress, QObject* parent = nullptr);

    // Shows a complete generated page (UTF-8), replacing what was shown.
    void ShowGeneratedPage(const std::string& pageUtf8);

    // Whether an address with this scheme is shown inside the window when a link leads to it.
    static bool OpensInside(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    void SetScriptsEnabled(bool enabled);

    TOpenAddress openAddress_;
};

} // namespace quillfox
