#include "viewer/page_saving.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quillfox {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PageSaving, TheFilterIndexDecidesTheKind) {
    EXPECT_EQ(SaveKindOfFilter(1), TSaveKind::skWebPage);
    EXPECT_EQ(SaveKindOfFilter(2), TSaveKind::skText);
    EXPECT_EQ(SaveKindOfFilter(0), std::nullopt);
    EXPECT_EQ(SaveKindOfFilter(3), std::nullopt);
}

TEST(PageSaving, TheExtensionIsAddedOnlyToANameWithoutADotInItsLastComponent) {
    const struct {
        const char* chosen;
        TSaveKind kind;
        const char* saved;
    } cases[] = {
        {"/home/u/news", TSaveKind::skWebPage, "/home/u/news.htm"},
        {"/home/u/news", TSaveKind::skText, "/home/u/news.txt"},
        {"/home/u/news.txt", TSaveKind::skWebPage, "/home/u/news.txt"},
        {"/home/u/news.htm", TSaveKind::skText, "/home/u/news.htm"},
        {"/home/u/my.page", TSaveKind::skWebPage, "/home/u/my.page"},
        {"/home/u/news.", TSaveKind::skText, "/home/u/news."},
        {"/home/u.v/news", TSaveKind::skWebPage, "/home/u.v/news.htm"},
        {"news", TSaveKind::skText, "news.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompleteSaveName(c.chosen, c.kind), c.saved) << c.chosen;
}

TEST(PageSaving, WebPageBytesDeclareTheirCharsetAndHoldTheInertBodyTextBytesTheBodyAlone) {
    const std::string body = "<p>Gr\xC3\xBC\xC3\x9F"
                             "e</p>";
    const std::string head =
        "<html><head><meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
        "content=\"script-src 'none'; object-src 'none'; frame-src 'none'; base-uri "
        "'none'\"></head><body>";
    EXPECT_EQ(SavedFileBytes(TSaveKind::skWebPage, body), head + body + "</body></html>");
    EXPECT_EQ(SavedFileBytes(TSaveKind::skWebPage, "<script>alert(1)</script><p onclick=\"alert(2)\">x</p>"),
              head + "<p>x</p></body></html>");
    EXPECT_EQ(SavedFileBytes(TSaveKind::skText, "Gr\xC3\xBC\xC3\x9F"
                                                "e <script>"),
              "Gr\xC3\xBC\xC3\x9F"
              "e <script>");
    EXPECT_EQ(SavedFileBytes(TSaveKind::skWebPage, ""), head + "</body></html>");
    EXPECT_EQ(SavedFileBytes(TSaveKind::skText, ""), "");
}

TEST(PageSaving, WritesTheBytesAsTheyAre) {
    test::TempDir folder;
    const std::string path = (folder.path() / "news.htm").string();
    const std::string bytes = "<html><body>\xD0\x9F\xD1\x80\xD0\xB8</body></html>";
    const TOutcome result = WriteSavedPage(path, bytes, false);
    EXPECT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST(PageSaving, AnExistingFileIsReplacedOnlyWhenAllowed) {
    test::TempDir folder;
    const std::string path = (folder.path() / "news.htm").string();
    std::ofstream(path) << "precious";

    const TOutcome refused = WriteSavedPage(path, "new", false);
    EXPECT_EQ(refused.Message, "Cannot create file \"" + path + "\". File exists");
    EXPECT_EQ(ReadFile(path), "precious");

    const TOutcome replaced = WriteSavedPage(path, "new", true);
    EXPECT_TRUE(replaced.Ok) << replaced.Message;
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(PageSaving, ACompletedNameIsAskedAboutWhenAnythingHasIt) {
    test::TempDir folder;
    const std::filesystem::path& base = folder.path();
    std::ofstream(base / "file.htm") << "precious";
    std::filesystem::create_directory(base / "folder.htm");
    std::filesystem::create_symlink(base / "nowhere", base / "dangling.htm");
    struct Case {
        std::string chosen;
        std::string planned;
        bool mayReplace;
        bool ask;
    };
    const Case cases[] = {
        {"file.htm", "file.htm", true, false}, // the dialog asked about this name itself
        {"file", "file.htm", false, true},
        {"folder", "folder.htm", false, true},
        {"dangling", "dangling.htm", false, true},
        {"fresh", "fresh.htm", false, false}, // nothing is asked, and nothing may be replaced
    };
    for (const Case& c : cases) {
        const TSaveTarget target = PlanSave((base / c.chosen).string(), TSaveKind::skWebPage);
        EXPECT_EQ(target.FileName, (base / c.planned).string()) << c.chosen;
        EXPECT_EQ(target.MayReplace, c.mayReplace) << c.chosen;
        EXPECT_EQ(target.AskBeforeReplacing, c.ask) << c.chosen;
    }
}

TEST(PageSaving, AFileThatCannotBeCreatedNamesTheFileAndTheReason) {
    test::TempDir folder;
    const std::string path = (folder.path() / "missing" / "news.htm").string();
    const TOutcome result = WriteSavedPage(path, "x", false);
    EXPECT_EQ(result.Box, MessageKind::Error);
    EXPECT_EQ(result.Message, "Cannot create file \"" + path + "\". No such file or directory");
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
} // namespace quillfox
