#pragma once

#include "feed/proxy.h"

#include <QNetworkProxy>

class QAuthenticator;
class QString;

namespace quillfox {

// The application proxy that the web engine of the description window uses for `proxy`:
// Address and Port when Enabled (and an address is set), otherwise no proxy at all, whatever
// the environment or the desktop say. Credentials never travel in it; see
// AnswerProxyAuthentication.
QNetworkProxy EngineProxyFor(const TProxy& proxy);

// Makes the engine follow `proxy`. Call it before the first page is shown and again whenever
// the proxy settings change; the engine picks the change up for its next request.
void ApplyEngineProxy(const TProxy& proxy);

// Answers a proxy's request for credentials from `proxy`: only when Authenticate is set and the
// asking proxy is the configured one. Returns whether credentials were given; an unanswered
// request ends the load with the proxy's refusal.
bool AnswerProxyAuthentication(const TProxy& proxy, const QString& proxyHost, QAuthenticator* authenticator);

} // namespace quillfox
