// The whole feed reading chain (repair, parse, read, headline captions) against libxml2 alone
// parsing the same repaired bytes with xmlReadMemory, on every feed file of a folder.
//
// usage: rss_bench [benchmark flags] FEED_FOLDER

#include "rss/rss_check.h"
#include "rss/rss_reader.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace {

using quillfox::FeedReading;

// The feed the running benchmarks look at; loaded once per file, not timed.
struct LoadedFeed {
    std::filesystem::path path;
    std::string body;
    std::string repaired;
};

LoadedFeed& Feed(const std::filesystem::path& path) {
    static LoadedFeed feed;
    if (feed.path != path) {
        feed = {};
        std::ifstream file(path, std::ios::binary);
        feed.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        std::vector<std::string> lines;
        quillfox::RepairRssStream(std::string_view(feed.body), lines);
        feed.repaired = quillfox::JoinRepairedLines(lines);
        feed.path = path;
    }
    return feed;
}

// A feed is read once per download, so every iteration starts, like the first, with the
// memory of the previous one given back to the system; otherwise a small feed would run on a
// warm heap and a large one would not, and the two would not compare.
void GiveMemoryBack() { malloc_trim(0); }

void Chain(benchmark::State& state, const std::filesystem::path& path) {
    const LoadedFeed& feed = Feed(path);
    std::size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GiveMemoryBack();
        std::string body = feed.body;
        state.ResumeTiming();
        const FeedReading reading = quillfox::ReadFeed(std::move(body));
        if (reading.stage != quillfox::FeedStage::Ok)
            state.SkipWithError(reading.outcome.Message.c_str());
        rows = reading.list.rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed.body.size()));
}

void BareParse(benchmark::State& state, const std::filesystem::path& path) {
    const LoadedFeed& feed = Feed(path);
    for (auto _ : state) {
        state.PauseTiming();
        GiveMemoryBack();
        state.ResumeTiming();
        xmlDocPtr doc = xmlReadMemory(feed.repaired.data(), static_cast<int>(feed.repaired.size()), nullptr,
                                      nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (doc == nullptr)
            state.SkipWithError("xmlReadMemory failed");
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * feed.body.size()));
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: rss_bench [benchmark flags] FEED_FOLDER\n";
        return 2;
    }
    std::vector<std::filesystem::path> feeds;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            feeds.push_back(entry.path());
    }
    std::sort(feeds.begin(), feeds.end());
    for (const auto& path : feeds) {
        const std::string name = path.stem().string();
        // The fastest repetition is the one least disturbed by other work on a shared machine.
        const auto fastest = [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        };
        benchmark::RegisterBenchmark(("Chain/" + name).c_str(), Chain, path)
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min", fastest);
        benchmark::RegisterBenchmark(("BareParse/" + name).c_str(), BareParse, path)
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("min", fastest);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
