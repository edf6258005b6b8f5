#include "viewer/engine_proxy.h"

#include <QAuthenticator>
#include <QNetworkProxyFactory>

#include <gtest/gtest.h>

namespace quillfox {
namespace {

TEST(EngineProxy, FollowsTheSettingsAndIgnoresTheEnvironmentWhenDisabled) {
    const struct {
        TProxy proxy;
        QNetworkProxy::ProxyType type;
        const char* host;
        quint16 port;
    } cases[] = {
        {{false, true, "gate.example", "81", false, "", ""}, QNetworkProxy::HttpProxy, "gate.example", 81},
        {{false, true, "gate.example", "x1", false, "", ""}, QNetworkProxy::HttpProxy, "gate.example", 1080},
        {{false, false, "gate.example", "81", false, "", ""}, QNetworkProxy::NoProxy, "", 0},
        {{false, true, "", "81", false, "", ""}, QNetworkProxy::NoProxy, "", 0},
    };
    for (const auto& c : cases) {
        const QNetworkProxy engineProxy = EngineProxyFor(c.proxy);
        EXPECT_EQ(engineProxy.type(), c.type) << c.proxy.Address << ":" << c.proxy.Port;
        EXPECT_EQ(engineProxy.hostName().toStdString(), c.host);
        EXPECT_EQ(engineProxy.port(), c.port);
        // Credentials travel only in answers to the proxy's own request.
        EXPECT_TRUE(engineProxy.user().isEmpty());
        EXPECT_TRUE(engineProxy.password().isEmpty());
    }

    ::setenv("http_proxy", "http://env.example:3128", 1);
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    ApplyEngineProxy(TProxy{});
    EXPECT_FALSE(QNetworkProxyFactory::usesSystemConfiguration());
    EXPECT_EQ(QNetworkProxy::applicationProxy().type(), QNetworkProxy::NoProxy);
    ::unsetenv("http_proxy");
}

TEST(EngineProxy, CredentialsOnlyWhenAuthenticateIsSetAndOnlyForTheConfiguredProxy) {
    const TProxy withCredentials{false, true, "Gate.example", "81", true, "reader", "s3cret"};
    QAuthenticator answer;
    answer.setRealm("proxy");
    EXPECT_TRUE(AnswerProxyAuthentication(withCredentials, "gate.example", &answer));
    EXPECT_EQ(answer.user(), "reader");
    EXPECT_EQ(answer.password(), "s3cret");

    QAuthenticator other;
    other.setRealm("proxy");
    EXPECT_FALSE(AnswerProxyAuthentication(withCredentials, "elsewhere.example", &other));
    EXPECT_TRUE(other.isNull());

    TProxy noAuthenticate = withCredentials;
    noAuthenticate.Authenticate = false;
    QAuthenticator refused;
    refused.setRealm("proxy");
    EXPECT_FALSE(AnswerProxyAuthentication(noAuthenticate, "gate.example", &refused));
    EXPECT_TRUE(refused.isNull());
}

} // namespace
} // namespace quillfox
