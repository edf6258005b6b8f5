#include "viewer/descrip_page.h"

#include "common/qt_text.h"

#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>

namespace quillfox {

TDescripPage::TDescripPage(QWebEngineProfile* profile, TOpenAddress openAddress, QObject* parent)
    : QWebEnginePage(profile, parent), openAddress_(std::move(openAddress)) {
    // Neither generated pages nor followed links may open windows of their own; the address is
    // opened the way the program opens every address.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (openAddress_)
            openAddress_(ToUtf8(request.requestedUrl().toString(QUrl::FullyEncoded)));
    });
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings()->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
}

void TDescripPage::ShowGeneratedPage(const std::string& pageUtf8) {
    // Scripts go off before the load starts; acceptNavigationRequest keeps them off for it.
    SetScriptsEnabled(false);
    setHtml(ToQString(pageUtf8));
}

bool TDescripPage::OpensInside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool TDescripPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    const bool generated = scheme == QLatin1String("data") || scheme == QLatin1String("about");
    if (isMainFrame && generated) {
        // setHtml shows the generated pages as data: documents, and the engine itself refuses
        // to let a page navigate to a data: address, so a data: document is always ours.
        SetScriptsEnabled(false);
        return true;
    }
    if (OpensInside(url)) {
        if (isMainFrame)
            SetScriptsEnabled(true);
        return true;
    }
    if (!isMainFrame && (generated || scheme == QLatin1String("blob")))
        return true; // frames of the page itself follow the rules of the page
    // Any other scheme leaves the window, and only through the program's own opener: a
    // navigation the engine accepted would be handed to the desktop unchecked.
    if (type == NavigationTypeLinkClicked && openAddress_)
        openAddress_(ToUtf8(url.toString(QUrl::FullyEncoded)));
    return false;
}

void TDescripPage::SetScriptsEnabled(bool enabled) {
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

} // namespace quillfox
