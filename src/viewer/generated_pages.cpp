/*
 * Keeps generated HTML in memory and serves it to the web engine under a scheme of its own, while
 * a request filter limits what that HTML may load or open. Add stores a page and returns its
 * address, the engine brings that address back to requestStarted, and KeepOnly drops pages no
 * longer wanted. The scheme has to be registered before the engine starts, so PrepareWebEngine
 * comes first.
 */
#include "viewer/generated_pages.h"

#include "viewer/generated_page_rules.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quillfox {

namespace {

const QString GeneratedHost = QStringLiteral("generated");

// The engine's check of the address space a request connects to, for requests from pages with
// no address of their own.
constexpr char PrivateNetworkFeature[] = "BlockInsecurePrivateNetworkRequestsFromUnknown";

} // namespace

bool IsPublicWebAddress(const QUrl& url) {
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           IsPublicHost(url.host(QUrl::FullyEncoded).toStdString());
}

bool IsGeneratedPageUrl(const QUrl& url) { return url.scheme() == QLatin1String(GeneratedPageScheme); }

void RegisterGeneratedPageScheme() {
    if (!QWebEngineUrlScheme::schemeByName(GeneratedPageScheme).name().isEmpty())
        return;
    // No flags: not secure, not local, no CORS, and its pages' content security policy holds.
    QWebEngineUrlScheme scheme(GeneratedPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void PrepareWebEngine() {
    RegisterGeneratedPageScheme();
    const char* const variable = "QTWEBENGINE_CHROMIUM_FLAGS";
    // Extends the variable instead of replacing it: "--enable-features=A" keeps A and gains the
    // new name after a comma, and a second call changes nothing.
    qputenv(variable, QByteArray::fromStdString(
                          WithEnabledFeature(qgetenv(variable).toStdString(), PrivateNetworkFeature)));
}

QUrl TGeneratedPages::Add(const QByteArray& page) {
    QUrl url;
    url.setScheme(QString::fromLatin1(GeneratedPageScheme));
    url.setHost(GeneratedHost);
    // The counter rises before use and never goes back, so the first page is /1 and an address
    // dropped by KeepOnly is not given to another page.
    url.setPath(QLatin1Char('/') + QString::number(++next_));
    pages_.insert(url, page);
    return url;
}

void TGeneratedPages::KeepOnly(const QSet<QUrl>& kept) {
    for (auto page = pages_.begin(); page != pages_.end();) {
        if (kept.contains(page.key()))
            ++page;
        else
            page = pages_.erase(page);
    }
}

void TGeneratedPages::requestStarted(QWebEngineUrlRequestJob* job) {
    const auto page = pages_.constFind(job->requestUrl());
    if (page == pages_.constEnd()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the buffer, which must outlive this call because the engine reads it after
    // reply returns.
    auto* body = new QBuffer(job);
    body->setData(*page);
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
}

void TPageRequestRules::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!Allowed(info))
        info.block(true);
}

bool TPageRequestRules::Allowed(const QWebEngineUrlRequestInfo& info) {
    const QUrl& url = info.requestUrl();
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    const QWebEngineUrlRequestInfo::NavigationType type = info.navigationType();
    const bool byWindow = type == QWebEngineUrlRequestInfo::NavigationTypeTyped ||
                          type == QWebEngineUrlRequestInfo::NavigationTypeBackForward ||
                          type == QWebEngineUrlRequestInfo::NavigationTypeReload;
    // The initiator test stops a generated page from opening itself or another one, even with a
    // navigation type that counts as the window's.
    if (IsGeneratedPageUrl(url))
        return mainFrame && byWindow && !IsGeneratedPageUrl(info.initiator());
    // A subresource also counts as generated when only its first-party address is; a main-frame
    // request is judged by its initiator alone.
    const bool fromGenerated =
        IsGeneratedPageUrl(info.initiator()) || (!mainFrame && IsGeneratedPageUrl(info.firstPartyUrl()));
    if (!fromGenerated)
        return true;
    if (mainFrame) {
        const bool byUser = byWindow || type == QWebEngineUrlRequestInfo::NavigationTypeLink ||
                            type == QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted;
        return byUser && IsPublicWebAddress(url);
    }
    return url.scheme() == QLatin1String("data") || IsPublicWebAddress(url);
}

} // namespace quillfox
