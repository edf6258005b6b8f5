// Writes to the headline store in a loop until it is killed: a list of twenty items of
// generation N for topic N % 3, then a read mark for the link "read-N". After each committed write it
// prints one line ("list N", "read N") in one write, so the test knows what was committed.
#include "news/headline_store.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::exit(3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    quillfox::HeadlineStore store = quillfox::HeadlineStore::Open(argv[1]);
    if (!store.TakeNotice().Ok)
        return 1;
    quillfox::TRssHead head;
    head.Title = "World";
    for (long generation = std::atol(argv[2]);; ++generation) {
        const std::string n = std::to_string(generation);
        quillfox::RssItemList items;
        for (int i = 0; i < 20; ++i) {
            quillfox::TRssItem item = items.NewItem();
            item.Link = n + "-" + std::to_string(i);
            item.Title = "Generation " + n;
            item.Description = std::string(2000, 'd');
            items.push_back(std::move(item));
        }
        const quillfox::StoreTime now{std::chrono::seconds(generation)};
        if (!store.StoreList({29, static_cast<int>(generation % 3), ""}, head, items, now).Stored)
            return 1;
        Say("list " + n);
        quillfox::TRssItem read;
        read.Link = "read-" + n;
        if (!store.MarkRead(read, now))
            return 1;
        Say("read " + n);
    }
}
