// Shows one item page, either in the program's description window or in a bare QWebEngineView,
// waits until the page is complete and has settled, and prints the resident memory of this
// process and of the engine's helper processes it started, in KiB:
//   viewer_memory_bench program|bare
//   -> "<mode> self <KiB> helpers <KiB>"
#include "rss/rss_records.h"
#include "settings/settings_store.h"
#include "viewer/descrip_form.h"
#include "viewer/generated_pages.h"
#include "viewer/item_page.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The resident set size of a process in KiB (VmRSS), 0 when it cannot be read.
long ResidentKiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long ParentOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    long parent = -1;
    rest >> state >> parent;
    return parent;
}

// The resident memory of every descendant of this process.
long HelpersKiB() {
    std::vector<long> family{static_cast<long>(::getpid())};
    long total = 0;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const long pid = std::stol(name);
            if (std::find(family.begin(), family.end(), pid) != family.end())
                continue;
            if (std::find(family.begin(), family.end(), ParentOf(name)) == family.end())
                continue;
            family.push_back(pid);
            total += ResidentKiB(name);
            grew = true;
        }
    }
    return total;
}

const quillfox::TRssItem SampleItem{
    "Rain returns to the plain",
    "<p>After a dry month, <b>rain</b> is expected across the plain on Tuesday.</p>",
    "https://orbis.example/news/rain", "Tue, 15 Dec 2026 03:00:00 GMT", "Weather"};

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "program" && mode != "bare") {
        std::fprintf(stderr, "usage: viewer_memory_bench program|bare\n");
        return 2;
    }
    if (mode == "program")
        quillfox::PrepareWebEngine(); // as the program does before its first description window
    QApplication application(argc, argv);
    QEventLoop settled;
    QTimer::singleShot(60000, &settled, [&] { settled.exit(1); });
    const auto settleAfterLoad = [&](bool) { QTimer::singleShot(3000, &settled, [&] { settled.exit(0); }); };

    // No file: the settings' defaults, the window at the screen's corner.
    quillfox::TSettingsStore settings{std::string()};
    settings.Change([](quillfox::TSettings& value) {
        value.WindowPositions.DescrX = 0;
        value.WindowPositions.DescrY = 0;
    });
    const quillfox::TWindowPositions& positions = settings.Value().WindowPositions;
    QPointer<quillfox::TDescripForm> form;
    QWebEngineView* bare = nullptr;
    if (mode == "program") {
        quillfox::TDescripForm* shown = quillfox::OpenDescripForm(form, settings, nullptr);
        quillfox::ShowRssItem(*shown, SampleItem, "en", "");
        QObject::connect(shown, &quillfox::TDescripForm::LoadFinished, &settled, settleAfterLoad);
    } else {
        bare = new QWebEngineView();
        bare->setGeometry(positions.DescrX, positions.DescrY, positions.DescrW, positions.DescrH);
        bare->show();
        QObject::connect(bare, &QWebEngineView::loadFinished, &settled, settleAfterLoad);
        bare->setHtml(QString::fromStdString(quillfox::BuildItemPage(
            SampleItem.Title, SampleItem.Description, SampleItem.Link, SampleItem.PubDate, "en")));
    }
    if (settled.exec() != 0) {
        std::fprintf(stderr, "the page did not finish\n");
        return 1;
    }
    std::printf("%s self %ld helpers %ld\n", mode.c_str(), ResidentKiB("self"), HelpersKiB());
    std::fflush(stdout);
    delete form.data();
    delete bare;
    return 0;
}
