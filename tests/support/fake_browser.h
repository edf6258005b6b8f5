#pragma once

// A fake web browser for tests: a script that records the arguments of every start (one record
// per start, arguments NUL-separated, written with one write, so that starts running side by
// side never mix their records) and a desktop entry that runs it, registered in an
// XdgHome as the default for web pages and for http, https and mailto addresses. The entry runs
// the script from a folder whose name holds a blank, with the address as an argument of its own
// (an entry that puts it inside quotes would be refused). GIO keeps
// what it learnt of the desktop entries for the whole process, so a test binary makes one home
// and one fake browser for all its tests.

#include "config/desktop_entry.h"
#include "support/xdg_home.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quillfox::test {

class FakeBrowser {
public:
    explicit FakeBrowser(const XdgHome& home) : folder_(home.home() / "fake browser") {
        namespace fs = std::filesystem;
        fs::create_directories(folder_);
        const fs::path script = folder_ / "record-arguments";
        // One printf makes the whole record: the shell writes it in one write (its buffer holds
        // 8 KiB, far more than the addresses of the tests), and a write to a file opened for
        // appending lands whole at its end.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "format=; for argument; do format=\"$format%s\\\\0\"; done\n"
                                 "printf \"$format\\\\n\" \"$@\" >> \"$(dirname \"$0\")/starts\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const fs::path applications = home.dataHome() / "applications";
        fs::create_directories(applications);
        std::ofstream(applications / "fake-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Fake Browser\nExec="
            << EscapeDesktopValue(QuoteExecArgument(script.string()) + " %u") << "\n"
            << "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n";
        std::ofstream(home.configHome() / "mimeapps.list")
            << "[Default "
               "Applications]\ntext/html=fake-browser.desktop\nx-scheme-handler/http=fake-browser.desktop\n"
               "x-scheme-handler/https=fake-browser.desktop\nx-scheme-handler/mailto=fake-browser.desktop\n";
    }

    // Forgets the starts recorded so far.
    void Clear() const { std::filesystem::remove(folder_ / "starts"); }

    // The addresses the browser was started with so far, in order (its first argument each).
    std::vector<std::string> Opened() const {
        std::vector<std::string> opened;
        std::ifstream in(folder_ / "starts", std::ios::binary);
        for (std::string record; std::getline(in, record);) {
            const auto end = record.find('\0');
            opened.push_back(record.substr(0, end));
        }
        return opened;
    }

    // Waits (up to twenty seconds: a busy machine starts programs slowly) until the browser has
    // been started `count` times.
    std::vector<std::string> WaitForOpened(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto opened = Opened();
        while (opened.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            opened = Opened();
        }
        return opened;
    }

private:
    std::filesystem::path folder_;
};

} // namespace quillfox::test
