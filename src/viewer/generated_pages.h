#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlSchemeHandler>

namespace quillfox {

// The scheme of the pages the program generates (item and About pages), which the description
// window loads as quillfox-page://generated/<number>. The pages have an origin of their own
// that no web page shares, send no Referer (the engine sends one only from http and https
// pages) and ask for no favicon.
inline constexpr char GeneratedPageScheme[] = "quillfox-page";

// Whether `url` is a generated page's address.
bool IsGeneratedPageUrl(const QUrl& url);

// Whether a generated page may reach `url`: an http or https address whose host IsPublicHost
// allows.
bool IsPublicWebAddress(const QUrl& url);

// Registers the generated pages' scheme with the web engine, once; it must come before the
// engine starts (the first profile or page), and PrepareWebEngine does it.
void RegisterGeneratedPageScheme();

// What the web engine needs before it starts; call it before the QApplication exists (the
// program's entry and the tests do). It registers the generated pages' scheme and turns on the
// engine's own check of the address a request connects to: a request from a page with no
// network address of its own (a generated page) to a loopback or private address is refused
// at connect time, whatever name led there. The check is a feature of the engine, switched on
// through QTWEBENGINE_CHROMIUM_FLAGS, whose other contents are kept.
void PrepareWebEngine();

// The generated pages of one description window, served to its engine from memory, any size.
// A page stays as long as an entry of the window's history may show it again.
class TGeneratedPages : public QWebEngineUrlSchemeHandler {
    Q_OBJECT

public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Keeps `page` (UTF-8) and gives the address that shows it.
    QUrl Add(const QByteArray& page);
    // Forgets every page whose address is not in `kept`.
    void KeepOnly(const QSet<QUrl>& kept);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QHash<QUrl, QByteArray> pages_;
    quint64 next_ = 0;
};

// Decides every request of a description window's engine. Requests from a generated page (its
// images, stylesheets, media, prefetches, the pages it links to) go only to http and https
// addresses whose host IsPublicHost allows, or stay inside the page (data: addresses); and
// the page may start no navigation by itself (a meta refresh): only a user's link or form,
// the window's own load and its history move it. Generated pages are loaded only by the
// window itself. Requests of the web pages the user reached are left as a browser leaves them.
class TPageRequestRules : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    // Whether `info` may go ahead (interceptRequest blocks it otherwise).
    static bool Allowed(const QWebEngineUrlRequestInfo& info);
};

} // namespace quillfox
