/*
 * Turns command-line options into a downloaded feed body. ParseFetchOptions fills a FetchOptions,
 * from which FetchFeedBody builds the address; the caller obtains the proxy settings separately
 * and passes them in. DownloadFeed runs the signal-driven HttpCli inside a local event loop, so
 * its callers see one blocking call. Its outcome decides whether FetchFeedBody returns the body or
 * writes the failure message.
 */
#include "fetch_download.h"

#include "common/program_texts.h"
#include "feed/feed_url.h"
#include "feed/http_cli.h"
#include "feed/http_results.h"
#include "feed/system_proxy.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <charconv>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace quillfox::cli {

namespace {

// The whole text must be one number inside the table. With a count of 9, "8" is accepted, while
// "9", "-1", "3x", an empty text and a number too large for int give nothing.
std::optional<int> ParseIndex(const std::string& text, int count) {
    int value = 0;
    const char* last = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), last, value);
    if (parsed.ec != std::errc() || parsed.ptr != last || value < 0 || value >= count)
        return std::nullopt;
    return value;
}

} // namespace

// Options are stored as they are read, so an error leaves the earlier ones applied, and of a
// repeated option the last value counts.
std::optional<std::string> ParseFetchOptions(const Arguments& arguments, FetchOptions& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--json") {
            options.Json = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown option at the end is reported as
        // unknown and not as lacking a value.
        if (option != "--edition" && option != "--topic" && option != "--search")
            return "unknown option '" + option + "'";
        if (i + 1 >= arguments.size())
            return "option " + option + " needs a value";
        // The next argument is taken as the value whatever it looks like: "--search --json"
        // searches for "--json".
        const std::string& value = arguments[++i];
        if (option == "--search") {
            options.Search = value;
        } else if (option == "--edition") {
            const auto index = ParseIndex(value, kCountryCount);
            if (!index)
                return "--edition takes a number from 0 to " + std::to_string(kCountryCount - 1);
            options.Edition = *index;
        } else {
            const auto index = ParseIndex(value, kTopicCount);
            if (!index)
                return "--topic takes a number from 0 to " + std::to_string(kTopicCount - 1);
            options.Topic = *index;
        }
    }
    return std::nullopt;
}

TProxy SystemProxySettings() {
    TProxy proxy;
    proxy.Autodetect = true;
    TakeDetectedProxy(proxy, DetectSystemProxy("http"));
    return proxy;
}

TProxy FetchProxySettings() {
    // Without a settings file the settings' defaults apply, and they autodetect.
    return LoadSettings(ProgramSettingsFilePath(), DetectHttpProxy, TScreenSize{}).ProxySettings;
}

TFetchedFeed DownloadFeed(const std::string& url, const TProxy& proxy, std::ostream* progress) {
    // Declared before the client and the loop so that it is destroyed after them. The count and
    // the argument array are static because QCoreApplication keeps referring to them.
    std::unique_ptr<QCoreApplication> ownApplication;
    static int argumentCount = 1;
    static char programName[] = "quillfox-feed";
    static char* arguments[] = {programName, nullptr};
    if (QCoreApplication::instance() == nullptr)
        ownApplication = std::make_unique<QCoreApplication>(argumentCount, arguments);

    TFetchedFeed result;
    HttpCli client;
    client.SetAgent(FeedUserAgent());
    client.SetProxy(proxy);

    QEventLoop loop;
    std::int32_t progressTotal = 1;
    // -1 means nothing has been drawn yet, so a first position of 0 is still shown.
    int shown = -1;
    QObject::connect(&client, &HttpCli::DocBegin,
                     [&](qint64 contentLength) { progressTotal = ProgressTotalFor(contentLength); });
    QObject::connect(&client, &HttpCli::DocData, [&](qint64 received) {
        const std::optional<int> position = ProgressPosition(received, progressTotal);
        if (progress != nullptr && position && *position != shown) {
            shown = *position;
            *progress << "\rdownloading... " << shown << "%" << std::flush;
        }
    });
    QObject::connect(&client, &HttpCli::RequestDone, [&](int errCode, int statusCode) {
        result.Outcome = RequestOutcome(errCode, statusCode);
        loop.quit();
    });
    // The loop is entered only for a request that has started, because RequestDone is what ends
    // it.
    if (!client.Get(url)) {
        result.Outcome = StartFailure();
        return result;
    }
    loop.exec();
    if (progress != nullptr && shown >= 0)
        *progress << "\r\033[K" << std::flush;
    result.Body = client.TakeBody();
    return result;
}

std::optional<std::string> FetchFeedBody(const FetchOptions& options, const TProxy& proxy,
                                         std::ostream& errors) {
    const std::string url = BuildFeedUrl(options.Topic, options.Edition, options.Search);
    TFetchedFeed fetched = DownloadFeed(url, proxy, ::isatty(STDERR_FILENO) == 1 ? &errors : nullptr);
    if (!fetched.Outcome.Ok) {
        errors << fetched.Outcome.Message << std::endl;
        return std::nullopt;
    }
    // Body is a member of a local object, so without the move it would be copied.
    return std::move(fetched.Body);
}

} // namespace quillfox::cli
