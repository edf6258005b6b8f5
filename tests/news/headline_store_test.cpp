/*
 * Runs the headline store against real SQLite files in a test's own configuration home, checking
 * what it keeps, drops, reports and recovers. A typical test builds items and heads from short
 * names, stores them under a key of edition, topic and search text at a made-up day, then reads
 * them back, often through a second store opened after the first is closed, which stands for a
 * later run. TakeNotice() carries what went wrong while opening or writing, so tests read it
 * before trusting the result. Some tests open their own SqliteConnection on the file to break it
 * or to look at its tables. The last one runs the separate writer program and kills it.
 */
#include "news/headline_store.h"
#include "news/sqlite_database.h"
#include "support/test_paths.h"
#include "support/xdg_home.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace quillfox {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Day(0) is midnight UTC on 1 December 2026 and each step adds 24 hours, so Day(41) - Day(10) is
// exactly 31 days. The store is given its time by the caller, which lets a test pass over weeks
// without waiting.
StoreTime Day(int day) {
    return StoreTime(std::chrono::sys_days(std::chrono::December / 1 / 2026) + day * 24h);
}

// Items named by their links; each title and description is made from its name.
RssItemList Items(std::initializer_list<std::string> names) {
    RssItemList items;
    for (const std::string& name : names) {
        // NewItem() hands back an item that is not yet in the list; the push_back below adds it.
        // The same name makes an equal item each time, so a test can build its expected list anew
        // instead of keeping the one it stored.
        TRssItem item = items.NewItem();
        item.Title = "Title " + name;
        item.Description = "<p>About " + name + "</p>";
        item.Link = "http://news.orbis.example/" + name;
        item.PubDate = "Mon, 14 Dec 2026 10:00:00 GMT";
        item.Category = "Cat";
        items.push_back(std::move(item));
    }
    return items;
}

TRssHead Head(const std::string& title) {
    TRssHead head;
    head.Title = title;
    head.Link = "http://news.orbis.example/" + title;
    head.Language = "en-us";
    return head;
}

// The mask drops the file type bits and leaves permissions only. A path that cannot be read gives
// 0, which fails a comparison with 0600 or 0700 instead of passing unseen.
mode_t Mode(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

std::string FileText(const fs::path& path) {
    // Binary mode and stream buffer iterators take the bytes as they are, with no whitespace
    // skipped, so damaged files can be compared byte for byte.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

class HeadlineStoreTest : public ::testing::Test {
protected:
    // Only works out the path and creates nothing. Tests that put something there before Open()
    // must make the folders themselves.
    fs::path Folder() const { return home_.configHome() / "QuillfoxLabs" / "Quillfox"; }
    fs::path File() const { return Folder() / kHeadlineStoreFileName; }
    // As the settings folder is named: with a trailing slash.
    HeadlineStore Open() const { return HeadlineStore::Open(Folder().string() + "/"); }
    // Files of the folder other than the store's own.
    std::vector<fs::path> SetAside() const {
        // Goes by the mark in the name, so the -wal file beside the store is not counted.
        // Directories do count, which the damage case with a folder in the file's place relies on.
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                aside.push_back(entry.path());
        }
        return aside;
    }

    // GoogleTest builds a new fixture object for each test, so each has its own home_, and
    // Folder() and File() both derive from it.
    test::XdgHome home_;
};

TEST_F(HeadlineStoreTest, FileAndFolderAreTheUsersAlone) {
    // Only the parent is made here, so that the last folder is created by Open() and its mode is
    // the store's doing.
    fs::create_directories(Folder().parent_path());
    {
        HeadlineStore store = Open();
        EXPECT_TRUE(store.TakeNotice().Ok);
        EXPECT_EQ(store.Path(), File().string());
        ASSERT_TRUE(store.StoreList({29, 0, ""}, Head("World"), Items({"a"}), Day(0)).Stored);
        EXPECT_EQ(Mode(Folder()), 0700u);
        EXPECT_EQ(Mode(File()), 0600u);
        // SQLite keeps recent commits in the -wal file until they are copied into the main file,
        // so it holds the same headlines and needs the same mode. It is checked while the store is
        // still open, because closing the last connection normally removes it.
        EXPECT_EQ(Mode(File().string() + "-wal"), 0600u);
    }
    // A folder and a file that others could read are held to the user alone.
    ::chmod(Folder().c_str(), 0755);
    ::chmod(File().c_str(), 0644);
    HeadlineStore store = Open();
    EXPECT_TRUE(store.TakeNotice().Ok);
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(File()), 0600u);
    // The list is still there, so the modes were tightened on the existing file and not by
    // starting a new one.
    EXPECT_TRUE(store.LoadList({29, 0, ""}).has_value());
}

TEST_F(HeadlineStoreTest, KeepsTheLastListOfEachEditionTopicAndSearchApart) {
    // Neighbouring keys differ in one field at a time; the last two differ only in the case of one
    // letter, so search texts must be compared exactly.
    const std::vector<TListKey> keys = {
        {29, 0, ""}, {29, 2, ""}, {5, 2, ""}, {29, 2, "rain"}, {29, 2, "Rain"}};
    {
        HeadlineStore store = Open();
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string name = "k" + std::to_string(k);
            // Each key first gets an "old" list. Reading back only the a and b items later shows
            // that a new list replaces the old one and is not added to it.
            ASSERT_TRUE(store.StoreList(keys[k], Head("old"), Items({name + "old"}), Day(0)).Stored);
            ASSERT_TRUE(
                store.StoreList(keys[k], Head(name), Items({name + "a", name + "b"}), Day(int(k))).Stored);
        }
    }
    HeadlineStore store = Open(); // a later run
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string name = "k" + std::to_string(k);
        const std::optional<TStoredList> list = store.LoadList(keys[k]);
        // An ASSERT stops the test here, since reading through an empty optional below would be
        // undefined.
        ASSERT_TRUE(list.has_value()) << name;
        EXPECT_EQ(list->Items, Items({name + "a", name + "b"})) << name;
        EXPECT_EQ(list->Fetched, Day(int(k)));
        EXPECT_EQ(list->Head.Title, name);
        EXPECT_EQ(list->Head.Link, "http://news.orbis.example/" + name);
        EXPECT_EQ(list->Head.Language, "en-us");
    }
    // A key that was never stored gives no value at all, unlike the empty list below, which gives
    // a value without items.
    EXPECT_FALSE(store.LoadList({29, 3, ""}).has_value());

    // An empty list is a list too.
    ASSERT_TRUE(store.StoreList(keys[0], Head("none"), RssItemList(), Day(9)).Stored);
    ASSERT_TRUE(store.LoadList(keys[0]).has_value());
    EXPECT_TRUE(store.LoadList(keys[0])->Items.empty());
}

TEST_F(HeadlineStoreTest, KeepsEveryByteOfTheText) {
    HeadlineStore store = Open();
    RssItemList items = Items({"x"});
    // The length is passed because the constructor from a plain C string would stop at the zero
    // byte. Together with the invalid UTF-8 byte and the quotes, this fails if text is ever cut at
    // a zero, re-encoded or pasted into SQL. The search text in the key has quotes for the same
    // reason.
    items[0].Title = std::string("nul \0 inside, \xFF bad byte, caf\xC3\xA9, 'quote' \"", 40);
    items[0].Description = "";
    ASSERT_TRUE(store.StoreList({0, 0, "caf\xC3\xA9 'x'"}, Head("h"), items, Day(0)).Stored);
    const std::optional<TStoredList> list = store.LoadList({0, 0, "caf\xC3\xA9 'x'"});
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->Items, items);
}

TEST_F(HeadlineStoreTest, TellsWhichItemsAreNewSinceTheLastListOfTheKey) {
    HeadlineStore store = Open();
    const TListKey business{29, 3, ""};
    const TListChange first = store.StoreList(business, Head("B"), Items({"a", "b"}), Day(0));
    EXPECT_TRUE(first.Stored);
    EXPECT_FALSE(first.HadPrevious);
    EXPECT_TRUE(first.NewItems.empty()); // nothing to compare with
    // Another topic's list has no say in what is new in this one.
    ASSERT_TRUE(store.StoreList({29, 4, ""}, Head("S"), Items({"d"}), Day(0)).Stored);
    // c has never been in a list; its read mark alone must keep it from counting as new below.
    ASSERT_TRUE(store.MarkRead(Items({"c"})[0], Day(0)));

    // Indexes 0 to 6 are d, a, c, e, d, b, f, and index 5 loses its link and title. NewItems holds
    // indexes into this list, and the second d at index 4 is not reported again.
    RssItemList next = Items({"d", "a", "c", "e", "d", "b", "f"});
    next[5].Link = "";
    next[5].Title = ""; // no key: never new
    const TListChange second = store.StoreList(business, Head("B"), next, Day(1));
    EXPECT_TRUE(second.Stored);
    EXPECT_TRUE(second.HadPrevious);
    // d (once), e and f; a was listed, c is read.
    EXPECT_EQ(second.NewItems, (std::vector<std::size_t>{0, 3, 6}));

    // Storing the same items again reports nothing, because the comparison is with the list stored
    // just before, on day 1.
    EXPECT_TRUE(store.StoreList(business, Head("B"), next, Day(2)).NewItems.empty());
}

// marked goes to MarkRead() in one run and asked to ReadMarks() in the next, with read as the
// expected answer. The braces in the table fill an item in the order title, description, link,
// date, category.
struct ReadCase {
    const char* name;
    TRssItem marked;
    TRssItem asked;
    bool read;
};

TEST_F(HeadlineStoreTest, ReadMarksLastAcrossRunsAndGoByTheLinkElseTheTitle) {
    const std::vector<ReadCase> cases = {
        {"same link, new title", {"T1", "D", "http://l/1", "", ""}, {"T2", "E", "http://l/1", "", ""}, true},
        {"same title, no link", {"T3", "", "", "", ""}, {"T3", "D", "", "Mon", ""}, true},
        {"same title, other link", {"T4", "", "http://l/4", "", ""}, {"T4", "", "http://l/5", "", ""}, false},
        {"title marked, link asked", {"T5", "", "", "", ""}, {"T5", "", "http://l/5", "", ""}, false},
        {"link equal to a read title",
         {"http://l/6", "", "", "", ""},
         {"T6", "", "http://l/6", "", ""},
         false},
        {"no key at all", {"", "D", "", "", ""}, {"", "D", "", "", ""}, false},
    };
    {
        HeadlineStore store = Open();
        // MarkRead() returns false for an item with neither link nor title, as there is nothing to
        // remember it by. Comparing with a std::string compares the text, where two char pointers
        // would compare addresses.
        for (const ReadCase& c : cases)
            EXPECT_EQ(store.MarkRead(c.marked, Day(0)), c.name != std::string("no key at all")) << c.name;
    }
    HeadlineStore store = Open();
    RssItemList asked;
    for (const ReadCase& c : cases)
        asked.push_back(c.asked);
    const std::vector<bool> read = store.ReadMarks(asked);
    ASSERT_EQ(read.size(), cases.size());
    // Two of the six are read, so four are expected here. The item without a key counts as unread.
    std::size_t unread = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(read[i], cases[i].read) << cases[i].name;
        unread += cases[i].read ? 0 : 1;
    }
    EXPECT_EQ(store.CountUnread(asked), unread);
}

TEST_F(HeadlineStoreTest, AReadMarkGoesThirtyDaysAfterItsItemLeftTheLists) {
    HeadlineStore store = Open();
    const TListKey world{29, 0, ""};
    const RssItemList kept = Items({"kept"});
    const RssItemList gone = Items({"gone"});
    // Both items are listed and read on day 0. From then on only the lists stored on later days
    // decide how long a mark lives.
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept", "gone"}), Day(0)).Stored);
    ASSERT_TRUE(store.MarkRead(kept[0], Day(0)));
    ASSERT_TRUE(store.MarkRead(gone[0], Day(0)));
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept", "gone"}), Day(10)).Stored);
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept"}), Day(11)).Stored); // gone leaves

    // ReadMarks() takes no time, so it is the day given to StoreList() that ages the marks. Day 40
    // is 30 days after day 10 and the mark stays; day 41 makes it 31 and the mark goes.
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept"}), Day(40)).Stored);
    EXPECT_TRUE(store.ReadMarks(gone)[0]); // last listed on day 10
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept"}), Day(41)).Stored);
    EXPECT_FALSE(store.ReadMarks(gone)[0]);
    // An item still listed keeps its mark however old.
    ASSERT_TRUE(store.StoreList(world, Head("W"), Items({"kept"}), Day(400)).Stored);
    EXPECT_TRUE(store.ReadMarks(kept)[0]);
}

TEST_F(HeadlineStoreTest, AStoreOfSchemaVersionOneIsBroughtUpToDateWithItsListsAndReadMarks) {
    fs::create_directories(Folder());
    // The connection is a temporary and closes at the end of this statement, so the store opens a
    // finished file that nobody else holds.
    SqliteConnection(File().string())
        .Execute(FileText(test::TestDataDir() / "news" / "store_version_1.sql").c_str());
    HeadlineStore store = Open();
    ASSERT_TRUE(store.TakeNotice().Ok);

    const std::optional<TStoredList> world = store.LoadList({29, 0, ""});
    ASSERT_TRUE(world.has_value());
    EXPECT_EQ(world->Fetched, Day(0));
    EXPECT_EQ(world->Head.Title, "Orbis World");
    EXPECT_EQ(world->Items,
              (RssItemList{{"Rain in the plains", "<p>Rain.</p>", "http://news.orbis.example/w1",
                            "Tue, 01 Dec 2026 08:00:00 GMT", "World"},
                           {"Snow without a link", "<p>Snow.</p>", "", "", ""}}));
    EXPECT_EQ(store.ReadMarks(world->Items), (std::vector<bool>{true, false}));
    ASSERT_TRUE(store.LoadList({29, 3, ""}).has_value());
    EXPECT_EQ(store.LoadList({29, 3, ""})->Items.size(), 1u);
    // This item is in neither list, so its mark can only have come from the old table of marks.
    // Zero unread means it is read.
    EXPECT_EQ(store.CountUnread(RssItemList{{"Read elsewhere", "", "", "", ""}}), 0u);

    // The lists brought over take the room that the same list stored now takes.
    ASSERT_TRUE(store.StoreList({29, 5, ""}, Head("copy"), world->Items, Day(1)).Stored);
    // A second connection reads the tables while the store is open. The version is only checked to
    // be above 1, so a later schema does not break the test. Were the sizes of upgraded lists
    // worked out differently from those of new ones, the limit on the total size would count them
    // wrongly.
    SqliteConnection file(File().string());
    EXPECT_GT(file.QueryInteger("PRAGMA user_version"), 1);
    EXPECT_EQ(file.QueryInteger("SELECT size FROM lists WHERE topic = 0"),
              file.QueryInteger("SELECT size FROM lists WHERE topic = 5"));
}

// Sixty days of downloads of sixty lists (editions and topics), 100 items of 1.2 KB each,
// half of them new every time, and three read each time.
TEST_F(HeadlineStoreTest, AManyListHistoryStaysInTheLowMegabytes) {
    constexpr int kDownloads = 400;
    constexpr int kLists = 60;
    HeadlineStore store = Open();
    RssItemList last;
    std::uintmax_t largest = 0;
    for (int i = 0; i < kDownloads; ++i) {
        // The list numbers 0 to 59 give 60 different keys, since no two of them share both list %
        // 31 and list % 9. Number 39, for instance, becomes edition 8 and topic 3.
        const int list = i % kLists;
        const int round = i / kLists;
        RssItemList items;
        for (int j = 0; j < 100; ++j) {
            TRssItem item = items.NewItem();
            const std::string name =
                std::to_string(list) + "-" + std::to_string(round + j / 50) + "-" + std::to_string(j);
            item.Title = "Headline " + name;
            item.Description = "<p>" + std::string(1200, 'x') + "</p>";
            item.Link = "http://news.orbis.example/" + name;
            items.push_back(std::move(item));
        }
        // Integer division spreads the 400 downloads over days 0 to 59: download 399 falls on 399
        // * 60 / 400 = 59.
        const StoreTime now = Day(i * 60 / kDownloads);
        ASSERT_TRUE(store.StoreList({list % 31, list % 9, ""}, Head("h"), items, now).Stored);
        for (int j = 0; j < 3; ++j)
            ASSERT_TRUE(store.MarkRead(items[j], now));
        std::error_code error;
        // The log is added because commits sit there before they reach the main file. With an
        // error code, file_size() does not throw for a missing log.
        largest = std::max(largest, fs::file_size(File()) + fs::file_size(File().string() + "-wal", error));
        last = std::move(items);
    }
    // The shift gives 8 MiB, or 8388608 bytes, for the largest total seen after any download, not
    // just the last.
    EXPECT_LT(largest, std::uintmax_t{8} << 20);
    // The last download is number 399, so list 39. Key {0, 0} was last stored at download 360, and
    // the 39 newer lists, each with about 120 KB of descriptions, are expected to push it out.
    EXPECT_EQ(store.LoadList({(kDownloads - 1) % kLists % 31, (kDownloads - 1) % kLists % 9, ""})->Items,
              last);
    EXPECT_FALSE(store.LoadList({0, 0, ""}).has_value()); // the oldest lists went
    EXPECT_FALSE(store.ReadMarks(Items({"0-0-0"}))[0]);   // read on the first day, never listed again

    // The mark limit below comes to 4620: 1200 marks made over 60 days give 620 for 31 days, and
    // 4000 allows for forty lists of 100 items.
    SqliteConnection file(File().string());
    EXPECT_LE(file.QueryInteger("SELECT sum(size) FROM lists"), std::int64_t{kMaxStoredBytes});
    // Marks of the last thirty days and of listed items, no more.
    EXPECT_LE(file.QueryInteger("SELECT count(*) FROM read_marks"), 3 * kDownloads * 31 / 60 + 100 * 40);
}

// Each damage function runs on a closed store. The lambdas capture nothing, so they convert to
// this plain function pointer.
struct DamageCase {
    const char* name;
    void (*damage)(const fs::path& file);
};

// A store with a list, closed again.
void WriteStore(const fs::path& folder) {
    // The folder is passed without the trailing slash here, and the file must still end up at
    // File(). Closing the last connection moves the log into the main file, so damage done to that
    // file afterwards hits the stored list itself.
    HeadlineStore store = HeadlineStore::Open(folder.string());
    store.StoreList({29, 0, ""}, Head("W"), Items({"a", "b", "c"}), Day(0));
}

TEST_F(HeadlineStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsAnewTellingOnce) {
    const std::vector<DamageCase> cases = {
        {"not a database", [](const fs::path& file) { WriteText(file, "[Quillfox]\nSelTopic=2\n"); }},
        {"garbage over the pages",
         [](const fs::path& file) {
             // Opening for both reading and writing keeps the file's other bytes, where writing
             // alone would empty it. Bytes 4096 to 12287 are overwritten.
             std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
             stream.seekp(4096); // the header page stays; the schema's and the tables' pages go
             stream << std::string(8192, '\x5A');
         }},
        {"cut short", [](const fs::path& file) { fs::resize_file(file, 4096 + 100); }},
        {"a folder in its place",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; a file set aside by the case before would spoil
        // the count of one below.
        fs::remove_all(Folder());
        WriteStore(Folder());
        c.damage(File());
        // The bytes are taken before Open() moves the file away. For the folder case there are
        // none, so the comparison below is skipped.
        const std::string damaged = fs::is_regular_file(File()) ? FileText(File()) : "";
        {
            HeadlineStore store = Open();
            const TOutcome notice = store.TakeNotice();
            ASSERT_FALSE(notice.Ok);
            EXPECT_EQ(notice.Box, MessageKind::Information);
            const std::vector<fs::path> aside = SetAside();
            ASSERT_EQ(aside.size(), 1u);
            // The message must name both the store's path and the new place of the damaged file,
            // so that the user can find it.
            EXPECT_NE(notice.Message.find(File().string()), std::string::npos) << notice.Message;
            EXPECT_NE(notice.Message.find(aside[0].string()), std::string::npos) << notice.Message;
            EXPECT_TRUE(aside[0].filename().string().starts_with("headlines.sqlite.damaged-2"));
            if (!damaged.empty()) {
                EXPECT_EQ(FileText(aside[0]), damaged);
            }
            EXPECT_TRUE(store.TakeNotice().Ok); // told once
            EXPECT_EQ(store.Path(), File().string());
            EXPECT_FALSE(store.LoadList({29, 0, ""}).has_value());
            EXPECT_TRUE(store.StoreList({29, 0, ""}, Head("W"), Items({"d"}), Day(1)).Stored);
        }
        // The block above has closed the fresh store. This run must open it without a notice and
        // find the list written after the damage.
        HeadlineStore store = Open();
        EXPECT_TRUE(store.TakeNotice().Ok);
        ASSERT_TRUE(store.LoadList({29, 0, ""}).has_value());
        EXPECT_EQ(store.LoadList({29, 0, ""})->Items, Items({"d"}));
    }
}

TEST_F(HeadlineStoreTest, DamageFoundWhileRunningIsSetAsideAndTheStoreGoesOn) {
    HeadlineStore store = Open();
    ASSERT_TRUE(store.StoreList({29, 0, ""}, Head("W"), Items({"a"}), Day(0)).Stored);
    {
        // Another program breaks the schema under the running store.
        SqliteConnection other(File().string());
        // writable_schema lets the schema table be edited like any other. The cut-off CREATE TABLE
        // text cannot be parsed when the schema is next read.
        other.Execute(
            "PRAGMA writable_schema = ON;"
            "UPDATE sqlite_schema SET sql = 'CREATE TABLE read_marks (' WHERE name = 'read_marks';");
        // An edit by hand does not raise the schema version, and the store's connection would go
        // on using the schema it has in memory. Raising it by one makes that connection read the
        // schema again and meet the broken text.
        const std::int64_t version = other.QueryInteger("PRAGMA schema_version");
        other.Execute(("PRAGMA schema_version = " + std::to_string(version + 1)).c_str());
    }
    // The write that meets the damage is lost and says so. The same call succeeds further down, on
    // the new file that has taken the old one's place.
    EXPECT_FALSE(store.MarkRead(Items({"a"})[0], Day(1)));
    const TOutcome notice = store.TakeNotice();
    EXPECT_FALSE(notice.Ok);
    EXPECT_NE(notice.Message.find("damaged"), std::string::npos) << notice.Message;
    EXPECT_EQ(SetAside().size(), 1u);
    EXPECT_TRUE(store.MarkRead(Items({"a"})[0], Day(1)));
    EXPECT_TRUE(store.ReadMarks(Items({"a"}))[0]);
    EXPECT_TRUE(store.TakeNotice().Ok);
}

TEST_F(HeadlineStoreTest, ANewerVersionsFileIsLeftAsItIsAndTheRunKeepsItsHeadlinesInMemory) {
    WriteStore(Folder());
    SqliteConnection(File().string()).Execute("PRAGMA user_version = 99");
    {
        HeadlineStore store = Open();
        const TOutcome notice = store.TakeNotice();
        EXPECT_FALSE(notice.Ok);
        EXPECT_NE(notice.Message.find("newer version"), std::string::npos) << notice.Message;
        // An empty path tells that nothing goes to disk, while storing and loading still work for
        // this run.
        EXPECT_TRUE(store.Path().empty());
        EXPECT_TRUE(store.StoreList({29, 0, ""}, Head("W"), Items({"m"}), Day(1)).Stored);
        EXPECT_EQ(store.LoadList({29, 0, ""})->Items, Items({"m"}));
    }
    EXPECT_TRUE(SetAside().empty());
    SqliteConnection file(File().string());
    // The file keeps its version and the three items a, b and c, so the list with "m", stored
    // under the same key, never reached it.
    EXPECT_EQ(file.QueryInteger("PRAGMA user_version"), 99);
    EXPECT_EQ(file.QueryInteger("SELECT count(*) FROM list_items"), 3);
}

TEST_F(HeadlineStoreTest, AFolderThatCannotBeMadeKeepsTheHeadlinesInMemory) {
    fs::create_directories(Folder().parent_path());
    // A plain file stands at the folder's own path, so nothing can be created below it. The store
    // must neither fail nor remove that file.
    WriteText(Folder(), "a file where the folder should be");
    HeadlineStore store = Open();
    const TOutcome notice = store.TakeNotice();
    EXPECT_FALSE(notice.Ok);
    EXPECT_NE(notice.Message.find("Not a directory"), std::string::npos) << notice.Message;
    EXPECT_TRUE(store.Path().empty());
    EXPECT_TRUE(store.StoreList({29, 0, ""}, Head("W"), Items({"m"}), Day(1)).Stored);
    EXPECT_TRUE(store.MarkRead(Items({"m"})[0], Day(1)));
    EXPECT_EQ(store.CountUnread(Items({"m", "n"})), 1u);
    EXPECT_EQ(FileText(Folder()), "a file where the folder should be");
}

// What the writer reported as committed: per topic the last list's generation, and the read
// marks.
struct Committed {
    std::map<int, long> lists;
    std::vector<long> reads;
    // Starts below every generation, so that last + 1 would be 0 if nothing had been reported.
    long last = -1;

    void Take(const std::string& line) {
        // Both words take five characters with their space, so "list 7" gives 7, which belongs to
        // topic 7 % 3 = 1.
        const long generation = std::stol(line.substr(5));
        if (line.starts_with("list "))
            lists[int(generation % 3)] = generation;
        else
            reads.push_back(generation);
        last = std::max(last, generation);
    }
};

TEST_F(HeadlineStoreTest, AProcessKilledInAWriteLosesThatWriteAtMost) {
    // Kept across the rounds, so each round also checks what the earlier ones committed.
    Committed committed;
    long next = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QProcess writer;
        writer.start(QUILLFOX_HEADLINE_STORE_WRITER,
                     {QString::fromStdString(Folder().string()), QString::number(next)});
        ASSERT_TRUE(writer.waitForStarted());
        // Killed after a different number of writes each round, while it is writing the next.
        const int target = 3 + 11 * round;
        // The targets are 3, 14, 25 and 36 lines. The writer prints a list line and a read line in
        // turn, so odd targets end on a list and even ones on a read mark. Lines already buffered
        // are used before waiting for more.
        for (int lines = 0; lines < target;) {
            ASSERT_TRUE(writer.canReadLine() || writer.waitForReadyRead(30000))
                << writer.readAllStandardError().toStdString();
            while (writer.canReadLine() && lines < target) {
                committed.Take(writer.readLine().trimmed().toStdString());
                ++lines;
            }
        }
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(30000));
        // Lines printed between the last one counted and the kill are commits too and must be
        // taken in. The wait above also ensures that the process is gone before the store is
        // opened.
        while (writer.canReadLine())
            committed.Take(writer.readLine().trimmed().toStdString());

        HeadlineStore store = Open();
        ASSERT_TRUE(store.TakeNotice().Ok);
        next = committed.last + 1;
        for (const auto& [topic, generation] : committed.lists) {
            const std::optional<TStoredList> list = store.LoadList({29, topic, ""});
            ASSERT_TRUE(list.has_value());
            ASSERT_EQ(list->Items.size(), 20u); // a whole list, never a part of one
            // "Generation " is 11 characters long, so the rest of the title is the number.
            const long found = std::stol(std::string(list->Items[0].Title.substr(11)));
            EXPECT_GE(found, generation); // the write in flight may have been committed
            for (const TRssItem& item : list->Items)
                EXPECT_EQ(item.Title, list->Items[0].Title);
            // The writer can be killed after a commit but before its line. If the last line said 7
            // and the store holds 8, the next round starts at 9, so generations, which also serve
            // as the writer's clock, keep rising.
            next = std::max(next, found + 1);
        }
        RssItemList reads;
        for (const long generation : committed.reads) {
            TRssItem item;
            item.Link = "read-" + std::to_string(generation);
            reads.push_back(item);
        }
        // The writer's time is its generation in seconds, so no mark comes near the age of thirty
        // days, and a missing one means a lost commit.
        EXPECT_EQ(store.CountUnread(reads), 0u);
    }
}

} // namespace
} // namespace quillfox
