// The main window's update notices and address openings, against a loopback server and a fake
// web browser in a temporary home.

#include "common/program_texts.h"
#include "config/config_form.h"
#include "encoder/encode_text.h"
#include "settings/settings_file.h"
#include "shell/main_form.h"
#include "update/update_controller.h"
#include "viewer/descrip_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/fake_browser.h"
#include "support/http_test_server.h"
#include "support/main_form_harness.h"
#include "support/xdg_home.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

using namespace quillfox;
using test::Control;

namespace {

std::string FeedWithItems() {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>C</title>"
           "<item><title>With text</title><description>Some text</description>"
           "<link>http://127.0.0.1/one</link></item>"
           "<item><title>Link only</title><link>http://127.0.0.1/two?a=1&b=2</link></item>"
           "</channel></rss>";
}

} // namespace

class MainFormNoticesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::XdgHome> home_;
    std::unique_ptr<test::FakeBrowser> browser_;
    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<test::AnsweringMessageBoxes> boxes_;
    std::string feed_;
    std::string updateFile_;

    static void WriteSettings(const std::string& text) { test::WriteMainFormSettings(text); }

    // Picks the first topic and waits for its two headlines; the list, or null when they did not
    // come.
    static QTreeWidget* ListedFeed(TMainForm& form) {
        auto* topics = Control<QComboBox>(form, "TopicCombo");
        auto* list = Control<QTreeWidget>(form, "FeedList");
        topics->setCurrentIndex(1);
        Q_EMIT topics->activated(1);
        // The fresh list, not the one kept from the test before, which shows at once.
        auto* waitPanel = Control<QFrame>(form, "WaitPanel");
        return QTest::qWaitFor(
                   [list, waitPanel] { return list->topLevelItemCount() == 2 && waitPanel->isHidden(); },
                   5000)
                   ? list
                   : nullptr;
    }
    static std::unique_ptr<TMainForm> StartedWindow() { return test::StartedMainForm(); }

private Q_SLOTS:
    void initTestCase() {
        home_ = std::make_unique<test::XdgHome>();
        browser_ = std::make_unique<test::FakeBrowser>(*home_);
    }

    void cleanupTestCase() {
        browser_.reset();
        home_.reset();
    }

    void init() {
        browser_->Clear();
        boxes_ = std::make_unique<test::AnsweringMessageBoxes>();
        feed_ = FeedWithItems();
        updateFile_.clear();
        server_ = std::make_unique<test::HttpTestServer>();
        server_->server().Get("/news", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(feed_, "application/rss+xml");
        });
        server_->server().Get("/update.ini", [this](const httplib::Request&, httplib::Response& response) {
            if (updateFile_.empty()) {
                response.status = 404;
                return;
            }
            response.set_content(updateFile_, "text/plain");
        });
        server_->Start();
        qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(server_->Url("/news")));
        qputenv("QUILLFOX_UPDATE_URL", QByteArray::fromStdString(server_->Url("/update.ini")));
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
    }

    void cleanup() {
        boxes_.reset();
        server_.reset();
    }

    // A closed build: the error and the home page first, then the daily message and address,
    // then the update prompt; answered No, the program goes on, and items are not shown.
    void closedBuildDailyNoticesAndAnUpdatePromptAnsweredNo() {
        updateFile_ = "[Signature]\nName=Quillfox\n[Updates]\nBuild=010100\nVersion=1.1\nUrl=" +
                      server_->Url("/download") + "\n[Home]\nUrl=" + server_->Url("/home") +
                      "\nPopupMsg=Hello readers\nPopupUrl=" + server_->Url("/today") +
                      "\n[ClosedVersions]\nCount=2\nVersion1=" + EncodeText("000900") +
                      "\nVersion2=" + EncodeText("010000") + "\n";
        auto form = StartedWindow();
        QTRY_COMPARE_WITH_TIMEOUT(boxes_->shown.size(), 3, 5000);
        QCOMPARE(boxes_->shown[0].kind, MessageKind::Error);
        QCOMPARE(boxes_->shown[0].text, QString::fromStdString(ClosedVersionMessage()));
        QCOMPARE(boxes_->shown[1].kind, MessageKind::Information);
        QCOMPARE(boxes_->shown[1].text, QString("Hello readers"));
        QCOMPARE(boxes_->shown[2].kind, MessageKind::Question);
        QCOMPARE(boxes_->shown[2].text,
                 QString("Quillfox Reader version 1.1 (build version 010100) is ready, download it now?"));
        // Both start detached, one right after the other: either may record first.
        std::vector<std::string> opened = browser_->WaitForOpened(2);
        std::sort(opened.begin(), opened.end());
        QCOMPARE(opened, (std::vector<std::string>{server_->Url("/home"), server_->Url("/today")}));
        QVERIFY(form->isVisible());

        // While the build is closed, Show does nothing at all.
        auto* list = ListedFeed(*form);
        QVERIFY(list != nullptr);
        auto* show = Control<QToolButton>(*form, "ShowItemBt");
        for (int row : {0, 1}) {
            list->setCurrentItem(list->topLevelItem(row));
            QVERIFY(show->isEnabled());
            QTest::mouseClick(show, Qt::LeftButton);
        }
        QTest::qWait(300);
        QCOMPARE(browser_->Opened().size(), std::size_t{2});
        QVERIFY(form->findChild<TDescripForm*>() == nullptr);

        // The day the notices were shown is kept in the settings.
        form->close();
        const TSettings saved = test::ReadMainFormSettings();
        QCOMPARE(saved.DateShown, UpdateController::TodayText());
    }

    void updatePromptAnsweredYesOpensTheDownloadAndCloses() {
        updateFile_ = "[Signature]\nName=Quillfox\n[Updates]\nBuild=020000\nVersion=2.0\nUrl=" +
                      server_->Url("/download") + "\n";
        boxes_->QueueAnswer(MessageAnswer::Yes);
        TMainForm form;
        form.Start();
        QTRY_COMPARE_WITH_TIMEOUT(boxes_->shown.size(), 1, 5000);
        QTRY_VERIFY(!form.isVisible());
        QCOMPARE(boxes_->shown.size(), 1);
        QCOMPARE(browser_->WaitForOpened(1), std::vector<std::string>{server_->Url("/download")});
    }

    // The same day again: nothing is shown or opened, only the date stays.
    void aSecondReadingOnTheSameDayShowsNothing() {
        updateFile_ = "[Signature]\nName=Quillfox\n[Updates]\nBuild=010000\n[Home]\nPopupMsg=Once a day\n";
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n[Popups]\nDateShown=" +
                      UpdateController::TodayText() + "\n");
        auto form = StartedWindow();
        QTest::qWait(1500);
        QVERIFY(boxes_->shown.isEmpty());
        QVERIFY(browser_->Opened().empty());
    }

    // A 950 KB daily message, one of many lines split by U+2028 or U+2029, and a long version
    // once made a box far taller than the screen: with the real message boxes, every box of the
    // notices fits on the screen.
    void hugeNoticesShowInBoxesThatFitTheScreen_data() {
        QTest::addColumn<QString>("unit");
        QTest::newRow("words") << "news ";
        QTest::newRow("one long word") << "news";
        QTest::newRow("lines split by U+2028") << "news\u2028";
        QTest::newRow("lines split by U+2029") << "news\u2029";
    }

    void hugeNoticesShowInBoxesThatFitTheScreen() {
        QFETCH(QString, unit);
        std::string message;
        while (message.size() < 950 * 1024)
            message += unit.toStdString();
        updateFile_ =
            "[Signature]\nName=Quillfox\n[Updates]\nBuild=020000\nVersion=" + std::string(5000, '9') +
            "\n[Home]\nPopupMsg=" + message + "\n";
        boxes_.reset(); // the real boxes
        QList<QRect> boxes;
        QList<QRect> screens;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            boxes.append(box->frameGeometry());
            screens.append(box->screen()->availableGeometry());
            box->done(QMessageBox::No);
        });
        closer.start(100);
        auto form = StartedWindow();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 2, 10000);
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QVERIFY2(screens[i].contains(boxes[i]), qPrintable(QString("box %1 at %2,%3 %4x%5")
                                                                   .arg(i)
                                                                   .arg(boxes[i].x())
                                                                   .arg(boxes[i].y())
                                                                   .arg(boxes[i].width())
                                                                   .arg(boxes[i].height())));
        QVERIFY(form->isVisible());
    }

    // A sealed proxy password whose key is gone is used as empty, the user is told once, and the
    // sealed value stays in the file.
    void aPasswordThatCannotBeOpenedIsToldOnceAndKept() {
        const std::string sealed(56, 'A');
        WriteSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nAuthenticate=1\nUsername=alice\n"
                      "Password=" +
                      sealed + "\n");
        auto form = StartedWindow();
        QTest::qWait(500);
        QCOMPARE(boxes_->shown.size(), 1);
        QCOMPARE(boxes_->shown[0].kind, MessageKind::Error);
        QCOMPARE(boxes_->shown[0].text,
                 QString::fromStdString(UnopenedPasswordMessage(test::MainFormSettingsFile())));
        // The configuration window shows the password the proxy is used with: none.
        QTest::mouseClick(Control<QToolButton>(*form, "ConfigBt"), Qt::LeftButton);
        QPointer<TConfigForm> config = form->findChild<TConfigForm*>();
        QVERIFY(config);
        QCOMPARE(Control<QLineEdit>(*config, "PUserEdit")->text(), QString("alice"));
        QCOMPARE(Control<QLineEdit>(*config, "PPassEdit")->text(), QString());
        config->close();
        QTRY_VERIFY(config.isNull() || !config->isVisible());
        form->close();
        QCOMPARE(boxes_->shown.size(), 1);
        std::ifstream in(test::MainFormSettingsFile());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        QVERIFY(text.find("Password=" + sealed + "\n") != std::string::npos);
    }

    // Show on an item without a description opens its link; the news button opens the service.
    void addressesGoToTheWebBrowser() {
        auto form = StartedWindow();
        auto* list = ListedFeed(*form);
        QVERIFY(list != nullptr);
        list->setCurrentItem(list->topLevelItem(1));
        QVERIFY(Control<QToolButton>(*form, "ShowItemBt")->isEnabled());
        QTest::keyClick(list, Qt::Key_Return);
        const auto opened = browser_->WaitForOpened(1);
        QVERIFY2(opened.size() == 1, std::to_string(opened.size()).c_str());
        QCOMPARE(QString::fromStdString(opened[0]), QString("http://127.0.0.1/two?a=1&b=2"));
        QTest::mouseClick(Control<QToolButton>(*form, "OrbisBt"), Qt::LeftButton);
        QCOMPARE(browser_->WaitForOpened(2).back(), NewsUrl());
    }

    // A link that is no web address is never handed to the web browser, and the reader is told
    // so instead of nothing happening.
    void anItemLinkThatCannotBeOpenedIsReported() {
        feed_ = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>C</title>"
                "<item><title>Not a web address</title><link>file:///etc/passwd</link></item>"
                "<item><title>No link</title></item></channel></rss>";
        auto form = StartedWindow();
        auto* list = ListedFeed(*form);
        QVERIFY(list != nullptr);
        for (int row : {0, 1}) {
            list->setCurrentItem(list->topLevelItem(row));
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(boxes_->shown.size(), 2);
        QCOMPARE(boxes_->shown[0].kind, MessageKind::Error);
        QCOMPARE(boxes_->shown[0].text,
                 QString("The address \"file:///etc/passwd\" is not opened: only http, https and mailto "
                         "addresses are."));
        QCOMPARE(boxes_->shown[1].kind, MessageKind::Error);
        QCOMPARE(boxes_->shown[1].text, QString("There is no address to open."));
        QVERIFY(browser_->Opened().empty());
    }
};

QTEST_MAIN(MainFormNoticesTest)
#include "main_form_notices_test.moc"
