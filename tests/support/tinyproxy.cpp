/*
 * Gives a test a live tinyproxy as a child process, configured wholly from a temporary folder. The
 * constructor picks a port, writes the config there, forks and then polls the port until something
 * answers; the destructor signals the child and reaps it. Log() reads the file that the config
 * names, so config, log and pid file share the folder's lifetime.
 */
#include "support/tinyproxy.h"

#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace quillfox::test {

namespace {

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

Tinyproxy::Tinyproxy(const std::string& user, const std::string& password) {
    port_ = ClosedLoopbackPort();
    {
        // The block ends before the fork, so the file is flushed and closed by the time tinyproxy
        // reads it.
        std::ofstream config(folder_.str() + "/tinyproxy.conf");
        config << "Port " << port_ << "\n"
               << "Listen 127.0.0.1\n"
               << "Timeout 30\n"
               << "MaxClients 20\n"
               << "LogFile \"" << folder_.str() << "/tinyproxy.log\"\n"
               << "LogLevel Connect\n"
               << "PidFile \"" << folder_.str() << "/tinyproxy.pid\"\n"
               << "Allow 127.0.0.1\n"
               << "DisableViaHeader Yes\n";
        if (!user.empty())
            config << "BasicAuth " << user << " " << password << "\n";
    }
    pid_ = ::fork();
    // With -d tinyproxy stays in the foreground, so pid_ is the proxy itself and the destructor's
    // SIGTERM reaches it.
    if (pid_ == 0) {
        const std::string configPath = folder_.str() + "/tinyproxy.conf";
        ::execlp("tinyproxy", "tinyproxy", "-d", "-c", configPath.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Up to 500 tries with 10 ms between them: about five seconds for tinyproxy to begin
    // listening.
    for (int i = 0; i < 500 && !Accepts(port_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Accepts(port_)) {
        std::cerr << "tinyproxy did not start on port " << port_ << "\n";
        std::abort();
    }
}

Tinyproxy::~Tinyproxy() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string Tinyproxy::Log() const {
    std::ifstream log(folder_.str() + "/tinyproxy.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

} // namespace quillfox::test
