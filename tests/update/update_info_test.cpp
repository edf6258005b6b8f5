/*
 * Checks how the text of an update description becomes three results: the popup settings to store,
 * a flag that the running build is closed, and an ordered list of actions for the user interface.
 * ReadUpdateInfo is tested on real files in a temporary directory, where the file has to be gone
 * afterwards. ApplyUpdateInfo is tested on parsed text alone, so that limits and the order of
 * reads can be observed without a disk. The tests of both pass the program name Quillfox, the
 * running build 010000 and kToday, so an expected result depends on the text and on the popups
 * passed in. Helpers at the top build those popups and the expected prompt.
 */
#include "encoder/encode_text.h"
#include "update/update_info.h"

#include "common/code_cript.h"
#include "common/program_texts.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace quillfox {
namespace {

namespace fs = std::filesystem;
using Kind = UpdateActionKind;

// Dates are compared as text here. Popups dated kYesterday still get their notices, while those
// already dated kToday get none.
const std::string kToday = "15/12/2026";
const std::string kYesterday = "14/12/2026";
const std::string kHome = "https://quillfox.example";

// Spells the question out by hand, so a change of its wording in the program fails these tests.
// Version 2.0 and build 020000 give "Quillfox Reader version 2.0 (build version 020000) is ready,
// download it now?".
std::string Prompt(const std::string& version, const std::string& build) {
    return "Quillfox Reader version " + version + " (build version " + build + ") is ready, download it now?";
}

// All six parameters are strings, so swapped arguments compile without a warning. The order is
// home page, popup message and address, update message and address, then the date.
TPopups MakePopups(std::string home, std::string popupMsg, std::string popupUrl, std::string updateMessage,
                   std::string updateUrl, std::string dateShown) {
    TPopups popups;
    popups.HomeUrl = std::move(home);
    popups.PopupMsg = std::move(popupMsg);
    popups.PopupUrl = std::move(popupUrl);
    popups.UpdateMessage = std::move(updateMessage);
    popups.UpdateUrl = std::move(updateUrl);
    popups.DateShown = std::move(dateShown);
    return popups;
}

// The usual starting point: only the home page is set, and the date is yesterday's, so notices are
// still due.
TPopups Fresh() { return MakePopups(kHome, "", "", "", "", kYesterday); }

// Binary mode keeps the \r\n and NUL bytes of the cases as written. The stream closes on return,
// so the text is on its way to the file before the reader opens it.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The closed-version cases below build their entries with EncodeText, so they mean something only
// while this holds. The samples differ in leading and trailing zeros: a coding that went through a
// number would turn 01 and 010000 into 1 and 10000.
TEST(UpdateInfoEncoder, TestEncoderRoundTripsThroughDecodeText) {
    for (const std::string plain : {"", "0", "01", "010", "010000", "0100000"})
        EXPECT_EQ(DecodeText(EncodeText(plain)), plain);
}

// One row of the table: text and before go in; after, closed and actions are compared whole with
// what comes out. The order of actions therefore counts, and a row must state the settings that
// stay unchanged too.
struct ReadingCase {
    const char* name;
    std::string text;
    TPopups before;
    TPopups after;
    bool closed;
    std::vector<TUpdateAction> actions;
};

// Rows that are not about an update give Build=010000, the running build. Any other value, even a
// lower one such as 01, adds an update question to the expected result. Rows that differ from
// their neighbour in one detail, such as the case of a letter in the signature, show which rule
// decides.
std::vector<ReadingCase> ReadingCases() {
    // The head that lets a file be accepted. On its own it has no Build key, which reads as empty,
    // differs from 010000 and so asks for an update with blank version and build.
    const std::string sig = "[Signature]\nName=Quillfox\n";
    // Taken from the program's own texts, so the rows check that this message is shown, not how it
    // is worded.
    const std::string closedMessage = ClosedVersionMessage();
    // For the second reading on one day: the new message, prompt and addresses are still stored,
    // but no action comes out.
    TPopups datedToday = Fresh();
    datedToday.DateShown = kToday;
    // Starts with a popup already stored, so that clearing it can be seen. From Fresh() the fields
    // would be empty whether or not absent keys clear them.
    TPopups withOldPopup = Fresh();
    withOldPopup.PopupMsg = "old message";
    withOldPopup.PopupUrl = "https://old.example";
    return {
        {"WrongSignatureChangesOnlyTheDate",
         "[Signature]\nName=Otherfox\n[Updates]\nBuild=020000\n[Home]\nUrl=https://x.example\nPopupMsg=Hi\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"SignatureIsCaseSensitive",
         "[Signature]\nName=quillfox\n[Home]\nPopupMsg=Hi\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"MissingSignatureChangesOnlyTheDate",
         "[Updates]\nBuild=020000\n[Home]\nPopupMsg=Hi\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"NotIniAtAllChangesOnlyTheDate",
         std::string("\x89PNG\r\n\x1a\n\0\0 <html>[x", 19),
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"EqualBuildAsksNothing",
         sig + "[Updates]\nBuild=010000\nVersion=1.0\nUrl=https://quillfox.example/get\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"OtherBuildAsksWithVersionAndBuild",
         sig + "[Updates]\nBuild=020000\nVersion=2.0\nUrl=https://quillfox.example/get\n",
         Fresh(),
         MakePopups(kHome, "", "", Prompt("2.0", "020000"), "https://quillfox.example/get", kToday),
         false,
         {{Kind::uaAskUpdate, Prompt("2.0", "020000"), "https://quillfox.example/get"}}},
        {"LowerAndShorterBuildsAskToo",
         sig + "[Updates]\nBuild=01\nVersion=0.1\nUrl=http://q.example/old\n",
         Fresh(),
         MakePopups(kHome, "", "", Prompt("0.1", "01"), "http://q.example/old", kToday),
         false,
         {{Kind::uaAskUpdate, Prompt("0.1", "01"), "http://q.example/old"}}},
        {"MissingBuildAsksWithEmptyVersionAndBuild",
         sig,
         Fresh(),
         MakePopups(kHome, "", "", Prompt("", ""), "", kToday),
         false,
         {{Kind::uaAskUpdate, Prompt("", ""), ""}}},
        {"UpdateUrlOtherThanWebIsKeptButNotOpened",
         sig + "[Updates]\nBuild=020000\nVersion=2.0\nUrl=file:///bin/sh\n",
         Fresh(),
         MakePopups(kHome, "", "", Prompt("2.0", "020000"), "file:///bin/sh", kToday),
         false,
         {{Kind::uaAskUpdate, Prompt("2.0", "020000"), ""}}},
        {"EmptyHomeUrlKeepsTheHomePage",
         sig + "[Updates]\nBuild=010000\n[Home]\nUrl=\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"HomeUrlReplacesTheHomePage",
         sig + "[Updates]\nBuild=010000\n[Home]\nUrl=https://new.example\n",
         Fresh(),
         MakePopups("https://new.example", "", "", "", "", kToday),
         false,
         {}},
        {"AbsentPopupKeysClearThePopups",
         sig + "[Updates]\nBuild=010000\n",
         withOldPopup,
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"PopupIsShownThenOpened",
         sig + "[Updates]\nBuild=010000\n[Home]\nPopupMsg=Read this\nPopupUrl=https://news.example/a\n",
         Fresh(),
         MakePopups(kHome, "Read this", "https://news.example/a", "", "", kToday),
         false,
         {{Kind::uaShowInformation, "Read this", ""}, {Kind::uaOpenAddress, "", "https://news.example/a"}}},
        {"PopupUrlOtherThanWebIsNotOpened",
         sig + "[Updates]\nBuild=010000\n[Home]\nPopupUrl=javascript:alert(1)\n",
         Fresh(),
         MakePopups(kHome, "", "javascript:alert(1)", "", "", kToday),
         false,
         {}},
        {"SecondReadingOnTheSameDayShowsNothing",
         sig + "[Updates]\nBuild=020000\nVersion=2.0\nUrl=https://q.example/"
               "get\n[Home]\nPopupMsg=Hi\nPopupUrl=https://"
               "n.example\n",
         datedToday,
         MakePopups(kHome, "Hi", "https://n.example", Prompt("2.0", "020000"), "https://q.example/get",
                    kToday),
         false,
         {}},
        {"ClosedAtVersion2OfThree",
         sig + "[Updates]\nBuild=010000\n[ClosedVersions]\nCount=3\nVersion3=" + EncodeText("009999") +
             "\nVersion2=" + EncodeText("010000") + "\nVersion1=" + EncodeText("000001") + "\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         true,
         {{Kind::uaShowError, closedMessage, ""}, {Kind::uaOpenAddress, "", kHome}}},
        {"ClosedBuildComesBeforeTheDailyNotices",
         sig +
             "[Updates]\nBuild=020000\nVersion=2.0\nUrl=https://q.example/get\n[Home]\nPopupMsg=Hi\n"
             "PopupUrl=https://n.example\n[ClosedVersions]\nCount=1\nVersion1=" +
             EncodeText("010000") + "\n",
         Fresh(),
         MakePopups(kHome, "Hi", "https://n.example", Prompt("2.0", "020000"), "https://q.example/get",
                    kToday),
         true,
         {{Kind::uaShowError, closedMessage, ""},
          {Kind::uaOpenAddress, "", kHome},
          {Kind::uaShowInformation, "Hi", ""},
          {Kind::uaOpenAddress, "", "https://n.example"},
          {Kind::uaAskUpdate, Prompt("2.0", "020000"), "https://q.example/get"}}},
        {"ClosedEntryAboveCountIsIgnored",
         sig + "[Updates]\nBuild=010000\n[ClosedVersions]\nCount=1\nVersion2=" + EncodeText("010000") + "\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"NonNumericCountScansNothing",
         sig + "[Updates]\nBuild=010000\n[ClosedVersions]\nCount=two\nVersion1=" + EncodeText("010000") +
             "\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"NegativeCountScansNothing",
         sig + "[Updates]\nBuild=010000\n[ClosedVersions]\nCount=-1\nVersion1=" + EncodeText("010000") + "\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"PlainBuildInAClosedEntryDoesNotMatch",
         sig + "[Updates]\nBuild=010000\n[ClosedVersions]\nCount=1\nVersion1=010000\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"NamesMatchRegardlessOfCase",
         "[SIGNATURE]\nname=Quillfox\n[updates]\nBUILD=010000\n[home]\npopupmsg=Hi\n[closedversions]\ncount="
         "1\n"
         "VERSION1=" +
             EncodeText("010000") + "\n",
         Fresh(),
         MakePopups(kHome, "Hi", "", "", "", kToday),
         true,
         {{Kind::uaShowError, closedMessage, ""},
          {Kind::uaOpenAddress, "", kHome},
          {Kind::uaShowInformation, "Hi", ""}}},
        {"ASecondSignatureDoesNotMakeAForeignFilePass",
         "[Signature]\nName=Otherfox\nName=Quillfox\n[Home]\nPopupMsg=Hi\n[Signature]\nName=Quillfox\n",
         Fresh(),
         MakePopups(kHome, "", "", "", "", kToday),
         false,
         {}},
        {"TheFirstOccurrenceOfAKeyOrSectionWins",
         sig + "[Updates]\nBuild=010000\nBuild=020000\n[Home]\nPopupMsg=First\nPopupMsg=Second\n"
               "[Updates]\nBuild=030000\n[Home]\nPopupUrl=https://late.example\n",
         Fresh(),
         MakePopups(kHome, "First", "", "", "", kToday),
         false,
         {{Kind::uaShowInformation, "First", ""}}},
        {"ByteOrderMarkAndQuotesAreTolerated",
         "\xEF\xBB\xBF[Signature]\r\nName=\"Quillfox\"\r\n[Updates]\r\nBuild=010000\r\n[Home]\r\nPopupMsg="
         "\"Hi there\"\r\n",
         Fresh(),
         MakePopups(kHome, "Hi there", "", "", "", kToday),
         false,
         {{Kind::uaShowInformation, "Hi there", ""}}},
    };
}

TEST(ReadUpdateInfo, FollowsTheReadingRulesAndDeletesTheFile) {
    test::TempDir dir;
    for (const ReadingCase& c : ReadingCases()) {
        // Adds the row's name to each failure message, as the loop runs all rows within one test.
        SCOPED_TRACE(c.name);
        // The same path serves every row, so the check at the end of a round also shows that the
        // next row starts with no file there.
        const fs::path file = dir.path() / "update.dat";
        WriteFile(file, c.text);
        const TUpdateInfoResult result =
            ReadUpdateInfo(file.string(), "Quillfox", "010000", c.before, kToday);
        // Compares the whole structure, so a field changed by mistake fails the row even when the
        // row is about another field.
        EXPECT_EQ(result.Popups, c.after);
        EXPECT_EQ(result.VersionClosed, c.closed);
        EXPECT_EQ(result.Actions, c.actions);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
    }
}

// A file that is not there counts like one with a foreign signature: the settings stay as passed
// in, the date moves to today and nothing is shown.
TEST(ReadUpdateInfo, MissingFileChangesOnlyTheDate) {
    test::TempDir dir;
    const TUpdateInfoResult result =
        ReadUpdateInfo((dir.path() / "gone.dat").string(), "Quillfox", "010000", Fresh(), kToday);
    EXPECT_EQ(result.Popups, (MakePopups(kHome, "", "", "", "", kToday)));
    EXPECT_TRUE(result.Actions.empty());
}

TEST(ReadUpdateInfo, NeverReadsThroughALinkAndRemovesOnlyTheLink) {
    test::TempDir dir;
    const fs::path target = dir.path() / "target.ini";
    // The target is a file that would be accepted, with a message. An empty PopupMsg below
    // therefore means that the link was not followed, not that the content was refused.
    WriteFile(target, "[Signature]\nName=Quillfox\n[Home]\nPopupMsg=Hi\n");
    const fs::path link = dir.path() / "update.dat";
    fs::create_symlink(target, link);
    const TUpdateInfoResult result = ReadUpdateInfo(link.string(), "Quillfox", "010000", Fresh(), kToday);
    EXPECT_TRUE(result.Popups.PopupMsg.empty());
    // symlink_status looks at the link itself, while a plain exists would follow it and report on
    // the target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    EXPECT_TRUE(fs::exists(target));
}

TEST(ReadUpdateInfo, OversizedFileIsNotReadButDeleted) {
    test::TempDir dir;
    const fs::path file = dir.path() / "update.dat";
    // The text before the padding is valid and carries a message, so only the size can keep it
    // from being read. With 46 bytes ahead of the padding, the file is 46 bytes over
    // kMaxUpdateInfoSize.
    WriteFile(file,
              "[Signature]\nName=Quillfox\n[Home]\nPopupMsg=Hi\n;" + std::string(kMaxUpdateInfoSize, 'x'));
    const TUpdateInfoResult result = ReadUpdateInfo(file.string(), "Quillfox", "010000", Fresh(), kToday);
    EXPECT_TRUE(result.Popups.PopupMsg.empty());
    EXPECT_FALSE(fs::exists(file));
}

// Records every value the rules ask for.
class RecordingSource : public UpdateInfoSource {
public:
    // The tests pass a temporary string that is gone before the source is used, so the parsed form
    // has to own its text.
    explicit RecordingSource(std::string_view text) : inner_(ParseUpdateInfo(text)) {}
    bool HasSection(std::string_view section) const override { return inner_->HasSection(section); }
    // Notes the request before passing it on, so a key that is absent from the text is recorded
    // too. The entry has the form Section/Key in the caller's spelling, and the tests look it up
    // in exactly that form.
    std::string Value(std::string_view section, std::string_view key) const override {
        read.insert(std::string(section) + "/" + std::string(key));
        return inner_->Value(section, key);
    }
    // Passed on without a record: listing the names of a section does not count as reading its
    // values.
    std::vector<std::string> KeyNames(std::string_view section) const override {
        return inner_->KeyNames(section);
    }
    // Mutable because Value() is const. Being a set, it counts a key once however often it is
    // asked for.
    mutable std::set<std::string> read;

private:
    std::unique_ptr<UpdateInfoSource> inner_;
};

TEST(ApplyUpdateInfo, ClosedEntriesAreScannedFromTheHighestDownAndStopAtAMatch) {
    // Version3 decodes to 009999 and does not match, Version2 matches, and Version1 would match as
    // well. The result is the same with or without a stop at Version2, so only the recorded reads
    // can show it.
    const RecordingSource source(
        "[Signature]\nName=Quillfox\n[ClosedVersions]\nCount=3\nVersion3=" + EncodeText("009999") +
        "\nVersion2=" + EncodeText("010000") + "\nVersion1=" + EncodeText("010000") + "\n");
    const TUpdateInfoResult result = ApplyUpdateInfo(source, "Quillfox", "010000", Fresh(), kToday);
    EXPECT_TRUE(result.VersionClosed);
    EXPECT_TRUE(source.read.contains("ClosedVersions/Version3"));
    EXPECT_TRUE(source.read.contains("ClosedVersions/Version2"));
    EXPECT_FALSE(source.read.contains("ClosedVersions/Version1"));
}

TEST(ApplyUpdateInfo, HugeCountFindsItsEntryWithoutWalkingEveryNumber) {
    // Only Version1 exists among two billion announced entries. Asking for Version2000000000,
    // Version1999999999 and so on would soon pass the limit of ten recorded keys, which also has
    // to cover the signature, update and popup keys.
    const RecordingSource source("[Signature]\nName=Quillfox\n[ClosedVersions]\nCount=2000000000\nVersion1=" +
                                 EncodeText("010000") + "\n");
    const TUpdateInfoResult result = ApplyUpdateInfo(source, "Quillfox", "010000", Fresh(), kToday);
    EXPECT_TRUE(result.VersionClosed);
    EXPECT_LT(source.read.size(), 10u);
}

// A 950 KB message made a box far taller than any screen: the notices are cut to a readable
// length, and the build is still compared whole.
TEST(ApplyUpdateInfo, HugeNoticesAreCutToAReadableLength) {
    // Five bytes at a time up to exactly 972800 bytes. The text is plain ASCII, so cutting by
    // bytes with substr below equals cutting by characters.
    const std::string words = [] {
        std::string text;
        while (text.size() < 950 * 1024)
            text += "news ";
        return text;
    }();
    // Begins with the running build 010000, so a comparison of the first six characters alone
    // would find the builds equal and ask nothing.
    const std::string longBuild = "010000" + std::string(5000, '9');
    const auto source = ParseUpdateInfo("[Signature]\nName=Quillfox\n[Updates]\nBuild=" + longBuild +
                                        "\nVersion=" + words + "\n[Home]\nPopupMsg=" + words + "\n");
    const TUpdateInfoResult result = ApplyUpdateInfo(*source, "Quillfox", "010000", Fresh(), kToday);
    // Stops the test here on a wrong count, since the lines below index into Actions.
    ASSERT_EQ(result.Actions.size(), 2u);
    // The ellipsis counts towards the limit: kMaxNoticeLength - 1 characters of the message are
    // kept and the ellipsis is the last one.
    const std::string cutMessage = words.substr(0, kMaxNoticeLength - 1) + "\u2026";
    EXPECT_EQ(result.Popups.PopupMsg, cutMessage);
    EXPECT_EQ(result.Actions[0], (TUpdateAction{Kind::uaShowInformation, cutMessage, ""}));
    // Version and build are each cut to kMaxVersionLength, apart from the limit for whole notices,
    // so the question around them stays complete.
    const std::string prompt = Prompt(words.substr(0, kMaxVersionLength - 1) + "\u2026",
                                      longBuild.substr(0, kMaxVersionLength - 1) + "\u2026");
    EXPECT_EQ(result.Actions[1], (TUpdateAction{Kind::uaAskUpdate, prompt, ""}));
    EXPECT_LT(prompt.size(), 200u);
}

// A [Home] section repeated right after the first is not read: its message is not shown and its
// address not opened, as when other sections stand between.
TEST(ApplyUpdateInfo, ARepeatedSectionIsNotReadWhereverItStands) {
    for (const std::string between : {"", "[Other]\nKey=1\n"}) {
        // Build equals the running one, so an action could come only from the second [Home].
        const auto source =
            ParseUpdateInfo("[Signature]\nName=Quillfox\n[Updates]\nBuild=010000\n[Home]\n"
                            "Url=https://home.example\n" +
                            between + "[Home]\nPopupMsg=Hostile\nPopupUrl=https://x.example\n");
        const TUpdateInfoResult result = ApplyUpdateInfo(*source, "Quillfox", "010000", Fresh(), kToday);
        // Differs from kHome, which shows that the first [Home] was read and not skipped along
        // with its repeat.
        EXPECT_EQ(result.Popups.HomeUrl, "https://home.example") << between;
        EXPECT_EQ(result.Popups.PopupMsg, "") << between;
        EXPECT_EQ(result.Popups.PopupUrl, "") << between;
        EXPECT_TRUE(result.Actions.empty()) << between;
    }
}

// A notice of many lines made a box as tall as the lines: every line break counts. Version
// and build stand on one line each in the prompt.
TEST(ApplyUpdateInfo, NoticesKeepToTheirLines) {
    // U+2028 breaks a line on screen but does not end a line of the file, so all 499 lines stay
    // within one PopupMsg value.
    std::string lines;
    for (int i = 0; i < 499; ++i)
        lines += "Line\u2028";
    // The escape takes four hex digits, so Build is 02, a paragraph separator and 0000, and
    // Version is 2, a line separator and 0.
    const auto source =
        ParseUpdateInfo("[Signature]\nName=Quillfox\n[Updates]\nBuild=02\u20290000\nVersion=2\u2028"
                        "0\n[Home]\nPopupMsg=" +
                        lines + "\n");
    const TUpdateInfoResult result = ApplyUpdateInfo(*source, "Quillfox", "010000", Fresh(), kToday);
    std::string twenty;
    // Counts from 1 to leave room for the last line: kMaxNoticeLines - 1 lines keep their break,
    // and in the final one the ellipsis takes the place of the break.
    for (std::size_t i = 1; i < kMaxNoticeLines; ++i)
        twenty += "Line\u2028";
    EXPECT_EQ(result.Popups.PopupMsg, twenty + "Line\u2026");
    ASSERT_EQ(result.Actions.size(), 2u);
    // Both values end at their first break, and the ellipsis marks that something was dropped.
    EXPECT_EQ(result.Actions[1].Text, Prompt("2\u2026", "02\u2026"));
}

TEST(UpdateInfoUrl, BuiltInAddressIsHttps) {
    const char* overridden = std::getenv("QUILLFOX_UPDATE_URL");
    // Copied before the variable is removed, because the pointer from getenv need not stay valid
    // after the environment changes.
    const std::string saved = overridden != nullptr ? overridden : "";
    ::unsetenv("QUILLFOX_UPDATE_URL");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; without a match rfind returns npos.
    EXPECT_EQ(UpdateInfoUrl().rfind("https://", 0), 0u);
    if (overridden != nullptr)
        ::setenv("QUILLFOX_UPDATE_URL", saved.c_str(), 1);
}

TEST(IsWebAddress, AcceptsOnlyHttpAndHttpsAddresses) {
    struct Case {
        std::string address;
        bool web;
    };
    // The scheme may be in any case, but something must follow it. A leading space or a line break
    // inside the address is enough to refuse it.
    const Case cases[] = {
        {"http://a.example", true},
        {"HTTPS://a.example/x?y=1", true},
        {"https://", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://a.example", false},
        {"/usr/bin/xterm", false},
        {"http://a.example/\nx", false},
        {" https://a.example", false},
        {"mailto:x@a.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
}

} // namespace
} // namespace quillfox
