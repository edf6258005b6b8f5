// Downloads one address through HttpCli into memory, as the main window does, and reports the
// size and, with --repeat N, the mean wall time of N downloads inside one running process (the
// process's own start is then not part of the figure). Compared with the curl command in run.sh.
//
//   feed_download_bench [--repeat N] URL

#include "feed/http_cli.h"
#include "feed/http_results.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <iostream>
#include <string>

namespace {

// One download; returns false on failure.
bool Download(quillfox::HttpCli& client, const std::string& url) {
    QEventLoop loop;
    bool ok = false;
    const auto connection =
        QObject::connect(&client, &quillfox::HttpCli::RequestDone, [&](int errCode, int statusCode) {
            const std::string reason = quillfox::RequestFailureReason(errCode, statusCode);
            ok = reason.empty();
            if (!ok)
                std::cerr << reason << "\n";
            loop.quit();
        });
    if (client.Get(url))
        loop.exec();
    QObject::disconnect(connection);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    int repeat = 0;
    std::string url;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--repeat" && i + 1 < argc)
            repeat = std::stoi(argv[++i]);
        else
            url = argument;
    }
    if (url.empty()) {
        std::cerr << "usage: feed_download_bench [--repeat N] URL\n";
        return 2;
    }
    QCoreApplication application(argc, argv);
    quillfox::HttpCli client;
    if (repeat <= 0) {
        if (!Download(client, url))
            return 1;
        std::cout << client.RcvdCount() << " bytes\n";
        return 0;
    }
    if (!Download(client, url)) // warm-up
        return 1;
    std::chrono::duration<double> total{0};
    for (int i = 0; i < repeat; ++i) {
        (void)client.TakeBody(); // each download starts from fresh memory
        const auto start = std::chrono::steady_clock::now();
        if (!Download(client, url))
            return 1;
        total += std::chrono::steady_clock::now() - start;
    }
    std::cout << client.RcvdCount() << " bytes, mean " << total.count() / repeat * 1000 << " ms over "
              << repeat << " downloads\n";
    return 0;
}
