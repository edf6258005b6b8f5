// The main window's headlines between runs and while it hides, with a real store in a
// temporary home, a loopback server whose feeds the test changes between downloads, and a
// notification server on a private session bus.

#include "feed/feed_tables.h"
#include "news/headline_store.h"
#include "settings/settings_file.h"
#include "shell/desktop_tray.h"
#include "shell/feed_reader.h"
#include "shell/main_form.h"
#include "viewer/descrip_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/http_test_server.h"
#include "support/main_form_harness.h"
#include "support/notification_service.h"
#include "support/session_bus.h"
#include "support/xdg_home.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QTreeWidget>
#include <QtTest>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>

using namespace quillfox;
using test::Control;

namespace {

constexpr int kBusiness = 2;
constexpr int kScience = 3;
constexpr int kUnitedStates = 29;
constexpr int kCanada = 5;

// The feeds the loopback server gives, by edition and topic code; the test changes them between
// downloads. A feed that is not set fails with status 500.
class Feeds {
public:
    void Set(int edition, int topic, std::vector<std::string> titles) {
        const std::lock_guard<std::mutex> lock(mutex_);
        titles_[Key(std::string(CountryCodes[edition]), std::string(TopicCodes[topic]))] = std::move(titles);
    }
    void Fail(bool fail) {
        const std::lock_guard<std::mutex> lock(mutex_);
        fail_ = fail;
    }
    int Requests() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    void Serve(const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++requests_;
        const auto found =
            titles_.find(Key(request.get_param_value("edition"), request.get_param_value("topic")));
        if (fail_ || found == titles_.end()) {
            response.status = 500;
            return;
        }
        std::string feed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>T</title>\n";
        for (const std::string& title : found->second)
            feed += "<item><title>" + title + "</title><description>About " + title +
                    "</description><link>http://127.0.0.1/" + title + "</link></item>\n";
        response.set_content(feed + "</channel></rss>\n", "application/rss+xml");
    }

private:
    static std::string Key(const std::string& edition, const std::string& topic) {
        return edition + "/" + topic;
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> titles_;
    bool fail_ = false;
    int requests_ = 0;
};

// Holds every feed reading at its start until released (or the window gives it up), so a
// test sees the window while the download of a list runs.
class ReadingGate {
public:
    ReadingGate() {
        SetFeedReadingHold([this](const std::stop_token& stop) {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, stop, [this] { return open_; });
        });
    }
    ~ReadingGate() {
        Release();
        SetFeedReadingHold({});
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

QStringList Captions(const QTreeWidget* list) {
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

// The captions of the rows drawn bold, which also tell screen readers they are unread.
QStringList Unread(const QTreeWidget* list) {
    QStringList unread;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        const bool bold = row->data(0, Qt::FontRole).value<QFont>().bold();
        const bool told = row->data(0, Qt::AccessibleDescriptionRole).toString() == "unread";
        if (bold != told)
            return {"bold and description differ for " + row->text(0)};
        if (bold)
            unread << row->text(0);
    }
    return unread;
}

void WriteSettings(int topic, int edition, int refreshMinutes = 0, bool notifyNew = false) {
    test::WriteMainFormSettings(
        "[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Miscellaneous]\nSelTopic=" +
        std::to_string(topic) + "\nSelCountry=" + std::to_string(edition) + "\nRefreshMinutes=" +
        std::to_string(refreshMinutes) + "\nNotifyNew=" + (notifyNew ? "1" : "0") + "\n");
}

} // namespace

class MainFormNewsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::SessionBus> bus_;
    std::unique_ptr<test::XdgHome> home_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;
    std::shared_ptr<Feeds> feeds_;

    static QLabel* Mark(TMainForm& form) { return Control<QLabel>(form, "ListTimeMark"); }
    static QString TrayToolTip(TMainForm& form) { return form.findChild<DesktopTray*>()->ToolTip(); }

    void ChooseTopic(TMainForm& form, int topic) {
        auto* topics = Control<QComboBox>(form, "TopicCombo");
        QTRY_VERIFY(topics->isEnabled());
        topics->setCurrentIndex(topic + 1);
        Q_EMIT topics->activated(topic + 1);
    }

    // Waits until the server has answered `more` further requests and the window is idle again.
    void WaitForRequests(TMainForm& form, int more) {
        const int until = feeds_->Requests() + more;
        QTRY_VERIFY_WITH_TIMEOUT(feeds_->Requests() >= until, 20000);
        QTRY_VERIFY(Control<QComboBox>(form, "TopicCombo")->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        // The program's session bus, for the whole run: a private one with no services.
        bus_ = std::make_unique<test::SessionBus>();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().toUtf8());
    }

    void init() {
        home_ = std::make_unique<test::XdgHome>();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
        feeds_ = std::make_shared<Feeds>();
        server_ = std::make_unique<test::HttpTestServer>();
        server_->server().Get("/news",
                              [feeds = feeds_](const httplib::Request& request, httplib::Response& response) {
                                  feeds->Serve(request, response);
                              });
        server_->Start();
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/news")));
        qputenv("QUILLFOX_UPDATE_URL", QByteArray::fromStdString(server_->Url("/no-update-here")));
        qunsetenv("QUILLFOX_REFRESH_SECONDS");
    }

    void cleanup() {
        boxes_.reset();
        server_.reset();
        home_.reset();
    }

    // The start topic's last list shows at once, marked with its time, until the fresh one
    // replaces it; with the service unreachable it stays and the error box still tells why.
    void theLastListShowsAtOnceAndTheFreshOneReplacesIt() {
        WriteSettings(kBusiness, kUnitedStates);
        feeds_->Set(kUnitedStates, kBusiness, {"Old one", "Old two"});
        {
            auto form = test::StartedMainForm();
            auto* list = Control<QTreeWidget>(*form, "FeedList");
            QTRY_COMPARE(Captions(list), QStringList({"Old one", "Old two"}));
            QCOMPARE(Unread(list), QStringList({"Old one", "Old two"}));
            QVERIFY(Mark(*form)->isHidden()); // a fresh list with the refresh off: no mark
            QVERIFY(TrayToolTip(*form).endsWith("\n2 unread headlines in Business"));
        }
        feeds_->Set(kUnitedStates, kBusiness, {"New one", "Old one", "Old two"});
        {
            ReadingGate gate;
            auto form = test::StartedMainForm();
            auto* list = Control<QTreeWidget>(*form, "FeedList");
            QTRY_COMPARE(Captions(list), QStringList({"Old one", "Old two"}));
            QVERIFY(Mark(*form)->isVisible());
            QVERIFY2(Mark(*form)->text().startsWith("as of "), qPrintable(Mark(*form)->text()));
            QVERIFY(list->accessibleDescription().contains(Mark(*form)->text()));
            gate.Release();
            QTRY_COMPARE(Captions(list), QStringList({"New one", "Old one", "Old two"}));
            QVERIFY(Mark(*form)->isHidden());
        }
        QVERIFY(boxes_->shown.isEmpty());

        test::RequestsToClosedPort();
        auto form = test::StartedMainForm();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE(boxes_->shown.size(), 1);
        QVERIFY2(boxes_->shown.first().text.contains("Connection refused"),
                 qPrintable(boxes_->shown.first().text));
        QCOMPARE(Captions(list), QStringList({"New one", "Old one", "Old two"}));
        QVERIFY(Mark(*form)->text().startsWith("as of "));
    }

    // A headline shown is read: no longer bold, counted out of the tray's tool tip, and still
    // read in the next run's stored list.
    void readMarksLastAcrossRuns() {
        WriteSettings(kBusiness, kUnitedStates);
        feeds_->Set(kUnitedStates, kBusiness, {"First", "Second", "Third"});
        {
            auto form = test::StartedMainForm();
            auto* list = Control<QTreeWidget>(*form, "FeedList");
            QTRY_COMPARE(list->topLevelItemCount(), 3);
            list->setCurrentItem(list->topLevelItem(1));
            QTest::keyClick(list, Qt::Key_Return);
            QTRY_VERIFY(form->findChild<TDescripForm*>() != nullptr);
            QCOMPARE(Unread(list), QStringList({"First", "Third"}));
            QVERIFY(TrayToolTip(*form).endsWith("\n2 unread headlines in Business"));
        }
        ReadingGate gate;
        auto form = test::StartedMainForm();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(Unread(list), QStringList({"First", "Third"}));
    }

    // Each edition and topic has its own last list.
    void topicsAndEditionsAreKeptApart() {
        feeds_->Set(kUnitedStates, kBusiness, {"US business"});
        feeds_->Set(kUnitedStates, kScience, {"US science"});
        feeds_->Set(kCanada, kBusiness, {"Canada business"});
        WriteSettings(kBusiness, kUnitedStates);
        {
            auto form = test::StartedMainForm();
            auto* list = Control<QTreeWidget>(*form, "FeedList");
            QTRY_COMPARE(Captions(list), QStringList({"US business"}));
            ChooseTopic(*form, kScience);
            QTRY_COMPARE(Captions(list), QStringList({"US science"}));
        }
        WriteSettings(kBusiness, kCanada);
        {
            ReadingGate gate;
            auto form = test::StartedMainForm();
            auto* list = Control<QTreeWidget>(*form, "FeedList");
            QTRY_VERIFY(feeds_->Requests() >= 3);
            QCOMPARE(list->topLevelItemCount(), 0); // nothing kept for this edition yet
            gate.Release();
            QTRY_COMPARE(Captions(list), QStringList({"Canada business"}));
        }
        WriteSettings(kBusiness, kUnitedStates);
        ReadingGate gate;
        auto form = test::StartedMainForm();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE(Captions(list), QStringList({"US business"}));
        ChooseTopic(*form, kScience);
        QTRY_COMPARE(Captions(list), QStringList({"US science"}));
    }

    // The refresh downloads the shown topic in the background. New headlines found while the
    // window is minimised are announced once (none without a notification server, none while
    // the window shows); the list updates in place keeping the selection; activating the
    // notification brings the window back; a failed refresh shows no box.
    void theRefreshAnnouncesNewHeadlinesOnlyWhileHidden() {
        qputenv("QUILLFOX_REFRESH_SECONDS", "1");
        WriteSettings(kBusiness, kUnitedStates, 5, true);
        feeds_->Set(kUnitedStates, kBusiness, {"A", "B"});
        auto form = test::StartedMainForm();
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE(Captions(list), QStringList({"A", "B"}));
        QVERIFY(Mark(*form)->text().startsWith("checked "));

        // No notification server: nothing is shown and nothing fails.
        form->showMinimized();
        feeds_->Set(kUnitedStates, kBusiness, {"C", "A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(Captions(list), QStringList({"C", "A", "B"}), 20000);

        test::NotificationService service(bus_->Connect(), {"body-markup"});
        QVERIFY(service.Serving());
        feeds_->Set(kUnitedStates, kBusiness, {"D", "E", "C", "A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(service.Calls().size(), std::size_t{1}, 20000);
        QCOMPARE(service.Calls()[0].summary, QString("2 new headlines in Business"));
        QVERIFY(service.Calls()[0].body.startsWith("D\nE"));
        WaitForRequests(*form, 2);
        QCOMPARE(service.Calls().size(), std::size_t{1}); // nothing new since

        // Shown: the list updates in place, the selected headline stays selected, no notice.
        form->showNormal();
        QTRY_VERIFY(!form->isMinimized());
        list->setCurrentItem(list->topLevelItem(2));
        feeds_->Set(kUnitedStates, kBusiness, {"F", "D", "E", "C", "A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(list->topLevelItemCount(), 6, 20000);
        QCOMPARE(list->currentItem()->text(0), QString("C"));
        QVERIFY(list->currentItem()->isSelected());
        WaitForRequests(*form, 1);
        QCOMPARE(service.Calls().size(), std::size_t{1});

        // Activating the notification brings the window back with the topic listed.
        form->showMinimized();
        feeds_->Set(kUnitedStates, kBusiness, {"G", "F", "D", "E", "C", "A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(service.Calls().size(), std::size_t{2}, 20000);
        QCOMPARE(service.Calls()[1].summary, QString("1 new headline in Business"));
        service.InvokeAction(service.Calls()[1].id, "default");
        QTRY_VERIFY(form->isVisible() && !form->isMinimized());
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->currentIndex(), kBusiness + 1);

        // A failed refresh: no box; the mark and the tray tell it.
        feeds_->Fail(true);
        QTRY_VERIFY_WITH_TIMEOUT(Mark(*form)->text().contains("failed"), 20000);
        QVERIFY2(TrayToolTip(*form).contains("failed: "), qPrintable(TrayToolTip(*form)));
        QCOMPARE(list->topLevelItemCount(), 7);
        QVERIFY(boxes_->shown.isEmpty());
    }

    // A load the user stops brings back the list shown before it with its mark, and the
    // refresh goes on for that list.
    void aStoppedLoadBringsTheListShownBackAndTheRefreshGoesOn() {
        qputenv("QUILLFOX_REFRESH_SECONDS", "1");
        WriteSettings(kBusiness, kUnitedStates, 5);
        feeds_->Set(kUnitedStates, kBusiness, {"A", "B"});
        feeds_->Set(kUnitedStates, kScience, {"S"});
        auto form = test::StartedMainForm();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* list = Control<QTreeWidget>(*form, "FeedList");
        QTRY_COMPARE(Captions(list), QStringList({"A", "B"}));
        const QString mark = Mark(*form)->text();
        QVERIFY2(mark.startsWith("checked "), qPrintable(mark));

        {
            ReadingGate gate;
            const int before = feeds_->Requests();
            ChooseTopic(*form, kScience);
            QTRY_VERIFY_WITH_TIMEOUT(feeds_->Requests() > before, 20000);
            QTest::keyClick(list, Qt::Key_Escape);
            QTRY_COMPARE(Captions(list), QStringList({"A", "B"}));
            QCOMPARE(Mark(*form)->text(), mark);
            QVERIFY(Control<QComboBox>(*form, "TopicCombo")->isEnabled());
        }
        feeds_->Set(kUnitedStates, kBusiness, {"C", "A", "B"});
        QTRY_COMPARE_WITH_TIMEOUT(Captions(list), QStringList({"C", "A", "B"}), 20000);
        QVERIFY(boxes_->shown.isEmpty());
    }

    // A damaged store is set aside and a new one started; the user hears of it once.
    void aDamagedStoreIsSetAsideAndTheUserToldOnce() {
        const std::filesystem::path folder = GetAppDataFolder();
        std::ofstream(folder / kHeadlineStoreFileName, std::ios::binary) << std::string(8192, 'x');
        WriteSettings(kBusiness, kUnitedStates);
        feeds_->Set(kUnitedStates, kBusiness, {"Kept"});
        {
            auto form = test::StartedMainForm();
            QTRY_COMPARE(Captions(Control<QTreeWidget>(*form, "FeedList")), QStringList({"Kept"}));
            QCOMPARE(boxes_->shown.size(), 1);
            QCOMPARE(boxes_->shown.first().kind, MessageKind::Information);
        }
        int setAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            setAside += entry.path().filename().string().starts_with("headlines.sqlite.damaged-") ? 1 : 0;
        QCOMPARE(setAside, 1);
        ReadingGate gate;
        auto form = test::StartedMainForm();
        QTRY_COMPARE(Captions(Control<QTreeWidget>(*form, "FeedList")), QStringList({"Kept"}));
        QCOMPARE(boxes_->shown.size(), 1);
    }
};

QTEST_MAIN(MainFormNewsTest)
#include "main_form_news_test.moc"
