// quillfox-news-service: a local stand-in for the Orbis News feed service on 127.0.0.1.
//
//   quillfox-news-service [--port N] [--data FILE]
//
// Port 0 (the default) takes a free port. The chosen port is the first line on standard output.
// The service answers GET /news?edition=E&topic=T&q=SEARCH&output=rss until SIGINT or SIGTERM.

#include "news_service.h"

#include <httplib.h>

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

int Usage(int status) {
    (status == 0 ? std::cout : std::cerr) << "usage: quillfox-news-service [--port N] [--data FILE]\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string dataPath = QUILLFOX_SAMPLE_NEWS;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
            return Usage(0);
        if (i + 1 >= argc)
            return Usage(2);
        const std::string value = argv[++i];
        if (option == "--port") {
            try {
                std::size_t used = 0;
                port = std::stoi(value, &used);
                if (used != value.size() || port < 0 || port > 65535)
                    throw std::out_of_range(value);
            } catch (const std::exception&) {
                std::cerr << "quillfox-news-service: bad port '" << value << "'\n";
                return 2;
            }
        } else if (option == "--data") {
            dataPath = value;
        } else {
            return Usage(2);
        }
    }

    std::vector<quillfox::news::TSampleItem> items;
    std::string error;
    if (!quillfox::news::LoadSampleNews(dataPath, items, error)) {
        std::cerr << "quillfox-news-service: " << error << "\n";
        return 1;
    }

    // SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    server.Get("/news", [&items](const httplib::Request& request, httplib::Response& response) {
        const std::string feed =
            quillfox::news::BuildSampleFeed(items, request.get_param_value("edition"),
                                            request.get_param_value("topic"), request.get_param_value("q"));
        if (feed.empty()) {
            response.status = 400;
            response.set_content("unknown edition or topic\n", "text/plain");
            return;
        }
        response.set_content(feed, "application/rss+xml; charset=UTF-8");
    });

    const int bound = port == 0 ? server.bind_to_any_port("127.0.0.1")
                                : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        std::cerr << "quillfox-news-service: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << bound << std::endl;

    std::thread stopper([&server, signals] {
        int received = 0;
        sigwait(&signals, &received);
        server.stop();
    });
    server.listen_after_bind();
    // The server also ends when listening fails; wake the stopper in that case. The signal is
    // blocked and taken by the stopper's sigwait: it wakes the thread, it does not end it.
    pthread_kill(stopper.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    stopper.join();
    return 0;
}
