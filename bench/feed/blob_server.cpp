// A loopback server for the download benchmark: GET /blob?size=N answers N bytes with a
// Content-Length, written from one reused buffer so the server itself copies nothing.
//
//   feed_blob_server        prints the chosen port, serves until stdin closes or a signal.

#include <httplib.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <thread>

int main() {
    static const std::string piece(1 << 20, 'x');
    httplib::Server server;
    server.Get("/blob", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t size =
            std::stoull(request.get_param_value("size").empty() ? "1024" : request.get_param_value("size"));
        response.set_content_provider(size, "application/octet-stream",
                                      [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          (void)offset;
                                          sink.write(piece.data(), std::min(length, piece.size()));
                                          return true;
                                      });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::cout << port << std::endl;
    // Ends when the starter closes our standard input.
    std::thread watcher([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        server.stop();
    });
    server.listen_after_bind();
    watcher.join();
    return 0;
}
