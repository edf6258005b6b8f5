#include "config/config_form.h"

#include "common/program_texts.h"
#include "config/shortcuts.h"
#include "controls/region_bt.h"
#include "settings/settings_file.h"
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
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quillfox;
using test::Control;

namespace fs = std::filesystem;

namespace {

// What the main window would hand over, and what the window did with it.
struct Owner {
    TProxy proxy;
    std::int32_t selTopic = -1;
    std::int32_t selCountry = 29;
    bool ending = false;
    QStringList calls; // "country", "closed", "save" in the order they came

    TConfigContext Context() {
        return {.ProxySettings = proxy,
                .SelTopic = selTopic,
                .SelCountry = selCountry,
                .TopicPicked = [this](std::int32_t topic) { selTopic = topic; },
                .CountryPicked =
                    [this](std::int32_t country) {
                        selCountry = country;
                        calls << "country";
                    },
                .Closed =
                    [this](const TProxy& chosen) {
                        proxy = chosen;
                        calls << "closed";
                    },
                .SaveSettings = [this] { calls << "save"; },
                .ProgramEnding = [this] { return ending; },
                .ExecutablePath = "/opt/quill fox/bin/quillfox",
                .IconFile = "quillfox"};
    }
};

// A window that deletes itself when it closes; deleted here when a test leaves it open.
struct OpenForm {
    explicit OpenForm(Owner& owner) : form(new TConfigForm(owner.Context(), nullptr)) {
        form->show();
        exposed = QTest::qWaitForWindowExposed(form);
    }
    ~OpenForm() { delete form.data(); }
    TConfigForm* operator->() const { return form.data(); }

    QPointer<TConfigForm> form;
    bool exposed = false;
};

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

QList<QWidget*> SixTypedControls(const TConfigForm& form) {
    return {form.PEnableCheck, form.PAddressEdit, form.PPortEdit,
            form.PAuthCheck,   form.PUserEdit,    form.PPassEdit};
}

void SetProxyEnvironment(const char* value) {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
    if (value != nullptr)
        ::setenv("http_proxy", value, 1);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace

class ConfigFormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SetProxyEnvironment(nullptr); }

    void frameControlsAndTexts() {
        test::XdgHome home;
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);

        QCOMPARE(form->size(), QSize(450, 240));
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect screen = form->screen()->geometry();
        QCOMPARE(form->geometry().center(), screen.center());
        QCOMPARE(form->TopPanel->geometry(), QRect(0, 0, 450, 20));
        QCOMPARE(form->CaptionLabel->text(), QString("Configuration"));
        QVERIFY(!form->TopImage->pixmap().isNull());
        QCOMPARE(form->TopImage->geometry(), QRect(1, 1, 150, 18));
        QCOMPARE(form->CloseBt->geometry(), QRect(408, 1, 41, 17));
        QCOMPARE(form->CloseBt->toolTip(), QString("Close"));
        QCOMPARE(form->TopicCombo->geometry(), QRect(19, 40, 160, 22));
        QCOMPARE(form->CountryCombo->geometry(), QRect(19, 85, 160, 22));
        QCOMPARE(form->DeskshortCheck->geometry(), QRect(30, 125, 160, 17));
        QCOMPARE(form->LaunchWinCheck->text(), QString("Launch at login"));
        QCOMPARE(form->StartshortCheck->text(), QString("Install menu shortcut"));
        QCOMPARE(form->ProxyGroup->title(), QString(" HTTP Proxy "));
        QCOMPARE(form->ProxyGroup->geometry(), QRect(200, 17, 235, 185));
        QCOMPARE(form->PAutodetCheck->pos(), QPoint(137, 9));
        QCOMPARE(form->PPassEdit->geometry(), QRect(90, 148, 121, 19));
        QCOMPARE(form->PPassEdit->palette().color(QPalette::Base), QColor(228, 231, 237));
        QCOMPARE(form->PPassEdit->displayText(), QString("******"));
        QCOMPARE(form->PUserEdit->text(), QString("ann"));
        QCOMPARE(form->PAuthCheck->cursor().shape(), Qt::PointingHandCursor);

        QList<QWidget*> order;
        QWidget* widget = form->TopicCombo;
        for (int i = 0; i < 12; ++i, widget = widget->nextInFocusChain()) {
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled())
                widget = widget->nextInFocusChain();
            order << widget;
        }
        const QList<QWidget*> expected = {form->TopicCombo,      form->CountryCombo,   form->DeskshortCheck,
                                          form->StartshortCheck, form->LaunchWinCheck, form->PAutodetCheck,
                                          form->PEnableCheck,    form->PAddressEdit,   form->PPortEdit,
                                          form->PAuthCheck,      form->PUserEdit,      form->PPassEdit};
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
        QCOMPARE(form->TopicCombo->count(), 10);
        QCOMPARE(form->TopicCombo->itemText(2), QString("[ your country ]"));
        // Every entry has its picture, the same when the entry is selected.
        for (const QIcon& icon : {form->TopicCombo->itemIcon(0), form->TopicCombo->itemIcon(4),
                                  form->CountryCombo->itemIcon(30)}) {
            QVERIFY(!icon.isNull());
            QCOMPARE(icon.pixmap(16, QIcon::Selected).toImage(), icon.pixmap(16, QIcon::Normal).toImage());
        }
        QCOMPARE(form->CountryCombo->count(), 31);
        QCOMPARE(form->TopicCombo->currentText(), topic);
        QCOMPARE(form->CountryCombo->currentText(), country);
        // Showing selects; it chooses nothing.
        QCOMPARE(owner.selTopic, selTopic);
        QCOMPARE(owner.selCountry, selCountry);
        QVERIFY(owner.calls.isEmpty());
    }

    void pickingATopicSetsSelTopicAtOnce() {
        test::XdgHome home;
        Owner owner;
        owner.selTopic = 3;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        form->TopicCombo->setFocus();
        QTest::keyClick(form->TopicCombo, Qt::Key_Home);
        QCOMPARE(form->TopicCombo->currentText(), QString("--- none ---"));
        QCOMPARE(owner.selTopic, -1);
        QTest::keyClick(form->TopicCombo, Qt::Key_Down);
        QCOMPARE(owner.selTopic, 0);
        form->TopicCombo->setCurrentIndex(5); // from code: no choice of the user
        QCOMPARE(owner.selTopic, 0);
    }

    void autodetectGreysTheControlsAndClearingRestoresTheOpeningValues() {
        test::XdgHome home;
        SetProxyEnvironment("http://Gate.Example:3128");
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        form->PAddressEdit->selectAll();
        QTest::keyClicks(form->PAddressEdit, "typed.example");

        QTest::mouseClick(form->PAutodetCheck, Qt::LeftButton);
        QVERIFY(form->PAutodetCheck->isChecked());
        for (QWidget* control : SixTypedControls(*form.form))
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(form->PAddressEdit->text(), QString("gate.example"));
        QCOMPARE(form->PPortEdit->text(), QString("3128"));
        QVERIFY(form->PEnableCheck->isChecked());
        QCOMPARE(form->PUserEdit->text(), QString("ann"));

        QTest::mouseClick(form->PAutodetCheck, Qt::LeftButton);
        for (QWidget* control : SixTypedControls(*form.form))
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        QCOMPARE(form->PAddressEdit->text(), QString("old.example"));
        QCOMPARE(form->PPortEdit->text(), QString("8080"));
        QVERIFY(form->PEnableCheck->isChecked());
        // Nothing reaches the settings before the window closes.
        QCOMPARE(owner.proxy, TypedProxy());
    }

    void autodetectFindingNoProxyEmptiesAddressAndPort() {
        test::XdgHome home;
        SetProxyEnvironment(nullptr);
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        form->PAutodetCheck->setFocus();
        QTest::keyClick(form->PAutodetCheck, Qt::Key_Space);
        QVERIFY(form->PAutodetCheck->isChecked());
        QCOMPARE(form->PAddressEdit->text(), QString());
        QCOMPARE(form->PPortEdit->text(), QString());
        QVERIFY(!form->PEnableCheck->isChecked());
    }

    void closingWithAutodetectStoresTheGreyedValuesWithTheCredentials() {
        test::XdgHome home;
        SetProxyEnvironment("http://gate.example:3128");
        Owner owner;
        owner.proxy = TypedProxy();
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(form->PAutodetCheck, Qt::LeftButton);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.form));
        QTest::keyClick(form.form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());

        TProxy expected = TypedProxy();
        expected.Autodetect = true;
        expected.Address = "gate.example";
        expected.Port = "3128";
        QCOMPARE(owner.proxy, expected);
        QCOMPARE(owner.calls, QStringList({"closed", "save"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.form.isNull());
    }

    void theCloseButtonClosesAndTypedValuesAreStoredAsTyped() {
        test::XdgHome home;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(form->PEnableCheck, Qt::LeftButton);
        form->PPortEdit->setFocus();
        QTest::keyClicks(form->PPortEdit, "eighty");
        QTest::mouseClick(form->CloseBt, Qt::LeftButton, {}, QPoint(20, 8));
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(owner.proxy.Enabled);
        QCOMPARE(owner.proxy.Port, std::string("eighty"));
        QCOMPARE(owner.proxy.Address, std::string());
        QCOMPARE(owner.calls, QStringList({"closed", "save"}));
    }

    void theEditionRenamesTheMainWindowsEntryAtOnce() {
        test::XdgHome home;
        test::AnsweringMessageBoxes boxes;
        test::RequestsToClosedPort();
        test::WriteMainFormSettings("[Quillfox]\nVersion=010000\n[Proxy]\nAutodetect=0\n");
        const std::unique_ptr<TMainForm> main = test::StartedMainForm();
        auto* topics = Control<QComboBox>(*main, "TopicCombo");
        auto* gear = Control<QToolButton>(*main, "ConfigBt");
        topics->setCurrentIndex(2);

        QTest::mouseClick(gear, Qt::LeftButton);
        QPointer<TConfigForm> form = main->findChild<TConfigForm*>();
        QVERIFY(form);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!gear->isEnabled());
        QTest::mouseClick(gear, Qt::LeftButton); // a second opening does nothing while one is open
        QCOMPARE(main->findChildren<TConfigForm*>().size(), 1);

        form->CountryCombo->setFocus();
        QTest::keyClick(form->CountryCombo, Qt::Key_Up);
        QCOMPARE(topics->itemText(2), QString("United Kingdom"));
        QCOMPARE(topics->currentIndex(), 2);

        form->close();
        QVERIFY(gear->isEnabled());
        const TSettings saved = test::ReadMainFormSettings();
        QCOMPARE(saved.SelCountry, 28);
        QVERIFY(boxes.shown.isEmpty());
    }

    void eachDesktopBoxCreatesAndRemovesItsFile_data() {
        QTest::addColumn<QString>("box");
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
        check->setChecked(false);

        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(check->isChecked());
        QVERIFY(fs::exists(path));
        QVERIFY(ReadAll(path).find("Exec=\"/opt/quill fox/bin/quillfox\"") != std::string::npos);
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
        QVERIFY(form->DeskshortCheck->isChecked());
        QVERIFY(!form->StartshortCheck->isChecked());
        QVERIFY(form->LaunchWinCheck->isChecked());
        // Showing the state touched nothing.
        QVERIFY(fs::exists(home.desktop() / "Quillfox.desktop"));
        QCOMPARE(ReadAll(home.desktop() / "Quillfox.desktop"), std::string("[Desktop Entry]\n"));
    }

    void anUnwritableAutostartFolderGivesAnErrorBoxAndTheBoxKeepsTheUsersState() {
        test::XdgHome home;
        std::ofstream(home.configHome() / "autostart") << "a file where the folder belongs";
        test::AnsweringMessageBoxes boxes;
        Owner owner;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        QTest::mouseClick(form->LaunchWinCheck, Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, MessageKind::Error);
        const QString text = boxes.shown[0].text;
        QVERIFY2(text.contains(QString::fromStdString(AutostartEntryPath())), qPrintable(text));
        QVERIFY2(text.contains("Not a directory"), qPrintable(text));
        QVERIFY(form->LaunchWinCheck->isChecked());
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
        QCOMPARE(form->PAddressEdit->text(), QString("127.0.0.1"));

        form->TopicCombo->setFocus();
        QTest::keyClick(form->TopicCombo, Qt::Key_Down);
        form->CountryCombo->setFocus();
        QTest::keyClick(form->CountryCombo, Qt::Key_Home);
        form->PAddressEdit->selectAll();
        QTest::keyClicks(form->PAddressEdit, "new.example");

        QTimer::singleShot(0, main.get(), [&main] { main->close(); });
        QCoreApplication::exec();

        const TSettings saved = test::ReadMainFormSettings();
        QCOMPARE(saved.SelTopic, 0);
        QCOMPARE(saved.SelCountry, 0);
        QCOMPARE(saved.ProxySettings, proxy);
        QVERIFY(boxes.shown.isEmpty());
    }

    // A picture of the window for people to look at; the test only checks that it was saved.
    void savesAScreenshot() {
        test::XdgHome home;
        SetProxyEnvironment("http://gate.example:3128");
        fs::create_directories(home.desktop());
        std::ofstream(home.desktop() / "Quillfox.desktop") << "[Desktop Entry]\n";
        Owner owner;
        owner.proxy = TypedProxy();
        owner.selTopic = 3;
        OpenForm form(owner);
        QVERIFY(form.exposed);
        const QString folder = QString::fromStdString((test::BinaryDir() / "screenshots").string());
        QDir().mkpath(folder);
        QVERIFY(form->grab().save(folder + "/config-window.png"));
        QTest::mouseClick(form->PAutodetCheck, Qt::LeftButton);
        QVERIFY(form->grab().save(folder + "/config-window-autodetect.png"));
    }
};

QTEST_MAIN(ConfigFormTest)
#include "config_form_test.moc"
