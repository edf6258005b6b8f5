#include "viewer/descrip_page.h"

#include "common/qt_text.h"
#include "controls/window_colors.h"
#include "viewer/generated_page_rules.h"
#include "viewer/generated_pages.h"

#include <QFontDatabase>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace quillfox {

namespace {

// Runs in the program's own isolated world once a page is parsed; on a generated page each frame,
// whose request was refused, gives way to a small link to its address. The address is set as a
// property and shown as text, never written as markup, and only http and https addresses
// become links.
const QString FrameLinksSource = QStringLiteral(R"JS(
(function () {
  if (location.protocol !== '%1:')
    return;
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
    script.setName(QStringLiteral("quillfox-frame-links"));
    script.setSourceCode(FrameLinksSource.arg(QLatin1String(GeneratedPageScheme)));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

bool IsWindowNavigation(QWebEnginePage::NavigationType type) {
    return type == QWebEnginePage::NavigationTypeTyped || type == QWebEnginePage::NavigationTypeBackForward ||
           type == QWebEnginePage::NavigationTypeReload;
}

} // namespace

TDescripPage::TDescripPage(QWebEngineProfile* profile, TOpenAddress openAddress, QObject* parent)
    : QWebEnginePage(profile, parent), openAddress_(std::move(openAddress)),
      pages_(new TGeneratedPages(this)) {
    profile->installUrlSchemeHandler(GeneratedPageScheme, pages_);
    profile->setUrlRequestInterceptor(new TPageRequestRules(profile));
    // Neither generated pages nor followed links may open windows of their own; the address is
    // opened the way the program opens every address.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (openAddress_)
            openAddress_(ToUtf8(request.requestedUrl().toString(QUrl::FullyEncoded)));
    });
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // The end of an earlier generated page's load says nothing about a navigation since.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && !IsGeneratedPageUrl(info.url()))
            navigating_ = false;
    });
    QWebEngineSettings* pageSettings = settings();
    // Scripts stay on for the web pages the user reaches; a generated page's own policy keeps
    // them off there, document by document, so no moment between two pages can let one run.
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    pageSettings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, true);
    scripts().insert(FrameLinksScript());
    // The first page the window shows is a generated one: its colour is there from the first
    // frame, before any page arrived.
    FollowGeneratedLook(true);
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
    // Pages that no entry of the history can show again are let go.
    QSet<QUrl> kept;
    for (const QWebEngineHistoryItem& entry : history()->items())
        kept.insert(entry.url());
    pages_->KeepOnly(kept);
    const QUrl base(ToQString(baseAddress), QUrl::StrictMode);
    const bool hasBase = base.isValid() && OpensInside(base) && !base.host().isEmpty();
    const std::string head = GeneratedPageHead(hasBase ? ToUtf8(base.toString(QUrl::FullyEncoded)) : "");
    QByteArray page = QByteArray::fromStdString(head);
    page.append(pageUtf8.data(), static_cast<qsizetype>(pageUtf8.size()));
    // The look goes on before the load starts; acceptNavigationRequest keeps it for the load.
    FollowGeneratedLook(true);
    load(pages_->Add(page));
}

bool TDescripPage::OpensInside(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool TDescripPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    const QString scheme = url.scheme().toLower();
    if (!isMainFrame) {
        if (IsGeneratedPageUrl(this->url()))
            return false; // a generated page loads no frames
        // Frames of a followed page follow the rules of that page.
        if (OpensInside(url) || scheme == QLatin1String("data") || scheme == QLatin1String("about") ||
            scheme == QLatin1String("blob"))
            return true;
    } else if (IsGeneratedPageUrl(url)) {
        // Only the window itself shows a generated page: its own load and its history.
        if (!IsWindowNavigation(type))
            return false;
        FollowGeneratedLook(true);
        navigating_ = false; // a generated page is never redirected
        return true;
    } else if (OpensInside(url)) {
        // A generated page does not navigate by itself (a meta refresh), and its links lead
        // only to public addresses. A redirect while a web page the page's link led to is on
        // its way is that page's own; the request rules still refuse a refresh that arrives
        // just then.
        const bool byUser = IsWindowNavigation(type) || type == NavigationTypeLinkClicked ||
                            type == NavigationTypeFormSubmitted;
        if (IsGeneratedPageUrl(this->url()) && (!(byUser || navigating_) || !IsPublicWebAddress(url)))
            return false;
        FollowGeneratedLook(false);
        navigating_ = true;
        return true;
    }
    // Any other scheme leaves the window, and only through the program's own opener: a
    // navigation the engine accepted would be handed to the desktop unchecked.
    if (type == NavigationTypeLinkClicked && openAddress_)
        openAddress_(ToUtf8(url.toString(QUrl::FullyEncoded)));
    return false;
}

void TDescripPage::FollowGeneratedLook(bool generated) {
    QWebEngineSettings* pageSettings = settings();
    if (generated) {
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
