#include "viewer/descrip_page.h"

#include "common/qt_text.h"
#include "controls/window_colors.h"

#include <QFontDatabase>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace quillfox {

namespace {

const QString FrameLinksScriptName = QStringLiteral("quillfox-frame-links");

// Runs in the program's own isolated world once a generated page is parsed: each frame, whose
// request was refused, gives way to a small link to its address. The address is set as a
// property and shown as text, never written as markup, and only http and https addresses
// become links.
const QString FrameLinksSource = QStringLiteral(R"JS(
(function () {
  for (const frame of Array.from(document.querySelectorAll('iframe, frame'))) {
    const source = (frame.getAttribute('src') || '').trim();
    let address = '';
    try {
      const url = new URL(source, document.baseURI);
      if (source !== '' && (url.protocol === 'http:' || url.protocol === 'https:'))
        address = url.href;
    } catch (e) {
    }
    if (address === '') {
      frame.remove();
      continue;
    }
    const link = document.createElement('a');
    link.href = address;
    link.textContent = address;
    link.style.fontSize = 'smaller';
    frame.replaceWith(link);
  }
})();
)JS");

QWebEngineScript FrameLinksScript() {
    QWebEngineScript script;
    script.setName(FrameLinksScriptName);
    script.setSourceCode(FrameLinksSource);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

} // namespace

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
    // The first page the window shows is a generated one: its colour is there from the first
    // frame, before any page arrived.
    FollowGeneratedRules(true);
}

QString TDescripPage::SansFallbackFamily() {
    // Looked up once: every generated page asks for it.
    static const QString fallback = [] {
        const QStringList installed = QFontDatabase::families();
        for (const QString& family :
             {QStringLiteral("Verdana"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")}) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return family;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return fallback;
}

void TDescripPage::ShowGeneratedPage(const std::string& pageUtf8, const std::string& baseAddress) {
    // The rules go on before the load starts; acceptNavigationRequest keeps them on for it.
    FollowGeneratedRules(true);
    // The base address goes to the engine beside the page, so the page's text stays as built.
    const QUrl base(ToQString(baseAddress), QUrl::StrictMode);
    setHtml(ToQString(pageUtf8),
            base.isValid() && OpensInside(base) && !base.host().isEmpty() ? base : QUrl());
}

bool TDescripPage::OpensInside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool TDescripPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    const bool generated = scheme == QLatin1String("data") || scheme == QLatin1String("about");
    if (isMainFrame && generated) {
        // setHtml shows the generated pages as data: documents (also with a base address,
        // which only sets where their links lead), and the engine itself refuses to let a page
        // navigate to a data: address, so a data: document is always ours.
        FollowGeneratedRules(true);
        return true;
    }
    if (!isMainFrame && generated_)
        return false; // a generated page loads no frames
    if (OpensInside(url)) {
        if (isMainFrame)
            FollowGeneratedRules(false);
        return true;
    }
    if (!isMainFrame && (generated || scheme == QLatin1String("blob")))
        return true; // frames of a followed page follow the rules of that page
    // Any other scheme leaves the window, and only through the program's own opener: a
    // navigation the engine accepted would be handed to the desktop unchecked.
    if (type == NavigationTypeLinkClicked && openAddress_)
        openAddress_(ToUtf8(url.toString(QUrl::FullyEncoded)));
    return false;
}

void TDescripPage::FollowGeneratedRules(bool generated) {
    generated_ = generated;
    QWebEngineSettings* pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, !generated);
    QWebEngineScriptCollection& pageScripts = scripts();
    for (const QWebEngineScript& script : pageScripts.find(FrameLinksScriptName))
        pageScripts.remove(script);
    if (generated) {
        pageScripts.insert(FrameLinksScript());
        // The pages name Verdana and Arial; where neither is installed the engine falls back
        // to its standard face, a serif one unless told otherwise.
        pageSettings->setFontFamily(QWebEngineSettings::StandardFont, SansFallbackFamily());
        setBackgroundColor(kWindowColor);
    } else {
        pageSettings->resetFontFamily(QWebEngineSettings::StandardFont);
        setBackgroundColor(Qt::white);
    }
}

} // namespace quillfox
