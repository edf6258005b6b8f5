#include "config/shortcuts.h"
#include "rss/rss_reader.h"
#include "settings/settings_file.h"
#include "shell/feed_reader.h"
#include "shell/main_form.h"
#include "viewer/descrip_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/http_test_server.h"
#include "support/main_form_harness.h"
#include "support/test_paths.h"
#include "support/xdg_home.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

using namespace quillfox;
using test::Control;

namespace {

// A feed of `count` items whose titles name the topic and the search phrase they were asked
// for, so a test can see which request was made.
std::string FeedOf(const std::string& topic, const std::string& search, int count) {
    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
                       "<title>Test news</title><language>en-us</language>\n";
    for (int i = 1; i <= count; ++i) {
        feed += "<item><title>" + topic + " story " + std::to_string(i) +
                (search.empty() ? "" : " " + search) + "</title><description>&lt;b&gt;Body " +
                std::to_string(i) +
                "&lt;/b&gt;</description><link>http://127.0.0.1/story?id=" + std::to_string(i) +
                "&amp;x=1</link><pubDate>Tue, 15 Dec 2026 08:00:00 GMT</pubDate></item>\n";
    }
    return feed + "</channel></rss>\n";
}

QStringList Captions(const QTreeWidget* list) {
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

constexpr int kEveryReading = 1 << 30;

// Holds each feed reading at its start until the test lets it go, whatever its stop token
// says: the window must not wait for a reading, and must not need it to stop.
class ReadingGate {
public:
    void Hold(const std::stop_token&) {
        std::unique_lock<std::mutex> lock(mutex_);
        const int reading = ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this, reading] { return released_ >= reading; });
    }
    // Lets the readings up to the `reading`-th go.
    void Release(int reading) {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = reading;
        changed_.notify_all();
    }
    int Entered() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int entered_ = 0;
    int released_ = 0;
};

// Holds every feed reading from now on at a gate of its own.
std::shared_ptr<ReadingGate> HoldReadings() {
    auto gate = std::make_shared<ReadingGate>();
    SetFeedReadingHold([gate](const std::stop_token& stop) { gate->Hold(stop); });
    return gate;
}

void SaveScreenshot(QWidget& window, const QString& name) {
    const QString folder = QString::fromStdString((test::BinaryDir() / "screenshots").string());
    QDir().mkpath(folder);
    QVERIFY(window.grab().save(folder + "/" + name));
}

} // namespace

class MainFormFeedTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::XdgHome> home_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;
    std::atomic<int> feedRequests_{0};

    static std::string SettingsFile() { return test::MainFormSettingsFile(); }
    static void WriteSettings(const std::string& text) { test::WriteMainFormSettings(text); }
    static std::unique_ptr<TMainForm> StartedWindow() { return test::StartedMainForm(); }
    // A started window that has the keyboard, as the window a user types into.
    static std::unique_ptr<TMainForm> ActiveStartedWindow() {
        auto form = test::StartedMainForm();
        form->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(form.get())); }();
        return form;
    }

    void ChooseTopic(TMainForm& form, int entry) {
        auto* topics = Control<QComboBox>(form, "TopicCombo");
        topics->setCurrentIndex(entry);
        Q_EMIT topics->activated(entry);
    }

private Q_SLOTS:
    void initTestCase() {
        // The first run opens the About page in the web engine, which runs as root here only
        // with its sandbox off; that is a matter of this test machine, never of the program.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }

    void init() {
        home_ = std::make_unique<test::XdgHome>();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
        feedRequests_ = 0;
        server_ = std::make_unique<test::HttpTestServer>();
        server_->server().Get("/news", [this](const httplib::Request& request, httplib::Response& response) {
            ++feedRequests_;
            const std::string topic = request.get_param_value("topic");
            const int count = topic == "h" ? 20 : 3;
            response.set_content(FeedOf("topic-" + topic, request.get_param_value("q"), count),
                                 "application/rss+xml");
        });
        server_->server().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such feed", "text/plain");
        });
        server_->server().Get("/legal", [](const httplib::Request&, httplib::Response& response) {
            response.status = 451;
            response.set_content("unavailable", "text/plain");
        });
        server_->server().Get("/badtitle", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>C</title>"
                "<item><title>Fine one</title><description>x</description></item>"
                "<item><title>Bad &amp;amp;#12a; one</title><description>y</description></item>"
                "<item><title>Never listed</title><description>z</description></item>"
                "</channel></rss>",
                "application/rss+xml");
        });
        server_->Start();
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/news")));
        qputenv("QUILLFOX_UPDATE_URL", QByteArray::fromStdString(server_->Url("/no-update-here")));
    }

    void cleanup() {
        SetFeedReadingHold({});
        boxes_.reset();
        server_.reset();
        home_.reset();
    }

    // First run: the window shows after the short timer, the prompt is selected, nothing is
    // fetched, the settings file is written at once with this build's version, and the About
    // page follows in the description window.
    void firstRunShowsThePromptAndWritesTheSettings() {
        auto form = StartedWindow();
        auto* topics = Control<QComboBox>(*form, "TopicCombo");
        QCOMPARE(topics->currentIndex(), 0);
        QCOMPARE(topics->count(), 10);
        QCOMPARE(topics->itemText(2), QString("United States"));
        QTRY_VERIFY_WITH_TIMEOUT(form->findChild<TDescripForm*>() != nullptr, 5000);
        QTest::qWait(200);
        QCOMPARE(feedRequests_.load(), 0);
        std::ifstream written(SettingsFile());
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        QVERIFY2(text.find("Version=010000") != std::string::npos, text.c_str());
    }

    void startTopicIsFetchedAndListed() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=8\n");
        auto form = StartedWindow();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        auto* topics = Control<QComboBox>(*form, "TopicCombo");
        auto* show = Control<QToolButton>(*form, "ShowItemBt");
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 20, 5000);
        QCOMPARE(topics->currentIndex(), 9);
        QCOMPARE(Captions(list).first(), QString("topic-h story 1"));
        QVERIFY(topics->isEnabled());
        QVERIFY(Control<QToolButton>(*form, "RefreshBt")->isEnabled());
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
        QVERIFY(!show->isEnabled());
        QVERIFY(boxes_->shown.isEmpty());
        list->setCurrentItem(list->topLevelItem(0));
        QVERIFY(show->isEnabled());
        SaveScreenshot(*form, "main-window-headlines.png");
    }

    void choosingATopicAndSearchingWithEnterAndTheButton() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        auto* search = Control<QLineEdit>(*form, "SearchEdit");
        auto* refresh = Control<QToolButton>(*form, "RefreshBt");
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 5000);
        QCOMPARE(Captions(list).first(), QString("topic-w story 1"));

        QTest::mouseClick(Control<QToolButton>(*form, "DownBt"), Qt::LeftButton);
        QTest::keyClicks(search, "cafe au lait");
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(Captions(list).value(0), QString("topic-w story 1 cafe au lait"), 5000);

        search->setText("  ");
        QTRY_VERIFY(refresh->isEnabled());
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(Captions(list).value(0), QString("topic-w story 1"), 5000);

        // The prompt starts nothing.
        const int before = feedRequests_;
        ChooseTopic(*form, 0);
        QTest::qWait(200);
        QCOMPARE(feedRequests_.load(), before);
    }

    void failuresShowTheirReportAndLeaveAnIdleWindow_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("404") << "/missing"
                             << "(Not found)";
        QTest::newRow("451") << "/legal"
                             << "(Code 451)";
        QTest::newRow("refused") << "refused"
                                 << "(Connection refused (C\u00f3digo 10061))";
    }

    void failuresShowTheirReportAndLeaveAnIdleWindow() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const std::string url =
            path == "refused" ? "http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/news"
                              : server_->Url(path.toStdString());
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(url));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        ChooseTopic(*form, 3);
        QTRY_COMPARE_WITH_TIMEOUT(boxes_->shown.size(), 1, 5000);
        QCOMPARE(boxes_->shown[0].kind, MessageKind::Information);
        QVERIFY2(boxes_->shown[0].text.startsWith("Error downloading link.\r\n" + reason),
                 qPrintable(boxes_->shown[0].text));
        QVERIFY(boxes_->shown[0].text.endsWith("support@quillfox.example"));
        QVERIFY(Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
        QCOMPARE(Control<QTreeWidget>(*form, "FeedList")->topLevelItemCount(), 0);
    }

    // A title whose reference names no character stops the listing at that row.
    void aTitleThatCannotBeReadStopsTheListing() {
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/badtitle")));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(boxes_->shown.size(), 1, 5000);
        QCOMPARE(boxes_->shown[0].text, QString("&#12a; is not a valid XmlCharRef value."));
        QCOMPARE(boxes_->shown[0].kind, MessageKind::Error);
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        auto* show = Control<QToolButton>(*form, "ShowItemBt");
        QCOMPARE(Captions(list), (QStringList{"Fine one", ""}));
        QVERIFY(Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        // The row without a record shows nothing.
        list->setCurrentItem(list->topLevelItem(1));
        QVERIFY(show->isEnabled());
        QTest::mouseClick(show, Qt::LeftButton);
        QVERIFY(form->findChild<TDescripForm*>() == nullptr);
    }

    void waitPanelShowsWhileDownloading() {
        server_->server().Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            response.set_content(FeedOf("slow", "", 2), "application/rss+xml");
        });
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/slow")));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        ChooseTopic(*form, 5);
        QTRY_VERIFY(Control<QFrame>(*form, "WaitPanel")->isVisible());
        QCOMPARE(Control<QLabel>(*form, "WaitLabel")->text(), QString("downloading..."));
        QVERIFY(!Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        SaveScreenshot(*form, "main-window-waiting.png");
        QTRY_COMPARE_WITH_TIMEOUT(Control<QTreeWidget>(*form, "FeedList")->topLevelItemCount(), 2, 5000);
    }

    // While a feed is read the window answers: another topic can be chosen at once, it replaces
    // the reading under way with one new request, and the reading given up never reaches the
    // list, not even once it is let go.
    void aFeedBeingReadLeavesTheWindowFreeAndAnotherTopicReplacesIt() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        const auto gate = HoldReadings();
        const auto letAllGo = qScopeGuard([gate] { gate->Release(kEveryReading); });
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        auto* topics = Control<QComboBox>(*form, "TopicCombo");
        auto* reader = form->findChild<FeedReader*>("FeedReader");
        QVERIFY(reader != nullptr);
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 1, 5000);
        QVERIFY(topics->isEnabled());
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isVisible());
        ChooseTopic(*form, 3);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 2, 5000);
        gate->Release(1);
        QTRY_COMPARE_WITH_TIMEOUT(reader->Running(), 1, 5000);
        gate->Release(kEveryReading); // the second topic's, and the parse stage's after it
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(reader->Running(), 0, 5000);
        QCOMPARE(Captions(list), (QStringList{"topic-b story 1", "topic-b story 2", "topic-b story 3"}));
        QCOMPARE(feedRequests_.load(), 2);
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
        QVERIFY(boxes_->shown.isEmpty());
    }

    // A reading that ends after another topic was chosen, but before the window turned to it,
    // still never reaches the list.
    void aReadingThatEndsAfterAnotherTopicWasChosenIsDropped() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        const auto gate = HoldReadings();
        const auto letAllGo = qScopeGuard([gate] { gate->Release(kEveryReading); });
        auto* reader = form->findChild<FeedReader*>("FeedReader");
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 1, 5000);
        ChooseTopic(*form, 3); // posted, not yet taken up
        gate->Release(1);
        // The first reading ends and hands its result over while the window's thread does
        // nothing: processing events here would take the new topic up first.
        for (QDeadlineTimer deadline(5000); reader->Running() > 0 && !deadline.hasExpired();)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        QCOMPARE(reader->Running(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 2, 5000);
        gate->Release(kEveryReading);
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(reader->Running(), 0, 5000);
        QCOMPARE(Captions(list), (QStringList{"topic-b story 1", "topic-b story 2", "topic-b story 3"}));
        QCOMPARE(feedRequests_.load(), 2);
    }

    // Closing while a feed is read does not wait for the reading.
    void closingWhileAFeedIsReadDoesNotWaitForIt() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Positions]\nMainX=40\n");
        auto form = StartedWindow();
        const auto gate = HoldReadings();
        const auto letAllGo = qScopeGuard([gate] { gate->Release(kEveryReading); });
        ChooseTopic(*form, 2);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 1, 5000);
        form->close();
        QVERIFY(!form->isVisible());
        std::ifstream written(SettingsFile());
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("MainX=") != std::string::npos);
        gate->Release(1);
        form.reset(); // waits for the reading, which was asked to stop
        QVERIFY(boxes_->shown.isEmpty());
    }

    // A feed of 50 KB whose DTD declares an entity of 20 KB, referred to 10,000 times in an
    // attribute, once took minutes to read: it ends at once in the load failure.
    void aFeedBuiltToCostMoreThanItsSizeEndsInTheLoadFailure() {
        std::string references;
        for (int i = 0; i < 10000; ++i)
            references += "&e;";
        const std::string feed = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY e \"" +
                                 std::string(20000, 'x') + "\">]>\n<rss version=\"" + references +
                                 "\"><channel><title>T</title><item><title>I</title></item></channel></rss>";
        server_->server().Get("/entities", [feed](const httplib::Request&, httplib::Response& response) {
            response.set_content(feed, "application/rss+xml");
        });
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/entities")));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = StartedWindow();
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(boxes_->shown.size(), 1, 5000);
        QCOMPARE(boxes_->shown[0].text, QString::fromStdString(XmlLoadErrorMessage()));
        QVERIFY(Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
    }

    // With the autostart entry present every start is a tray start: the window waits hidden with
    // the wait text, the timer is the long one, and the start topic is fetched when it fires.
    // No tray came during the wait here: the window shows, since nothing could bring it back.
    void theAutostartEntryMakesTheStartATrayStart() {
        QVERIFY(SetAutostart(true, QCoreApplication::applicationFilePath().toStdString()).Ok);
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=0\n");
        TMainForm form;
        form.Start();
        auto* timer = Control<QTimer>(form, "StartTimer");
        QTRY_VERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10000);
        QCOMPARE(Control<QLabel>(form, "WaitLabel")->text(), QString("launching at login, waiting..."));
        QVERIFY(!form.isVisible());
        timer->start(1); // what the ten seconds would bring, without the wait
        QTRY_COMPARE_WITH_TIMEOUT(Control<QTreeWidget>(form, "FeedList")->topLevelItemCount(), 3, 5000);
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!form.isMinimized());
        QVERIFY(Control<QFrame>(form, "WaitPanel")->isHidden());
    }

    // A second start of the real program hands over to the first and ends at once, silently.
    void aSecondStartHandsOverToTheFirst() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(QUILLFOX_READER, {});
        QVERIFY(first.waitForStarted(5000));
        const QString lock = QString::fromStdString((home_->runtimeDir()).string());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(lock).entryList({"quillfox-*.lock"}, QDir::Files).isEmpty(), 10000);

        QProcess second;
        second.start(QUILLFOX_READER, {});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(10000));
    }

    // A server that takes the connection and never answers: Escape gives the request up. The
    // list shows again what it showed, with the row that was current, the selectors come
    // back, and no message follows. Escape again, with nothing running, changes nothing.
    void escapeStopsARequestTheServerNeverAnswers() {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&silent, &QTcpServer::newConnection, this, [&connections] { ++connections; });
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=8\n");
        auto form = ActiveStartedWindow();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        auto* topics = Control<QComboBox>(*form, "TopicCombo");
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 20, 5000);
        const QStringList before = Captions(list);
        list->setCurrentItem(list->topLevelItem(3));
        QVERIFY(Control<QToolButton>(*form, "ShowItemBt")->isEnabled());

        qputenv("QUILLFOX_FEED_BASE_URL",
                QStringLiteral("http://127.0.0.1:%1/news").arg(silent.serverPort()).toUtf8());
        ChooseTopic(*form, 3);
        QTRY_COMPARE_WITH_TIMEOUT(connections, 1, 5000);
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isVisible());
        QVERIFY(!topics->isEnabled());
        QCOMPARE(list->topLevelItemCount(), 0);

        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
        QVERIFY(topics->isEnabled());
        QVERIFY(Control<QToolButton>(*form, "RefreshBt")->isEnabled());
        QCOMPARE(Captions(list), before);
        QCOMPARE(list->currentItem(), list->topLevelItem(3));
        QVERIFY(Control<QToolButton>(*form, "ShowItemBt")->isEnabled());
        QTest::qWait(200); // no late event of the request given up
        QVERIFY(boxes_->shown.isEmpty());
        QCOMPARE(Captions(list), before);

        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(Captions(list), before);
        QVERIFY(boxes_->shown.isEmpty());
    }

    // Escape while the feed is read: the reading never reaches the list, the former rows come
    // back. From an empty list the list stays empty.
    void escapeStopsAFeedBeingRead() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = ActiveStartedWindow();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        const auto gate = HoldReadings();
        const auto letAllGo = qScopeGuard([gate] { gate->Release(kEveryReading); });
        ChooseTopic(*form, 1);
        QTRY_COMPARE_WITH_TIMEOUT(gate->Entered(), 1, 5000);
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(Control<QFrame>(*form, "WaitPanel")->isHidden());
        gate->Release(kEveryReading);
        auto* reader = form->findChild<FeedReader*>("FeedReader");
        QTRY_COMPARE_WITH_TIMEOUT(reader->Running(), 0, 5000);
        QTest::qWait(100);
        QCOMPARE(list->topLevelItemCount(), 0);

        SetFeedReadingHold({});
        ChooseTopic(*form, 2);
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 5000);
        const QStringList shown = Captions(list);
        const auto secondGate = HoldReadings();
        const auto letSecondGo = qScopeGuard([secondGate] { secondGate->Release(kEveryReading); });
        ChooseTopic(*form, 4);
        QTRY_COMPARE_WITH_TIMEOUT(secondGate->Entered(), 1, 5000);
        QCOMPARE(list->topLevelItemCount(), 0);
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(Captions(list), shown);
        secondGate->Release(kEveryReading);
        QTRY_COMPARE_WITH_TIMEOUT(reader->Running(), 0, 5000);
        QTest::qWait(100);
        QCOMPARE(Captions(list), shown);
        QVERIFY(boxes_->shown.isEmpty());
    }

    // Stepping through the closed selector with the arrow keys keeps the focus there and makes
    // one request, for the topic the steps end on, once the user stops; the focus is on the
    // selector again when the request ends, so the next step goes on from there.
    void steppingThroughTopicsWithTheKeysFetchesTheLastOnce() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        auto form = ActiveStartedWindow();
        auto* topics = Control<QComboBox>(*form, "TopicCombo");
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        topics->setFocus();
        QTRY_VERIFY(topics->hasFocus());
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(topics, Qt::Key_Down);
        QCOMPARE(topics->currentIndex(), 4);
        QVERIFY(topics->hasFocus());
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 3, 5000);
        QCOMPARE(Captions(list).first(), QString("topic-t story 1"));
        QTRY_VERIFY(topics->hasFocus());
        QCOMPARE(feedRequests_.load(), 1);

        QTest::keyClick(topics, Qt::Key_Down);
        QTest::keyClick(topics, Qt::Key_Up);
        QTest::keyClick(topics, Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(Captions(list).value(0), QString("topic-b story 1"), 5000);
        QTRY_VERIFY(topics->hasFocus());
        QCOMPARE(feedRequests_.load(), 2);
    }

    // Quitting with the description window open keeps its place and size, as its own close
    // does.
    void quittingKeepsTheOpenDescriptionWindowsBounds() {
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Positions]\nDescrX=40\n"
                      "DescrY=30\nDescrW=400\nDescrH=300\n");
        auto form = StartedWindow();
        QTest::mouseClick(Control<QToolButton>(*form, "AboutBt"), Qt::LeftButton);
        TDescripForm* descrip = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((descrip = form->findChild<TDescripForm*>()) != nullptr, 5000);
        QVERIFY(QTest::qWaitForWindowExposed(descrip));
        descrip->setGeometry(415, 280, 420, 310);
        QTRY_COMPARE(descrip->geometry(), QRect(415, 280, 420, 310));
        form->close();
        const TWindowPositions kept = test::ReadMainFormSettings().WindowPositions;
        QCOMPARE(QRect(kept.DescrX, kept.DescrY, kept.DescrW, kept.DescrH), QRect(415, 280, 420, 310));
    }

    // Closing while a download runs aborts it and still writes the settings.
    void closingDuringADownload() {
        server_->server().Get("/stall", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            response.set_content(FeedOf("late", "", 1), "application/rss+xml");
        });
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/stall")));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Positions]\nMainX=40\n");
        auto form = StartedWindow();
        ChooseTopic(*form, 2);
        // The topic selector stays disabled while the request runs.
        QTRY_VERIFY(!Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        form->close();
        QTest::qWait(1000);
        QCOMPARE(Control<QTreeWidget>(*form, "FeedList")->topLevelItemCount(), 0);
        QVERIFY(boxes_->shown.isEmpty());
        std::ifstream written(SettingsFile());
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("SelTopic=-1") != std::string::npos);
    }
};

QTEST_MAIN(MainFormFeedTest)
#include "main_form_feed_test.moc"
