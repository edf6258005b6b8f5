/*
 * Asks libproxy which proxy applies to a probe address and reduces the first answer to a host and
 * a port. DetectSystemProxy makes the query, and ProxyFromAnswer takes the answer apart with
 * libcurl's URL parser.
 */
#include "feed/system_proxy.h"

#include "common/ascii_text.h"
#include "common/program_texts.h"
#include "feed/curl_handle.h"

#include <proxy.h>

#include <memory>

namespace quillfox {

namespace {

struct FactoryDeleter {
    void operator()(pxProxyFactory* factory) const { px_proxy_factory_free(factory); }
};
struct AnswersDeleter {
    void operator()(char** answers) const { px_proxy_factory_free_proxies(answers); }
};
} // namespace

TDetectedProxy ProxyFromAnswer(std::string_view answer) {
    if (answer.empty() || answer.starts_with("direct://"))
        return {};
    const CurlUrlHandle url(curl_url());
    if (!url)
        return {};
    // Environment variables may name the proxy without a scheme ("gate:81").
    std::string text(answer);
    if (text.find("://") == std::string::npos)
        text.insert(0, "http://");
    // The flag lets the parser accept schemes libcurl does not support, so the scheme test below
    // decides about them.
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return {};
    if (AsciiLowerCase(CurlUrlPart(url.get(), CURLUPART_SCHEME)) != "http")
        return {};
    TDetectedProxy proxy;
    proxy.Host = AsciiLowerCase(CurlUrlPart(url.get(), CURLUPART_HOST));
    // An answer without a port yields the scheme's default here, 80 for http.
    proxy.Port = CurlUrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (proxy.Host.empty() || proxy.Port.empty())
        return {};
    return proxy;
}

TDetectedProxy DetectSystemProxy(std::string_view protocol) {
    const std::string scheme = AsciiLowerCase(std::string(protocol));
    std::string probe = FeedBaseUrl();
    // The 3 covers "://": for "http" seven characters are compared, so an https address does not
    // match.
    if (AsciiLowerCase(probe.substr(0, scheme.size() + 3)) != scheme + "://")
        probe = scheme + "://news.orbis.example/";
    const std::unique_ptr<pxProxyFactory, FactoryDeleter> factory(px_proxy_factory_new());
    if (!factory)
        return {};
    const std::unique_ptr<char*, AnswersDeleter> answers(
        px_proxy_factory_get_proxies(factory.get(), probe.c_str()));
    // The list ends with a null pointer, so a null first entry means it is empty.
    if (!answers || answers.get()[0] == nullptr)
        return {};
    return ProxyFromAnswer(answers.get()[0]);
}

} // namespace quillfox
