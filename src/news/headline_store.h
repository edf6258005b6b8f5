#pragma once

#include "common/outcome.h"
#include "news/stored_list_rules.h"
#include "rss/rss_records.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillfox {

class SqliteConnection;
class SqliteFailure;

// Times the store keeps, to the second.
using StoreTime = std::chrono::sys_seconds;

// The file of the store in its folder.
inline constexpr const char* kHeadlineStoreFileName = "headlines.sqlite";

// A stored list as the last successful download left it.
struct TStoredList {
    TRssHead Head; // the channel's Title, Link and Language; nothing else is kept
    RssItemList Items;
    StoreTime Fetched;
};

// What storing a list found.
struct TListChange {
    bool Stored = false;      // false: the list could not be written, and the old one stays
    bool HadPrevious = false; // a list of the same key was stored before
    // Indexes (into the list given) of the items that are new since the previous list of the
    // key: stored now, not in that list and not read; with no previous list, none. An item
    // whose key appears twice counts once.
    std::vector<std::size_t> NewItems;
};

// The headlines the program keeps between runs, in an SQLite database: the last successful
// list of each (edition, topic, search) with its time, and the read marks of items (see
// HeadlineKey). One instance of the program writes it; every call runs on the caller's thread
// and returns when its write is committed, so a process killed in a write loses that write at
// most. Its operations never throw: a failed write leaves the database as it was and says so
// in its result.
class HeadlineStore {
public:
    // Opens the store in `folder` (made with mode 0700 where missing, and held to 0700), in the
    // file kHeadlineStoreFileName (mode 0600), bringing an older schema up to date. A file that
    // cannot be opened or is damaged is renamed aside ("headlines.sqlite.damaged-YYYYMMDD-HHMMSS",
    // in local time) and a new one is started; when no file can be used at all (the folder
    // cannot be written, a newer version's schema, which is left as it is), the store lives
    // in memory for this run. Either way TakeNotice says so, once.
    static HeadlineStore Open(const std::string& folder);

    HeadlineStore(HeadlineStore&&) noexcept;
    HeadlineStore& operator=(HeadlineStore&&) noexcept;
    ~HeadlineStore();

    // The file in use; empty while the store lives in memory.
    const std::string& Path() const { return path_; }

    // A failure the user should hear of once (a damaged file set aside, a store kept in
    // memory), handed out by the first call after it happened; success afterwards and when
    // there is nothing to tell.
    TOutcome TakeNotice();

    // Keeps `items` (of the channel `head`) as the last list of `key`, fetched at `now`,
    // replacing the previous one, and tells which items are new. Limits: see ItemsToStore; the
    // oldest lists of other keys go when all together exceed kMaxStoredBytes.
    TListChange StoreList(const TListKey& key, const TRssHead& head, const RssItemList& items, StoreTime now);

    // The last list of `key`; none when there is none or it cannot be read.
    std::optional<TStoredList> LoadList(const TListKey& key);

    // Marks an item read at `now`; false when it has no key or the write failed.
    bool MarkRead(const TRssItem& item, StoreTime now);

    // For each item of `items`, whether it is read. All false when the store cannot be read.
    std::vector<bool> ReadMarks(const RssItemList& items);

    // The number of items of `items` that are not read.
    std::size_t CountUnread(const RssItemList& items);

private:
    explicit HeadlineStore(std::string path);

    // Opens the file and brings its schema up to date; sets the notice and falls back as Open
    // describes.
    void Connect();
    // Opens the store in memory for this run, with a notice that says why.
    void KeepInMemory(const std::string& reason);
    // After a failed operation: a damaged file is set aside and started anew, with a notice.
    void Failed(const SqliteFailure& failure);

    std::string path_;
    std::unique_ptr<SqliteConnection> connection_;
    TOutcome notice_;
};

} // namespace quillfox
