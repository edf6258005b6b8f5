#include "viewer/engine_proxy.h"

#include "common/qt_text.h"

#include <QAuthenticator>
#include <QNetworkProxyFactory>

#include <charconv>

namespace quillfox {

namespace {

// The port text as a number; an unreadable port falls back to 1080, the port libcurl assumes
// for feed requests, so that feeds and pages go to the same place.
quint16 ProxyPort(const std::string& text) {
    unsigned port = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto parsed = std::from_chars(first, last, port);
    if (parsed.ec == std::errc() && parsed.ptr == last && port > 0 && port <= 65535)
        return static_cast<quint16>(port);
    return 1080;
}

} // namespace

QNetworkProxy EngineProxyFor(const TProxy& proxy) {
    if (!proxy.Enabled || proxy.Address.empty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(QNetworkProxy::HttpProxy, ToQString(proxy.Address), ProxyPort(proxy.Port));
}

void ApplyEngineProxy(const TProxy& proxy) {
    // The engine takes the system's configuration (and with it the environment's http_proxy)
    // only while the application proxy is the default one; an explicit NoProxy means direct.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(EngineProxyFor(proxy));
}

bool AnswerProxyAuthentication(const TProxy& proxy, const QString& proxyHost, QAuthenticator* authenticator) {
    if (authenticator == nullptr)
        return false;
    if (!proxy.Enabled || !proxy.Authenticate ||
        proxyHost.compare(ToQString(proxy.Address), Qt::CaseInsensitive) != 0) {
        // A null authenticator refuses; one left as it came would send empty credentials.
        *authenticator = QAuthenticator();
        return false;
    }
    authenticator->setUser(ToQString(proxy.Username));
    authenticator->setPassword(ToQString(proxy.Password.View()));
    return true;
}

} // namespace quillfox
