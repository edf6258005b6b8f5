/*
 * Keeps fetched headline lists and read marks in an SQLite database, and goes on without the file
 * when it cannot be used. Open makes the folder and calls Connect, which prepares, configures,
 * checks and migrates the file; a damaged one is renamed aside and a second attempt starts anew,
 * and where that does not help an in-memory database takes over. The storing and reading methods
 * share connection_, which may be null, and hand SQLite failures to Failed, which may replace it.
 * What the user should learn waits in notice_ until TakeNotice fetches it.
 */
#include "news/headline_store.h"

#include "common/private_folder.h"
#include "news/sqlite_database.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace quillfox {

namespace {

// Version 1: the lists, their items and the read marks.
void MakeTables(SqliteConnection& connection) {
    // This is the layout of version 1 and has to stay so: a new database goes through AddListSizes
    // next, whose ALTER TABLE would fail if the size column were already here.
    connection.Execute("CREATE TABLE lists ("
                       "  id INTEGER PRIMARY KEY,"
                       "  edition INTEGER NOT NULL,"
                       "  topic INTEGER NOT NULL,"
                       "  search TEXT NOT NULL,"
                       "  fetched INTEGER NOT NULL," // seconds since 1970-01-01 UTC
                       "  channel_title TEXT NOT NULL,"
                       "  channel_link TEXT NOT NULL,"
                       "  channel_language TEXT NOT NULL,"
                       "  UNIQUE (edition, topic, search));"
                       "CREATE TABLE list_items ("
                       "  list_id INTEGER NOT NULL,"
                       "  position INTEGER NOT NULL,"
                       "  item_key TEXT NOT NULL,"
                       "  title TEXT NOT NULL,"
                       "  description TEXT NOT NULL,"
                       "  link TEXT NOT NULL,"
                       "  pub_date TEXT NOT NULL,"
                       "  category TEXT NOT NULL,"
                       "  UNIQUE (list_id, position));"
                       "CREATE TABLE read_marks ("
                       "  item_key TEXT PRIMARY KEY,"
                       "  seen INTEGER NOT NULL" // when last read or last in a stored list
                       ") WITHOUT ROWID;");
}

// The items of a stored list, in order, each with its key.
void ReadItems(SqliteConnection& connection, std::int64_t list, RssItemList& items,
               std::vector<std::string>* keys) {
    // The numbers given to Text below follow the order of these columns, so a column put in the
    // middle shifts them. The keys are optional because LoadList has no use for them.
    SqliteStatement query =
        connection.Prepare("SELECT title, description, link, pub_date, category, item_key "
                           "FROM list_items WHERE list_id = ?1 ORDER BY position");
    query.Bind(1, list);
    while (query.Step()) {
        TRssItem item = items.NewItem();
        item.Title = query.Text(0);
        item.Description = query.Text(1);
        item.Link = query.Text(2);
        item.PubDate = query.Text(3);
        item.Category = query.Text(4);
        items.push_back(std::move(item));
        if (keys != nullptr)
            keys->emplace_back(query.Text(5));
    }
}

// Needs a key for each item, at the same index. The overhead is counted once per list, even for an
// empty one, as StoreList does when it writes a list.
std::size_t ListSize(const RssItemList& items, const std::vector<std::string>& keys) {
    std::size_t size = kStoredListOverhead;
    for (std::size_t i = 0; i < items.size(); ++i)
        size += StoredItemBytes(items[i], keys[i]);
    return size;
}

// Version 2: each list knows its room, which bounds all lists together; items are found by key.
void AddListSizes(SqliteConnection& connection) {
    // SQLite adds a NOT NULL column to an existing table only with a default that is not null; the
    // 0 is replaced by the real size below.
    connection.Execute("ALTER TABLE lists ADD COLUMN size INTEGER NOT NULL DEFAULT 0;"
                       "CREATE INDEX list_items_by_key ON list_items (item_key);");
    // The ids are collected first so that the updates do not change the table while the query is
    // still walking through it.
    std::vector<std::int64_t> lists;
    SqliteStatement query = connection.Prepare("SELECT id FROM lists");
    while (query.Step())
        lists.push_back(query.Integer(0));
    SqliteStatement update = connection.Prepare("UPDATE lists SET size = ?2 WHERE id = ?1");
    for (const std::int64_t list : lists) {
        RssItemList items;
        std::vector<std::string> keys;
        ReadItems(connection, list, items, &keys);
        update.Bind(1, list).Bind(2, static_cast<std::int64_t>(ListSize(items, keys))).Run();
    }
}

// The schema, one step from each version to the next; step 0 makes the tables of an empty
// database. PRAGMA user_version holds the version a database has.
using SchemaStep = void (*)(SqliteConnection&);
// A step's index is the version it starts from: a database at version 1 runs AddListSizes alone,
// an empty one runs both. New steps go at the end, since moving or removing one would change what
// the stored version numbers mean.
constexpr SchemaStep kSchemaSteps[] = {MakeTables, AddListSizes};
constexpr int kSchemaVersion = static_cast<int>(std::size(kSchemaSteps));

// A schema newer than this program knows: the file is left as it is.
struct NewerSchema {};

// Result codes that mean the file itself is not a usable database of ours: it is set aside.
bool IsDamage(int code) {
    // Codes such as SQLITE_BUSY, SQLITE_FULL and SQLITE_IOERR are left out because they do not
    // show that the content is bad; Connect then leaves the file in place and works in memory.
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_CANTOPEN ||
           code == SQLITE_PERM || code == SQLITE_READONLY || code == SQLITE_AUTH || code == SQLITE_FORMAT ||
           code == SQLITE_ERROR;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Makes the database file with mode 0600 when missing, and holds an existing one to 0600;
// SQLite gives its journal files the same mode. Whatever fails here, opening reports.
void PrepareFile(const std::string& path) {
    // Without O_TRUNC an existing database keeps its content. O_NOCTTY keeps a terminal found at
    // this path from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat status {};
    // The mask includes the set-id and sticky bits, so a file of mode 0644 or 04600 is brought to
    // 0600. Something other than a regular file keeps its mode.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    ::close(fd);
}

// lstat does not follow links, so a symbolic link with no target still counts as a taken name.
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A name beside `path` that is free: the path, ".damaged-" and the local time, and a number
// when that is taken too.
std::string DamagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // The format yields 15 characters, as in "20300131-235959", so the buffer has room to spare.
    char stamp[32] = "";
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    // The log's name must be free too, because SetAside renames the log to it and rename replaces
    // an existing file. The first alternative ends in "-2".
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

// Renames the database and its write-ahead log aside and removes its shared-memory index,
// which SQLite makes anew. The new name, or empty when the file could not be renamed.
std::string SetAside(const std::string& path) {
    // The connection must be closed before this is called, as Connect and Failed do; an open one
    // would go on using the renamed file.
    std::string aside = DamagedName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0)
        return {};
    // The log moves along under the matching name because it can hold commits that are not in the
    // main file yet. Left behind, it would lie beside the new database made at the old path.
    for (const char* journal : {"-wal", "-journal"}) {
        if (Exists(path + journal))
            ::rename((path + journal).c_str(), (aside + journal).c_str());
    }
    ::unlink((path + "-shm").c_str());
    return aside;
}

// Settings of every connection: WAL, so that a killed write leaves the last commit whole and
// readers never wait; commits written to the operating system at once and to the disk at each
// checkpoint (the store is written on the window's thread; a power cut can lose the last
// commits, never the file); a short wait for a lock, which only another program can hold; a
// small log.
void Configure(SqliteConnection& connection) {
    // The timeout, in milliseconds, is set first so that the change to WAL below can already wait
    // for a lock.
    sqlite3_busy_timeout(connection.get(), 100);
    connection.QueryText("PRAGMA journal_mode = WAL");
    // At SQLite's default page size of 4096 bytes, 256 pages are 1048576 bytes, so the checkpoint
    // threshold and the size limit of the log agree.
    connection.Execute("PRAGMA synchronous = NORMAL;"
                       "PRAGMA wal_autocheckpoint = 256;"
                       "PRAGMA journal_size_limit = 1048576;");
}

// Brings the schema up to the current version in one transaction.
void Migrate(SqliteConnection& connection) {
    SqliteTransaction transaction(connection);
    const std::int64_t version = connection.QueryInteger("PRAGMA user_version");
    if (version > kSchemaVersion)
        throw NewerSchema{};
    if (version == kSchemaVersion)
        return;
    // A negative version is treated as 0, which keeps the index inside the table.
    for (std::int64_t step = version < 0 ? 0 : version; step < kSchemaVersion; ++step)
        kSchemaSteps[step](connection);
    connection.Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    transaction.Commit();
}

// quick_check answers "ok" or describes a problem. The description is thrown with a code that
// IsDamage accepts, so Connect sets the file aside.
void CheckWhole(SqliteConnection& connection) {
    const std::string check = connection.QueryText("PRAGMA quick_check");
    if (check != "ok")
        throw SqliteFailure(SQLITE_CORRUPT, check);
}

// The database holds whole seconds, and LoadList reads them back as std::chrono::seconds; a
// StoreTime with finer ticks would need a conversion here.
std::int64_t Seconds(StoreTime time) { return time.time_since_epoch().count(); }

// The UNIQUE constraint on the three columns allows one row at most, so a single Step is enough.
std::optional<std::int64_t> FindList(SqliteConnection& connection, const TListKey& key) {
    SqliteStatement find =
        connection.Prepare("SELECT id FROM lists WHERE edition = ?1 AND topic = ?2 AND search = ?3");
    find.Bind(1, key.Edition).Bind(2, key.Topic).Bind(3, key.Search);
    if (!find.Step())
        return std::nullopt;
    return find.Integer(0);
}

// StoreList has to call this before WriteListRow, which deletes the rows read here.
std::set<std::string> ListKeys(SqliteConnection& connection, std::int64_t list) {
    SqliteStatement query = connection.Prepare("SELECT item_key FROM list_items WHERE list_id = ?1");
    query.Bind(1, list);
    std::set<std::string> keys;
    while (query.Step())
        keys.emplace(query.Text(0));
    return keys;
}

// Writes the list's row, the same row (and id) for the same key, without items; its id.
std::int64_t WriteListRow(SqliteConnection& connection, const std::optional<std::int64_t>& previous,
                          const TListKey& key, const TRssHead& head, std::size_t size, StoreTime now) {
    // The list keeps its id, so its old items must go first: their positions would collide with
    // the new ones under UNIQUE (list_id, position).
    if (previous)
        connection.Prepare("DELETE FROM list_items WHERE list_id = ?1").Bind(1, *previous).Run();
    // The upsert updates the row in place, where INSERT OR REPLACE would delete it and assign a
    // new id. RETURNING gives the id in both cases.
    SqliteStatement write =
        connection.Prepare("INSERT INTO lists (edition, topic, search, fetched, channel_title, channel_link, "
                           "channel_language, size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                           "ON CONFLICT (edition, topic, search) DO UPDATE SET fetched = excluded.fetched, "
                           "channel_title = excluded.channel_title, channel_link = excluded.channel_link, "
                           "channel_language = excluded.channel_language, size = excluded.size RETURNING id");
    write.Bind(1, key.Edition)
        .Bind(2, key.Topic)
        .Bind(3, key.Search)
        .Bind(4, Seconds(now))
        .Bind(5, head.Title)
        .Bind(6, head.Link)
        .Bind(7, head.Language)
        .Bind(8, static_cast<std::int64_t>(size));
    if (!write.Step())
        throw SqliteFailure(SQLITE_ERROR, "the list was not written");
    // The id is read before the statement is run to its end, since a column value is valid only
    // while the statement stands on its row.
    const std::int64_t list = write.Integer(0);
    write.Run();
    return list;
}

void WriteItems(SqliteConnection& connection, std::int64_t list, const RssItemList& items,
                const std::vector<std::string>& keys, const std::vector<std::size_t>& stored) {
    SqliteStatement insert = connection.Prepare(
        "INSERT INTO list_items (list_id, position, item_key, title, description, link, pub_date, "
        "category) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    // Positions are numbered without gaps, while i is an index into the full list: stored items 0,
    // 2 and 5 get positions 0, 1 and 2.
    std::int64_t position = 0;
    for (const std::size_t i : stored) {
        const TRssItem& item = items[i];
        insert.Bind(1, list)
            .Bind(2, position++)
            .Bind(3, keys[i])
            .Bind(4, item.Title)
            .Bind(5, item.Description)
            .Bind(6, item.Link)
            .Bind(7, item.PubDate)
            .Bind(8, item.Category)
            .Run();
    }
}

// Older lists go while all together take more room than kMaxStoredBytes; `list`, just
// written, stays.
void KeepWithinBudget(SqliteConnection& connection, std::int64_t list) {
    // The comparison id = ?1 is 1 for the list just written and 0 for the others, so it comes
    // first whatever its time. The rest follow from newest to oldest, with the id deciding between
    // equal times.
    SqliteStatement query =
        connection.Prepare("SELECT id, size FROM lists ORDER BY id = ?1 DESC, fetched DESC, id DESC");
    query.Bind(1, list);
    std::vector<std::int64_t> lists;
    std::vector<std::size_t> sizes;
    while (query.Step()) {
        lists.push_back(query.Integer(0));
        // A negative size in the file counts as 0; cast directly, it would become a huge unsigned
        // number.
        sizes.push_back(static_cast<std::size_t>(std::max<std::int64_t>(query.Integer(1), 0)));
    }
    SqliteStatement dropItems = connection.Prepare("DELETE FROM list_items WHERE list_id = ?1");
    SqliteStatement dropList = connection.Prepare("DELETE FROM lists WHERE id = ?1");
    // The result is used as the number of lists kept from the front: with five lists and a result
    // of 3, lists[3] and lists[4] go. The tables have no foreign key between them, so the items
    // are deleted explicitly.
    for (std::size_t i = ListsWithinBudget(sizes); i < lists.size(); ++i) {
        dropItems.Bind(1, lists[i]).Run();
        dropList.Bind(1, lists[i]).Run();
    }
}

// Read marks of the items in the list are as fresh as the list; marks of items in no list
// go once they are older than kReadMarkLife.
void RefreshReadMarks(SqliteConnection& connection, std::int64_t list, StoreTime now) {
    // The items must be in the table by now, since the subquery finds them there. The test on seen
    // keeps a mark from moving back when the clock has been set to an earlier time.
    connection
        .Prepare("UPDATE read_marks SET seen = ?2 WHERE seen < ?2 AND item_key IN "
                 "(SELECT item_key FROM list_items WHERE list_id = ?1)")
        .Bind(1, list)
        .Bind(2, Seconds(now))
        .Run();
    // This follows KeepWithinBudget, so items of the lists dropped there no longer protect their
    // marks. NOT IN relies on item_key being NOT NULL: a single null in the subquery would keep
    // the condition from being true.
    connection
        .Prepare("DELETE FROM read_marks WHERE seen < ?1 AND item_key NOT IN "
                 "(SELECT item_key FROM list_items)")
        .Bind(1, Seconds(now - kReadMarkLife))
        .Run();
}

// Whether each key has a read mark; an empty key never has.
class ReadMarkQuery {
public:
    explicit ReadMarkQuery(SqliteConnection& connection)
        : query_(connection.Prepare("SELECT 1 FROM read_marks WHERE item_key = ?1")) {}
    bool IsRead(const std::string& key) {
        if (key.empty())
            return false;
        // One prepared statement serves many keys. SQLite refuses new bindings until a stepped
        // statement is reset, so the answer is saved and the reset done before returning.
        query_.Bind(1, key);
        const bool read = query_.Step();
        query_.Reset();
        return read;
    }

private:
    SqliteStatement query_;
};

// The key at index i belongs to items[i]. Empty keys stay in the list so that the indexes keep
// matching.
std::vector<std::string> KeysOf(const RssItemList& items) {
    std::vector<std::string> keys;
    keys.reserve(items.size());
    for (const TRssItem& item : items)
        keys.push_back(HeadlineKey(item));
    return keys;
}

} // namespace

HeadlineStore::HeadlineStore(std::string path) : path_(std::move(path)) {}
HeadlineStore::HeadlineStore(HeadlineStore&&) noexcept = default;
HeadlineStore& HeadlineStore::operator=(HeadlineStore&&) noexcept = default;
HeadlineStore::~HeadlineStore() = default;

HeadlineStore HeadlineStore::Open(const std::string& folder) {
    // The path is set before the folder is made because KeepInMemory names it in the notice.
    HeadlineStore store((std::filesystem::path(folder) / kHeadlineStoreFileName).string());
    if (const std::string reason = MakePrivateFolder(folder); !reason.empty()) {
        store.KeepInMemory(reason);
        return store;
    }
    store.Connect();
    return store;
}

void HeadlineStore::Connect() {
    std::string damage;
    // The second attempt is for the new file after a damaged one was set aside. If that fails as
    // well, the store goes to memory and the loop does not try again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            // This has to come before SQLite opens the file: closing a descriptor drops the POSIX
            // locks the process holds on that file, those of an open connection included.
            PrepareFile(path_);
            connection_ = std::make_unique<SqliteConnection>(path_);
            Configure(*connection_);
            CheckWhole(*connection_);
            Migrate(*connection_);
            if (!damage.empty())
                notice_ = TOutcome::Failure(damage, MessageKind::Information);
            return;
        } catch (const NewerSchema&) {
            connection_.reset();
            KeepInMemory("it was written by a newer version of the program and is left as it is");
            return;
        } catch (const SqliteFailure& failure) {
            connection_.reset();
            if (attempt > 0 || !IsDamage(failure.Code())) {
                KeepInMemory(failure.what());
                return;
            }
            const std::string aside = SetAside(path_);
            if (aside.empty()) {
                KeepInMemory(failure.what());
                return;
            }
            // The text waits here until the second attempt is decided. On success it becomes the
            // notice; otherwise KeepInMemory sets its own and this one is dropped.
            damage = "The stored headlines in " + Quoted(path_) + " could not be read (" + failure.what() +
                     "). The file was kept as " + Quoted(aside) + ", and the headlines start anew.";
        }
    }
}

void HeadlineStore::KeepInMemory(const std::string& reason) {
    notice_ = TOutcome::Failure("The stored headlines cannot be kept in " + Quoted(path_) + " (" + reason +
                                    "). The headlines of this run are not kept.",
                                MessageKind::Information);
    // An empty path marks the store as being in memory, which Failed tests. It is cleared after
    // the notice has used it.
    path_.clear();
    try {
        connection_ = std::make_unique<SqliteConnection>(":memory:");
        Migrate(*connection_);
    } catch (const SqliteFailure&) {
        // Without even a memory database the connection stays null, and the methods below return
        // their empty or unread results.
        connection_.reset();
    }
}

void HeadlineStore::Failed(const SqliteFailure& failure) {
    // Narrower than IsDamage: once the file has been opened and checked, a plain SQLITE_ERROR or a
    // lock ends just the operation at hand, and the connection stays.
    if (path_.empty() || (failure.Code() != SQLITE_CORRUPT && failure.Code() != SQLITE_NOTADB))
        return;
    // The callers come here from a catch block, where the statements and the transaction of their
    // try block are already destroyed, so none of them outlives the connection.
    connection_.reset();
    const std::string aside = SetAside(path_);
    if (aside.empty()) {
        KeepInMemory(failure.what());
        return;
    }
    Connect();
    // A notice that Connect has just set, or one not yet taken, is kept.
    if (notice_.Ok)
        notice_ = TOutcome::Failure("The stored headlines in " + Quoted(path_) + " were damaged (" +
                                        failure.what() + "). The file was kept as " + Quoted(aside) +
                                        ", and the headlines start anew.",
                                    MessageKind::Information);
}

// Taking the notice clears it, so the same problem is not told twice.
TOutcome HeadlineStore::TakeNotice() { return std::exchange(notice_, TOutcome::Success()); }

// The list is replaced in one transaction. An SqliteFailure inside it skips the commit and gives a
// default TListChange, whose NewItems is empty.
TListChange HeadlineStore::StoreList(const TListKey& key, const TRssHead& head, const RssItemList& items,
                                     StoreTime now) {
    if (!connection_)
        return {};
    const std::vector<std::string> keys = KeysOf(items);
    const TStoredItems stored = ItemsToStore(items, keys);
    try {
        TListChange change;
        SqliteConnection& connection = *connection_;
        SqliteTransaction transaction(connection);
        const std::optional<std::int64_t> previous = FindList(connection, key);
        const std::set<std::string> previousKeys =
            previous ? ListKeys(connection, *previous) : std::set<std::string>();
        const std::int64_t list =
            WriteListRow(connection, previous, key, head, kStoredListOverhead + stored.Bytes, now);
        WriteItems(connection, list, items, keys, stored.Items);
        KeepWithinBudget(connection, list);
        // Without an earlier list there is nothing to compare with, so no item is reported as new
        // and HadPrevious is false.
        if (previous) {
            ReadMarkQuery marks(connection);
            std::set<std::string> told;
            for (const std::size_t i : stored.Items) {
                // If the earlier list had keys a and b and the items now have a, c and c with c
                // unread, index 1 alone is reported: a was there before, and told rejects the
                // second c. The indexes refer to the caller's items, not to stored positions.
                if (!keys[i].empty() && !previousKeys.contains(keys[i]) && !marks.IsRead(keys[i]) &&
                    told.insert(keys[i]).second)
                    change.NewItems.push_back(i);
            }
        }
        RefreshReadMarks(connection, list, now);
        transaction.Commit();
        // Set after the commit, so true means that the list is in the database.
        change.Stored = true;
        change.HadPrevious = previous.has_value();
        return change;
    } catch (const SqliteFailure& failure) {
        Failed(failure);
        return {};
    }
}

std::optional<TStoredList> HeadlineStore::LoadList(const TListKey& key) {
    if (!connection_)
        return std::nullopt;
    try {
        SqliteConnection& connection = *connection_;
        SqliteStatement list = connection.Prepare("SELECT id, fetched, channel_title, channel_link, "
                                                  "channel_language FROM lists "
                                                  "WHERE edition = ?1 AND topic = ?2 AND search = ?3");
        list.Bind(1, key.Edition).Bind(2, key.Topic).Bind(3, key.Search);
        // A list that was not stored gives the same empty result as a failed read.
        if (!list.Step())
            return std::nullopt;
        TStoredList stored;
        stored.Fetched = StoreTime(std::chrono::seconds(list.Integer(1)));
        stored.Head.Title = list.Text(2);
        stored.Head.Link = list.Text(3);
        stored.Head.Language = list.Text(4);
        ReadItems(connection, list.Integer(0), stored.Items, nullptr);
        return stored;
    } catch (const SqliteFailure& failure) {
        Failed(failure);
        return std::nullopt;
    }
}

bool HeadlineStore::MarkRead(const TRssItem& item, StoreTime now) {
    const std::string key = HeadlineKey(item);
    // An item with an empty key cannot be told from others like it, so it gets no mark.
    if (!connection_ || key.empty())
        return false;
    try {
        // A repeated mark keeps the later time: 100 in the table and 90 now leaves 100.
        connection_
            ->Prepare("INSERT INTO read_marks (item_key, seen) VALUES (?1, ?2) "
                      "ON CONFLICT (item_key) DO UPDATE SET seen = max(seen, excluded.seen)")
            .Bind(1, key)
            .Bind(2, Seconds(now))
            .Run();
        return true;
    } catch (const SqliteFailure& failure) {
        Failed(failure);
        return false;
    }
}

std::vector<bool> HeadlineStore::ReadMarks(const RssItemList& items) {
    // The result has one entry per item on all paths, so it can be indexed like items.
    std::vector<bool> read(items.size(), false);
    if (!connection_)
        return read;
    try {
        ReadMarkQuery marks(*connection_);
        for (std::size_t i = 0; i < items.size(); ++i)
            read[i] = marks.IsRead(HeadlineKey(items[i]));
        return read;
    } catch (const SqliteFailure& failure) {
        Failed(failure);
        // A new vector drops the marks found before the failure; the items then count as unread
        // together.
        return std::vector<bool>(items.size(), false);
    }
}

std::size_t HeadlineStore::CountUnread(const RssItemList& items) {
    const std::vector<bool> read = ReadMarks(items);
    // Items with an empty key count as unread, and so does the whole list when there is no
    // connection or the query fails.
    return static_cast<std::size_t>(std::count(read.begin(), read.end(), false));
}

} // namespace quillfox
