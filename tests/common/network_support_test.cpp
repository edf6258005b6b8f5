/*
 * Runs an HTTP server and tinyproxy on the loopback address and fetches one page from them with
 * httplib clients. The handler is registered before Start, and the clients are built afterwards
 * from the ports the fixtures report. Each answer is asserted before it is read, since httplib
 * gives an empty result when no response came.
 */
#include "support/http_test_server.h"
#include "support/tinyproxy.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace quillfox::test {
namespace {

// The network fixtures themselves: the server answers, and tinyproxy forwards to it.
TEST(NetworkTestSupport, ServerAnswersDirectlyAndThroughTinyproxy) {
    HttpTestServer server;
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello", "text/plain");
    });
    server.Start();

    httplib::Client direct("127.0.0.1", server.port());
    auto answer = direct.Get("/hello");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hello");

    Tinyproxy proxy;
    httplib::Client viaProxy("127.0.0.1", server.port());
    // The direct fetch has already succeeded, so a failure from here on points at the proxy and
    // not at the server.
    viaProxy.set_proxy("127.0.0.1", proxy.port());
    answer = viaProxy.Get("/hello");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hello");
}

TEST(NetworkTestSupport, TinyproxyWithCredentialsRefusesAnonymousRequests) {
    HttpTestServer server;
    server.server().Get("/hello", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("hello", "text/plain");
    });
    server.Start();
    Tinyproxy proxy("reader", "s3cret");

    httplib::Client anonymous("127.0.0.1", server.port());
    anonymous.set_proxy("127.0.0.1", proxy.port());
    auto answer = anonymous.Get("/hello");
    ASSERT_TRUE(answer);
    // 407 is the proxy's own refusal. It still arrives as a complete HTTP response, so the answer
    // itself is present.
    EXPECT_EQ(answer->status, 407);

    httplib::Client known("127.0.0.1", server.port());
    known.set_proxy("127.0.0.1", proxy.port());
    // The refused and the accepted request differ only in these credentials.
    known.set_proxy_basic_auth("reader", "s3cret");
    answer = known.Get("/hello");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "hello");
}

} // namespace
} // namespace quillfox::test
