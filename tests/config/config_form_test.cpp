/*
 * Drives the configuration window with clicks and keys and checks what it shows, what it writes to
 * disk and what it hands back. Many tests let an Owner stand for the main window: its Settings
 * fill the form, and Watch writes the form's signals into the same fields, so a second form opens
 * with what the first one left. Topic and edition arrive as they are picked, the refresh choice
 * and the proxy at closing. Other tests start a real TMainForm and read its settings file
 * afterwards.
 */
#include "config/config_form.h"

#include "common/program_texts.h"
#include "config/shortcuts.h"
#include "controls/region_bt.h"
#include "settings/settings_file.h"
#include "settings/settings_model.h"
#include "shell/main_form.h"

#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/main_form_harness.h"
#include "support/test_paths.h"
#include "support/xdg_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QWebEngineView>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quillfox;
using test::Control;

namespace fs = std::filesystem;

namespace {

// What the main window would hand over, and what the window handed back.
struct Owner {
    TProxy proxy;
    // -1 is the entry "--- none ---" in row 0, so topic n stands in row n + 1: topic 3 is row 4,
    // topic 8 the last of the ten rows.
    std::int32_t selTopic = -1;
    // Here the number is the row itself: 29 is United States, which is also shown for a number
    // outside the 31 rows.
    std::int32_t selCountry = 29;
    // 0 means that no check for new headlines runs; a running one has at least 5 minutes.
    std::int32_t refreshMinutes = 0;
    bool notifyNew = false;
    QStringList calls;             // "country", "closed" in the order they came
    bool newsBeforeClosed = false; // the refresh choice came, before the window closed

    // Starts from the defaults, so settings the Owner does not hold have their ordinary values.
    TSettings Settings() const {
        TSettings settings = DefaultSettings({});
        settings.ProxySettings = proxy;
        settings.SelTopic = selTopic;
        settings.SelCountry = selCountry;
        settings.RefreshMinutes = refreshMinutes;
        settings.NotifyNew = notifyNew;
        return settings;
    }

    // The form is the context object, so the connections end with it. The lambdas hold this, so
    // the Owner has to outlive the form; the tests declare it before the OpenForm, and it is
    // therefore destroyed after it.
    void Watch(TConfigForm* form) {
        QObject::connect(form, &TConfigForm::TopicPicked, form, [this](int topic) { selTopic = topic; });
        QObject::connect(form, &TConfigForm::CountryPicked, form, [this](int country) {
            selCountry = country;
            calls << "country";
        });
        QObject::connect(form, &TConfigForm::NewsChosen, form, [this](int minutes, bool notify) {
            refreshMinutes = minutes;
            notifyNew = notify;
            // Stays true only if no "closed" was recorded yet, which fixes the order: NewsChosen
            // first, Closed after it.
            newsBeforeClosed = !calls.contains("closed");
        });
        QObject::connect(form, &TConfigForm::Closed, form, [this](const TProxy& chosen) {
            proxy = chosen;
            calls << "closed";
        });
    }
};

// A window that deletes itself when it closes; deleted here when a test leaves it open.
struct OpenForm {
    // Watch comes before show, so a signal sent while the form is being shown is caught too. The
    // test of the first show needs this to prove that none is sent.
    explicit OpenForm(Owner& owner)
        : form(new TConfigForm(owner.Settings(), {"/opt/quill fox/bin/quillfox", "quillfox"}, nullptr)) {
        owner.Watch(form);
        form->show();
        // Kept in a field, because a QVERIFY here would leave only the constructor and let the
        // test run on.
        exposed = QTest::qWaitForWindowExposed(form);
    }
    // The QPointer turns null once the form has deleted itself, and deleting null does nothing, so
    // a form is not deleted twice.
    ~OpenForm() { delete form.data(); }
    TConfigForm* operator->() const { return form.data(); }
    TConfigForm& operator*() const { return *form; }

    QPointer<TConfigForm> form;
    bool exposed = false;
};

// Autodetect keeps its default; the tests switch it on through the check box. Address and port
// differ from the gate.example:3128 put into the environment, so a test can tell which source
// filled the boxes.
TProxy TypedProxy() {
    TProxy proxy;
    proxy.Enabled = true;
    proxy.Address = "old.example";
    proxy.Port = "8080";
    proxy.Authenticate = true;
    proxy.Username = "ann";
    proxy.Password = "s3cret";
    return proxy;
}

// The controls that Autodetect greys and that come back when it is cleared.
QList<QWidget*> SixTypedControls(const TConfigForm& form) {
    QList<QWidget*> controls;
    for (const char* name :
         {"PEnableCheck", "PAddressEdit", "PPortEdit", "PAuthCheck", "PUserEdit", "PPassEdit"})
        controls << Control<QWidget>(form, name);
    return controls;
}

// Clears the names in both cases of letters, all_proxy and no_proxy included, so that no setting
// of the machine reaches a test. Then it sets http_proxy alone, or nothing when value is null.
void SetProxyEnvironment(const char* value) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
    if (value != nullptr)
        ::setenv("http_proxy", value, 1);
}

// A file that cannot be opened reads as an empty text, so it shows up as a failed comparison or
// search in the test.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

// QtTest runs initTestCase once before the tests and cleanup after each of them. A slot ending in
// _data fills the rows for the slot of the same name, which then runs once per row.
class ConfigFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The About page runs in the web engine, which runs as root here only with its sandbox
        // off; that is a matter of this test machine, never of the program.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // Both variables are set ahead of the first test because the engine reads them when it
        // starts.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
    // This runs after a failed test too, so a proxy set by one test does not reach the next.
    void cleanup() { SetProxyEnvironment(nullptr); }

    void frameControlsAndTexts() {
        test::XdgHome home;
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);

        QCOMPARE(form->size(), QSize(450, 268));
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect screen = form->screen()->geometry();
        QCOMPARE(form->geometry().center(), screen.center());
        QCOMPARE(Control<QFrame>(*form, "TopPanel")->geometry(), QRect(0, 0, 450, 20));
        QCOMPARE(Control<QLabel>(*form, "CaptionLabel")->text(), QString("Configuration"));
        QVERIFY(!Control<QLabel>(*form, "TopImage")->pixmap().isNull());
        QCOMPARE(Control<QLabel>(*form, "TopImage")->geometry(), QRect(1, 1, 150, 18));
        QCOMPARE(Control<TRegionBt>(*form, "CloseBt")->geometry(), QRect(408, 1, 41, 17));
        QCOMPARE(Control<TRegionBt>(*form, "CloseBt")->toolTip(), QString("Close"));
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->geometry(), QRect(19, 40, 160, 22));
        QCOMPARE(Control<QComboBox>(*form, "CountryCombo")->geometry(), QRect(19, 85, 160, 22));
        QCOMPARE(Control<QCheckBox>(*form, "DeskshortCheck")->geometry(), QRect(30, 125, 160, 17));
        QCOMPARE(Control<QCheckBox>(*form, "LaunchWinCheck")->text(), QString("Launch at login"));
        QCOMPARE(Control<QCheckBox>(*form, "StartshortCheck")->text(), QString("Install menu shortcut"));
        QCOMPARE(Control<QGroupBox>(*form, "ProxyGroup")->title(), QString(" HTTP Proxy "));
        QCOMPARE(Control<QGroupBox>(*form, "ProxyGroup")->geometry(), QRect(200, 17, 235, 185));
        QCOMPARE(Control<QCheckBox>(*form, "PAutodetCheck")->pos(), QPoint(137, 9));
        QCOMPARE(Control<QLineEdit>(*form, "PPassEdit")->geometry(), QRect(90, 148, 121, 19));
        QCOMPARE(Control<QLineEdit>(*form, "PPassEdit")->palette().color(QPalette::Base),
                 QColor(228, 231, 237));
        // One mask character stands for each of the six in "s3cret": the length shows, the text
        // does not.
        QCOMPARE(Control<QLineEdit>(*form, "PPassEdit")->displayText(), QString("******"));
        QCOMPARE(Control<QLineEdit>(*form, "PUserEdit")->text(), QString("ann"));
        QCOMPARE(Control<QCheckBox>(*form, "PAuthCheck")->cursor().shape(), Qt::PointingHandCursor);

        QStringList order;
        QWidget* widget = Control<QComboBox>(*form, "TopicCombo");
        // Collects the next twelve stops of the Tab key from TopicCombo on. The focus chain also
        // holds labels, panels and disabled controls, which the inner loop passes over. The chain
        // is a ring that comes back to TopicCombo, so that loop ends.
        for (int i = 0; i < 12; ++i, widget = widget->nextInFocusChain()) {
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
                widget = widget->nextInFocusChain();
            order << widget->objectName();
        }
        const QStringList expected = {"TopicCombo",     "CountryCombo",  "DeskshortCheck", "StartshortCheck",
                                      "LaunchWinCheck", "PAutodetCheck", "PEnableCheck",   "PAddressEdit",
                                      "PPortEdit",      "PAuthCheck",    "PUserEdit",      "PPassEdit"};
        QCOMPARE(order, expected);
    }

    void listsAndSelectionsOnFirstShow_data() {
        QTest::addColumn<int>("selTopic");
        QTest::addColumn<int>("selCountry");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("country");
        QTest::newRow("none") << -1 << 29 << "--- none ---"
                              << "United States";
        QTest::newRow("topic 3") << 3 << 0 << "Science & technology"
                                 << "Argentina";
        // 9 is one past the last topic and 31 one past the last edition. Such stored numbers show
        // "--- none ---" and United States instead of an empty box.
        QTest::newRow("out of the tables") << 9 << 31 << "--- none ---"
                                           << "United States";
        QTest::newRow("no edition") << 8 << -1 << "Top Stories"
                                    << "United States";
    }
    void listsAndSelectionsOnFirstShow() {
        QFETCH(int, selTopic);
        QFETCH(int, selCountry);
        QFETCH(QString, topic);
        QFETCH(QString, country);
        test::XdgHome home;
        Owner owner;
        owner.selTopic = selTopic;
        owner.selCountry = selCountry;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->count(), 10);
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->itemText(2), QString("[ your country ]"));
        // Every entry has its picture, the same when the entry is selected.
        for (const QIcon& icon : {Control<QComboBox>(*form, "TopicCombo")->itemIcon(0),
                                  Control<QComboBox>(*form, "TopicCombo")->itemIcon(4),
                                  Control<QComboBox>(*form, "CountryCombo")->itemIcon(30)}) {
            QVERIFY(!icon.isNull());
            // Qt makes a tinted picture for a selected entry unless the icon brings its own, so
            // the two modes are compared pixel for pixel.
            QCOMPARE(icon.pixmap(16, QIcon::Selected).toImage(), icon.pixmap(16, QIcon::Normal).toImage());
        }
        QCOMPARE(Control<QComboBox>(*form, "CountryCombo")->count(), 31);
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->currentText(), topic);
        QCOMPARE(Control<QComboBox>(*form, "CountryCombo")->currentText(), country);
        // Showing selects; it chooses nothing.
        QCOMPARE(owner.selTopic, selTopic);
        // This holds for the numbers outside the tables too: 9 and 31 stay as stored although the
        // boxes show other entries.
        QCOMPARE(owner.selCountry, selCountry);
        QVERIFY(owner.calls.isEmpty());
    }

    // Off by default; switched on, set and closed from the keyboard alone; the row fits the
    // window and its texts their boxes.
    void theCheckForNewHeadlinesIsSetByKeyboardAndHandedBackOnClose() {
        test::XdgHome home;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        auto* check = Control<QCheckBox>(*form, "RefreshCheck");
        auto* spin = Control<QSpinBox>(*form, "RefreshSpin");
        auto* unit = Control<QLabel>(*form, "RefreshUnitLabel");
        auto* notify = Control<QCheckBox>(*form, "NotifyNewCheck");
        QVERIFY(!check->isChecked());
        QVERIFY(!spin->isEnabled());
        QVERIFY(!notify->isEnabled());
        // The four controls in the order they stand from left to right, which the loop checks by
        // comparing each left edge with the right edge of the one before.
        const QList<QWidget*> row = {check, spin, unit, notify};
        for (qsizetype i = 0; i < row.size(); ++i) {
            // The geometry counts from the controls' parent, which begins below the title panel;
            // adding the panel's height of 20 gives a place in the window.
            QVERIFY2(QRect(QPoint(0, 0), form->size()).contains(row[i]->geometry().translated(0, 20)),
                     qPrintable(row[i]->objectName()));
            QVERIFY2(row[i]->width() >= row[i]->sizeHint().width(), qPrintable(row[i]->objectName()));
            // The spin box shows only a number, so it needs an accessible name; a check box is
            // named by its text, and a label is text itself.
            QVERIFY2(!row[i]->accessibleName().isEmpty() || qobject_cast<QLabel*>(row[i]) != nullptr ||
                         !qobject_cast<QCheckBox*>(row[i])->text().isEmpty(),
                     qPrintable(row[i]->objectName()));
            if (i > 0)
                QVERIFY(row[i]->geometry().left() > row[i - 1]->geometry().right());
        }

        // The password box is the Tab stop right before this row, so a single Tab has to reach the
        // check box.
        Control<QLineEdit>(*form, "PPassEdit")->setFocus();
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), check);
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(check->isChecked());
        QVERIFY(spin->isEnabled() && notify->isEnabled());
        QTest::keyClick(check, Qt::Key_Tab);
        QCOMPARE(form->focusWidget(), spin);
        // With the old number selected, the typed 2 replaces it instead of being added to its
        // digits.
        spin->selectAll();
        QTest::keyClicks(spin, "2");
        QTest::keyClick(spin, Qt::Key_Tab); // below the least: held to 5 minutes
        QCOMPARE(form->focusWidget(), notify);
        QTest::keyClick(notify, Qt::Key_Space);
        QVERIFY(form->close());
        QVERIFY(owner.newsBeforeClosed);
        QCOMPARE(owner.calls, QStringList({"closed"}));
        QCOMPARE(owner.refreshMinutes, 5);
        QVERIFY(owner.notifyNew);

        // Reopened with a stored value no version writes below 5 minutes.
        owner.refreshMinutes = 3;
        OpenForm again(owner);
        QVERIFY(Control<QCheckBox>(*again, "RefreshCheck")->isChecked());
        QCOMPARE(Control<QSpinBox>(*again, "RefreshSpin")->value(), 5);
        // Once switched off, the form hands back 0 and not the number in the spin box.
        Control<QCheckBox>(*again, "RefreshCheck")->click();
        QVERIFY(again->close());
        QCOMPARE(owner.refreshMinutes, 0);
    }

    void pickingATopicSetsSelTopicAtOnce() {
        test::XdgHome home;
        Owner owner;
        owner.selTopic = 3;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        Control<QComboBox>(*form, "TopicCombo")->setFocus();
        // Home and Down act on the closed box and choose at once, as a pick from the list does:
        // row 0 gives -1, row 1 gives 0.
        QTest::keyClick(Control<QComboBox>(*form, "TopicCombo"), Qt::Key_Home);
        QCOMPARE(Control<QComboBox>(*form, "TopicCombo")->currentText(), QString("--- none ---"));
        QCOMPARE(owner.selTopic, -1);
        QTest::keyClick(Control<QComboBox>(*form, "TopicCombo"), Qt::Key_Down);
        QCOMPARE(owner.selTopic, 0);
        Control<QComboBox>(*form, "TopicCombo")->setCurrentIndex(5); // from code: no choice of the user
        // Row 5 would be topic 4; the owner still holding 0 shows that no TopicPicked was sent.
        QCOMPARE(owner.selTopic, 0);
    }

    void autodetectGreysTheControlsAndClearingRestoresTheOpeningValues() {
        test::XdgHome home;
        // The host is put in lower case on its way into the address box: Gate.Example is shown as
        // gate.example.
        SetProxyEnvironment("http://Gate.Example:3128");
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        Control<QLineEdit>(*form, "PAddressEdit")->selectAll();
        // This text is meant to get lost. Clearing Autodetect brings back old.example, the value
        // the form opened with, and not the one typed just before the box was ticked.
        QTest::keyClicks(Control<QLineEdit>(*form, "PAddressEdit"), "typed.example");

        QTest::mouseClick(Control<QCheckBox>(*form, "PAutodetCheck"), Qt::LeftButton);
        QVERIFY(Control<QCheckBox>(*form, "PAutodetCheck")->isChecked());
        for (QWidget* control : SixTypedControls(*form.form))
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(Control<QLineEdit>(*form, "PAddressEdit")->text(), QString("gate.example"));
        QCOMPARE(Control<QLineEdit>(*form, "PPortEdit")->text(), QString("3128"));
        QVERIFY(Control<QCheckBox>(*form, "PEnableCheck")->isChecked());
        // The environment names no user, so the user name in its box stays.
        QCOMPARE(Control<QLineEdit>(*form, "PUserEdit")->text(), QString("ann"));

        QTest::mouseClick(Control<QCheckBox>(*form, "PAutodetCheck"), Qt::LeftButton);
        for (QWidget* control : SixTypedControls(*form.form))
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(Control<QLineEdit>(*form, "PAddressEdit")->text(), QString("old.example"));
        QCOMPARE(Control<QLineEdit>(*form, "PPortEdit")->text(), QString("8080"));
        QVERIFY(Control<QCheckBox>(*form, "PEnableCheck")->isChecked());
        // Nothing reaches the settings before the window closes.
        QCOMPARE(owner.proxy, TypedProxy());
    }

    void autodetectFindingNoProxyEmptiesAddressAndPort() {
        test::XdgHome home;
        // With no variable set the detection finds nothing. That empty result replaces old.example
        // and 8080 and switches Enable off, so no old address stays behind under Autodetect.
        SetProxyEnvironment(nullptr);
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        Control<QCheckBox>(*form, "PAutodetCheck")->setFocus();
        QTest::keyClick(Control<QCheckBox>(*form, "PAutodetCheck"), Qt::Key_Space);
        QVERIFY(Control<QCheckBox>(*form, "PAutodetCheck")->isChecked());
        QCOMPARE(Control<QLineEdit>(*form, "PAddressEdit")->text(), QString());
        QCOMPARE(Control<QLineEdit>(*form, "PPortEdit")->text(), QString());
        QVERIFY(!Control<QCheckBox>(*form, "PEnableCheck")->isChecked());
    }

    void closingWithAutodetectStoresTheGreyedValuesWithTheCredentials() {
        test::XdgHome home;
        SetProxyEnvironment("http://gate.example:3128");
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(Control<QCheckBox>(*form, "PAutodetCheck"), Qt::LeftButton);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.form));
        QTest::keyClick(form.form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());

        // The stored proxy mixes two sources: address and port come from the environment, user
        // name and password from the values the form opened with.
        TProxy expected = TypedProxy();
        expected.Autodetect = true;
        expected.Address = "gate.example";
        expected.Port = "3128";
        QCOMPARE(owner.proxy, expected);
        QCOMPARE(owner.calls, QStringList({"closed"}));
        // The closed form is deleted by a DeferredDelete event, which would otherwise wait for an
        // event loop. Sending it here lets the next line see the QPointer turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.form.isNull());
    }

    void theCloseButtonClosesAndTypedValuesAreStoredAsTyped() {
        test::XdgHome home;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(Control<QCheckBox>(*form, "PEnableCheck"), Qt::LeftButton);
        Control<QLineEdit>(*form, "PPortEdit")->setFocus();
        // The form does not check the port for being a number: "eighty" is handed back as it was
        // typed, just as the empty address is.
        QTest::keyClicks(Control<QLineEdit>(*form, "PPortEdit"), "eighty");
        // The point counts from the button's own corner and lies near the middle of its 41 by 17
        // pixels.
        QTest::mouseClick(Control<TRegionBt>(*form, "CloseBt"), Qt::LeftButton, {}, QPoint(20, 8));
        // QTRY_VERIFY keeps the events running while it waits, so the window need not close within
        // the click itself.
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(owner.proxy.Enabled);
        QCOMPARE(owner.proxy.Port, std::string("eighty"));
        QCOMPARE(owner.proxy.Address, std::string());
        QCOMPARE(owner.calls, QStringList({"closed"}));
    }

    void theEditionRenamesTheMainWindowsEntryAtOnce() {
        test::XdgHome home;
        test::AnsweringMessageBoxes boxes;
        test::RequestsToClosedPort();
        // Written before the main window starts, as that is when it reads its settings.
        test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        const std::unique_ptr<TMainForm> main = test::StartedMainForm();
        auto* topics = Control<QComboBox>(*main, "TopicCombo");
        auto* gear = Control<QToolButton>(*main, "ConfigBt");
        // Row 2 of the main window's list carries the name of the edition, so it is the row whose
        // text the pick below has to change.
        topics->setCurrentIndex(2);

        QTest::mouseClick(gear, Qt::LeftButton);
        QPointer<TConfigForm> form = main->findChild<TConfigForm*>();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!gear->isEnabled());
        QTest::mouseClick(gear, Qt::LeftButton); // a second opening does nothing while one is open
        QCOMPARE(main->findChildren<TConfigForm*>().size(), 1);

        Control<QComboBox>(*form, "CountryCombo")->setFocus();
        // The file above names no edition, so the box starts at 29, United States, and one step up
        // gives 28, United Kingdom. The main window renames its entry at once and its selection
        // stays on row 2.
        QTest::keyClick(Control<QComboBox>(*form, "CountryCombo"), Qt::Key_Up);
        QCOMPARE(topics->itemText(2), QString("United Kingdom"));
        QCOMPARE(topics->currentIndex(), 2);

        form->close();
        // No event loop runs between the close and this check, so the gear is given back, and the
        // settings are saved, within close() itself.
        QVERIFY(gear->isEnabled());
        const TSettings saved = test::ReadMainFormSettings();
        QCOMPARE(saved.SelCountry, 28);
        QVERIFY(boxes.shown.isEmpty());
    }

    void eachDesktopBoxCreatesAndRemovesItsFile_data() {
        QTest::addColumn<QString>("box");
        // The path counts from the test's home folder.
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop") << "DeskshortCheck"
                                 << "Desktop/Quillfox.desktop";
        QTest::newRow("menu") << "StartshortCheck"
                              << ".local/share/applications/Quillfox.desktop";
        QTest::newRow("autostart") << "LaunchWinCheck"
                                   << ".config/autostart/quillfox-reader.desktop";
    }
    void eachDesktopBoxCreatesAndRemovesItsFile() {
        QFETCH(QString, box);
        QFETCH(QString, file);
        test::XdgHome home;
        // Only the desktop and the menu folder are made beforehand; the autostart row has to work
        // without one prepared here.
        fs::create_directories(home.desktop());
        fs::create_directories(home.dataHome() / "applications");
        const fs::path path = home.home() / file.toStdString();
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        auto* check = form->findChild<QCheckBox*>(box);
        QVERIFY(check != nullptr);
        QVERIFY(!check->isChecked());

        // A state set from code acts on nothing.
        check->setChecked(true);
        QVERIFY(!fs::exists(path));
        // Back to unchecked, so that the click below switches the box on.
        check->setChecked(false);

        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QVERIFY(fs::exists(path));
        // The program's path contains a space, so the Exec line has to quote it; unquoted, it
        // would be read as a program "/opt/quill" with an argument.
        QVERIFY(ReadAll(path).find("Exec=\"/opt/quill fox/bin/quillfox\"") != std::string::npos);
        // The Space key counts as the user's choice just as the click does, and unticking removes
        // the file again.
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(!check->isChecked());
        QVERIFY(!fs::exists(path));
    }

    void theBoxesShowTheDiskOnFirstShow() {
        test::XdgHome home;
        fs::create_directories(home.desktop());
        fs::create_directories(home.configHome() / "autostart");
        std::ofstream(home.desktop() / "Quillfox.desktop") << "[Desktop Entry]\n";
        std::ofstream(home.configHome() / "autostart" / "quillfox-reader.desktop") << "[Desktop Entry]\n";
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QVERIFY(Control<QCheckBox>(*form, "DeskshortCheck")->isChecked());
        QVERIFY(!Control<QCheckBox>(*form, "StartshortCheck")->isChecked());
        QVERIFY(Control<QCheckBox>(*form, "LaunchWinCheck")->isChecked());
        // Showing the state touched nothing.
        QVERIFY(fs::exists(home.desktop() / "Quillfox.desktop"));
        // A form that rewrote the file while showing its state would pass the check for existence;
        // the unchanged single line rules that out.
        QCOMPARE(ReadAll(home.desktop() / "Quillfox.desktop"), std::string("[Desktop Entry]\n"));
    }

    // Without a desktop folder the desktop box says so and shows what the disk holds; the
    // menu box makes its missing folder.
    void aMissingDesktopFolderIsReportedAndTheBoxShowsTheDisk() {
        test::XdgHome home;
        // The desktop folder is simply not made in this test. The data folder is removed, so the
        // menu box has to make both it and "applications" inside it.
        fs::remove_all(home.dataHome());
        test::AnsweringMessageBoxes boxes;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        auto* desktop = Control<QCheckBox>(*form, "DeskshortCheck");
        QTest::mouseClick(desktop, Qt::LeftButton);
        QVERIFY(!desktop->isChecked());
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, MessageKind::Error);
        QVERIFY2(boxes.shown[0].text.contains(QString::fromStdString(home.desktop().string())),
                 qPrintable(boxes.shown[0].text));
        // The form reports the missing folder and does not make it, unlike the menu folder below.
        QVERIFY(!fs::exists(home.desktop()));

        auto* menu = Control<QCheckBox>(*form, "StartshortCheck");
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(menu->isChecked());
        QVERIFY(fs::exists(home.dataHome() / "applications" / "Quillfox.desktop"));
        // Still the one message from the desktop box: making the menu folder is nothing to report.
        QCOMPARE(boxes.shown.size(), 1);
    }

    void anUnwritableAutostartFolderGivesAnErrorBoxAndTheBoxKeepsTheUsersState() {
        test::XdgHome home;
        // A plain file in the folder's place stops the write for root as well, whom permission
        // bits would not hold back, and the system then reports "Not a directory".
        std::ofstream(home.configHome() / "autostart") << "a file where the folder belongs";
        test::AnsweringMessageBoxes boxes;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(Control<QCheckBox>(*form, "LaunchWinCheck"), Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, MessageKind::Error);
        const QString text = boxes.shown[0].text;
        QVERIFY2(text.contains(QString::fromStdString(AutostartEntryPath())), qPrintable(text));
        QVERIFY2(text.contains("Not a directory"), qPrintable(text));
        // Unlike the desktop box without its folder, this box stays ticked although no entry was
        // written.
        QVERIFY(Control<QCheckBox>(*form, "LaunchWinCheck")->isChecked());
    }

    // The program's close saves the settings and ends the run; the open window then applies
    // none of its proxy values, while topic and edition chosen in it are saved.
    void theProgramEndingWhileOpenKeepsTopicAndEditionButNoProxyValues() {
        test::XdgHome home;
        test::AnsweringMessageBoxes boxes;
        test::RequestsToClosedPort();
        // The proxy the window reads at its start; nothing listens behind it.
        TProxy proxy = TypedProxy();
        proxy.Address = "127.0.0.1";
        proxy.Port = std::to_string(test::ClosedLoopbackPort());
        TSettings start = DefaultSettings({});
        start.Version = ProgramBuild;
        start.ProxySettings = proxy;
        QVERIFY(SaveSettings(test::MainFormSettingsFile(), start, TSaveMode::Fresh).Ok);
        const std::unique_ptr<TMainForm> main = test::StartedMainForm();
        QTest::mouseClick(Control<QToolButton>(*main, "ConfigBt"), Qt::LeftButton);
        QPointer<TConfigForm> form = main->findChild<TConfigForm*>();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(Control<QLineEdit>(*form, "PAddressEdit")->text(), QString("127.0.0.1"));

        Control<QComboBox>(*form, "TopicCombo")->setFocus();
        QTest::keyClick(Control<QComboBox>(*form, "TopicCombo"), Qt::Key_Down);
        Control<QComboBox>(*form, "CountryCombo")->setFocus();
        QTest::keyClick(Control<QComboBox>(*form, "CountryCombo"), Qt::Key_Home);
        Control<QLineEdit>(*form, "PAddressEdit")->selectAll();
        QTest::keyClicks(Control<QLineEdit>(*form, "PAddressEdit"), "new.example");

        // The close has to happen inside exec(), because it is what ends that loop. A timer of
        // zero queues it for the loop's first turn; closed before exec(), the window would leave
        // the loop with nothing to end it.
        QTimer::singleShot(0, main.get(), [&main] { main->close(); });
        QCoreApplication::exec();

        const TSettings saved = test::ReadMainFormSettings();
        // One step down from "--- none ---" gives topic 0, and Home gives edition 0, Argentina.
        // Both were handed over when picked, so they are already in the settings that the main
        // window saves.
        QCOMPARE(saved.SelTopic, 0);
        QCOMPARE(saved.SelCountry, 0);
        QCOMPARE(saved.ProxySettings, proxy);
        QVERIFY(boxes.shown.isEmpty());
    }

    // The proxy chosen reaches an open description window's browser as soon as the window
    // closes, through the settings' notice; nothing else tells the browser.
    void theProxyChosenReachesAnOpenDescriptionWindowAtOnce() {
        test::XdgHome home;
        test::AnsweringMessageBoxes boxes;
        test::RequestsToClosedPort();
        // Every proxy here is a closed loopback port: the About page's picture goes nowhere.
        const std::string closed = std::to_string(test::ClosedLoopbackPort());
        test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\nEnabled=1\n"
                                    "Address=127.0.0.1\nPort=" +
                                    closed + "\n");
        const std::unique_ptr<TMainForm> main = test::StartedMainForm();
        QTest::mouseClick(Control<QToolButton>(*main, "AboutBt"), Qt::LeftButton);
        // Polled for, since the browser may appear only after events have run.
        QTRY_VERIFY(main->findChild<QWebEngineView*>(QStringLiteral("WebBrowser")) != nullptr);
        // Qt WebEngine takes its proxy from this process-wide value, so checking it shows what the
        // browser goes by.
        QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QString("127.0.0.1"));

        QTest::mouseClick(Control<QToolButton>(*main, "ConfigBt"), Qt::LeftButton);
        QPointer<TConfigForm> form = main->findChild<TConfigForm*>();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        auto* address = Control<QLineEdit>(*form, "PAddressEdit");
        address->setFocus();
        address->selectAll();
        // localhost is this same machine under another name: the proxy's text changes, yet
        // requests still end at the closed port.
        QTest::keyClicks(address, "localhost");
        // Typing alone changes nothing; the old host stays in force until the form closes.
        QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QString("127.0.0.1"));
        form->close();
        // No event loop runs after close(), so the new proxy is in force by the time that call
        // returns.
        QCOMPARE(QNetworkProxy::applicationProxy().hostName(), QString("localhost"));
        QCOMPARE(QString::number(QNetworkProxy::applicationProxy().port()), QString::fromStdString(closed));
        QCOMPARE(test::ReadMainFormSettings().ProxySettings.Address, std::string("localhost"));
        QVERIFY(boxes.shown.isEmpty());
    }

    // The proxy group is drawn in one piece: its frame's top line runs through the caption, and
    // Autodetect stands inside the frame, under that line, not on a frame line of its own.
    void theProxyGroupsCaptionSitsOnItsFrame() {
        test::XdgHome home;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        auto* group = Control<QGroupBox>(*form, "ProxyGroup");
        // The checks work on the drawn pixels, because the place of the caption and the frame line
        // is up to the drawing and cannot be read from a property.
        const QImage picture = group->grab().toImage();
        const QRgb background =
            picture.pixel(12, picture.height() - 12); // inside the frame, clear of controls
        // The frame's top line: the first row that is drawn at the group's left edge.
        int line = -1;
        for (int y = 0; y < picture.height() && line < 0; ++y) {
            if (picture.pixel(1, y) != background)
                line = y;
        }
        // Everything below is measured from this row, so a frame that was not found, with line
        // still -1, ends the test here.
        QVERIFY(line >= 0);
        // The caption's ink, between the frame's left edge and Autodetect.
        const int captionEnd = Control<QCheckBox>(*form, "PAutodetCheck")->x();
        // Both start beyond the picture's ends, so the first caption pixel found sets them.
        int top = picture.height();
        int bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            // Starting at 6 leaves out the frame's left edge, and stopping at Autodetect keeps its
            // ink from being taken for the caption's.
            for (int x = 6; x < captionEnd; ++x) {
                // The frame's own row and the one below it are skipped, as a line up to two pixels
                // thick would otherwise count as caption.
                if (y != line && y != line + 1 && picture.pixel(x, y) != background) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            // Tested after the row has been scanned, so line + 3 is the last one: with the line in
            // row 8, rows 0 to 7, 10 and 11 count. Stopping there keeps the controls further down
            // out of the measurement.
            if (y > line + 2)
                break;
        }
        // Ink both above and below means that the line runs through the caption. If no ink was
        // found, top is still the picture's height and the check fails.
        QVERIFY2(top < line && bottom > line,
                 qPrintable(QStringLiteral("line %1, caption %2..%3").arg(line).arg(top).arg(bottom)));
        QVERIFY(Control<QCheckBox>(*form, "PAutodetCheck")->geometry().top() > line + 1);
    }

    // A picture of the window for people to look at; the test only checks that it was saved.
    void savesAScreenshot() {
        test::XdgHome home;
        // Fills the second picture: with Autodetect ticked, the greyed boxes show gate.example and
        // 3128 instead of the values in the first one.
        SetProxyEnvironment("http://gate.example:3128");
        fs::create_directories(home.desktop());
        std::ofstream(home.desktop() / "Quillfox.desktop") << "[Desktop Entry]\n";
        Owner owner;
        owner.proxy = TypedProxy();
        owner.selTopic = 3;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        const QString folder = QString::fromStdString((test::BinaryDir() / "screenshots").string());
        // Saving does not create folders, so this one is made first; mkpath also succeeds when it
        // is already there.
        QDir().mkpath(folder);
        QVERIFY(form->grab().save(folder + "/config-window.png"));
        // The form stays open between the two pictures, so they differ only by what the tick
        // changes.
        QTest::mouseClick(Control<QCheckBox>(*form, "PAutodetCheck"), Qt::LeftButton);
        QVERIFY(form->grab().save(folder + "/config-window-autodetect.png"));
    }
};

QTEST_MAIN(ConfigFormTest)
#include "config_form_test.moc"
