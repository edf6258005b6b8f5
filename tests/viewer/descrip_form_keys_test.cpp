// The description window with the keyboard alone: the browser's keys for Back, Forward, Stop
// and Save, Escape that stops a load before it closes the window, and Tab that leaves the page
// for the window's buttons.

#include "viewer/descrip_form.h"
#include "viewer/generated_pages.h"
#include "viewer/item_page.h"

#include "support/answering_file_dialogs.h"
#include "support/control.h"
#include "support/descrip_owner.h"
#include "support/http_test_server.h"

#include <QApplication>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quillfox;

namespace {

constexpr size_t SlowPageLength = 20000;

using test::EngineTimeout;
using test::RunInIsolatedWorld;

// The description window's place and size; the main window's do not matter here.
const TWindowPositions Places{120, 120, 380, 250, 20, 20, 500, 400};

void ClickElement(TDescripForm* form, const QString& id) {
    const QVariantList xy =
        RunInIsolatedWorld(form,
                           QStringLiteral("(function(){var r=document.getElementById('%1')"
                                          ".getBoundingClientRect();return [Math.round(r.left+r.width/2),"
                                          "Math.round(r.top+r.height/2)];})()")
                               .arg(id))
            .toList();
    QVERIFY(xy.size() == 2);
    QTest::mouseClick(test::WebBrowserOf(form)->focusProxy(), Qt::LeftButton, {},
                      QPoint(xy[0].toInt(), xy[1].toInt()));
}

// An item page whose description is one link, "more", to `address`.
std::string ItemPageLinkingTo(const std::string& address) {
    return BuildItemPage("Links", "<a id=\"more\" href=\"" + address + "\">more</a>", "", "", "");
}

// The name of the control that has the keyboard: the page counts as the browser.
QString FocusName(TDescripForm* form) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        return QStringLiteral("none");
    QWebEngineView* browser = test::WebBrowserOf(form);
    if (focus == browser || focus == browser->focusProxy())
        return QStringLiteral("WebBrowser");
    return focus->objectName();
}

// Presses keys where the keyboard is now, as the user's keys go.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class DescripFormKeysTest : public QObject {
    Q_OBJECT

    test::HttpTestServer server_;
    std::atomic<bool> releaseSlowPage_{false};

private Q_SLOTS:
    void initTestCase() {
        auto& http = server_.server();
        http.Get("/a", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body><p>Page A</p><a id=\"slow\" href=\"/slow\">slow</a> <a "
                                 "id=\"b\" href=\"/b\">b</a>"
                                 "</body></html>",
                                 "text/html");
        });
        http.Get("/b", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body><p>Page B</p></body></html>", "text/html");
        });
        // Half a page, then nothing until released: the load does not finish by itself.
        test::ServeHalfPageUntilReleased(http, "/slow", SlowPageLength, releaseSlowPage_);
        server_.Start();
        PrepareWebEngine();
        test::DeclarePublicTestServer(server_.port());
    }

    void cleanupTestCase() {
        releaseSlowPage_ = true;
        server_.Stop();
    }

    void browserKeysWork() {
        test::DescripOwner program(Places);
        TDescripForm* form = OpenDescripForm(program.form, program.settings, nullptr);
        test::AnsweringFileDialogs dialogs; // answers Cancel
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        form->LoadHtml(ItemPageLinkingTo(test::PublicUrl(server_.port(), "/a")));
        QVERIFY(finished.wait(EngineTimeout));
        finished.clear();
        ClickElement(form, QStringLiteral("more"));
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_VERIFY(test::Control<QToolButton>(*form, "BackBt")->isEnabled());
        QTRY_VERIFY(test::WebBrowserOf(form)->hasFocus() ||
                    test::WebBrowserOf(form)->focusProxy()->hasFocus());

        // Alt+Left goes back one page, Alt+Right forward again.
        finished.clear();
        Press(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(finished.wait(EngineTimeout));
        QVERIFY(IsGeneratedPageUrl(test::WebBrowserOf(form)->url()));
        QTRY_VERIFY(test::Control<QToolButton>(*form, "ForwBt")->isEnabled());
        QTest::qWait(300);
        QCOMPARE(finished.size(), 1); // one step, not two
        finished.clear();
        Press(Qt::Key_Right, Qt::AltModifier);
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(test::WebBrowserOf(form)->url(),
                 QUrl(QString::fromStdString(test::PublicUrl(server_.port(), "/a"))));

        // Ctrl+S opens the save dialog.
        Press(Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(dialogs.offers.size(), 1);

        // While a page loads Escape stops it and the window stays; then Escape closes it.
        QSignalSpy started(form, &TDescripForm::LoadStarted);
        finished.clear();
        ClickElement(form, QStringLiteral("slow"));
        QVERIFY(started.wait(EngineTimeout));
        QTRY_VERIFY(test::Control<QToolButton>(*form, "StopBt")->isEnabled());
        Press(Qt::Key_Escape);
        QVERIFY(finished.wait(EngineTimeout));
        QVERIFY(!program.form.isNull());
        QVERIFY(form->isVisible());
        QVERIFY(!test::Control<QToolButton>(*form, "StopBt")->isEnabled());
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        Press(Qt::Key_Escape);
        QTRY_VERIFY(program.form.isNull());
    }

    // Every enabled button is a Tab stop, in the order the window shows them: the close button,
    // the page (with its links), Back, Forward, Save; Shift+Tab goes the other way round.
    void tabReachesEveryEnabledButtonInVisualOrder() {
        test::DescripOwner program(Places);
        // Owned by a window, as the main window owns it.
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        TDescripForm* form = OpenDescripForm(program.form, program.settings, &owner);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        form->LoadHtml(ItemPageLinkingTo(test::PublicUrl(server_.port(), "/a")));
        QVERIFY(finished.wait(EngineTimeout));
        for (const char* link : {"more", "b"}) {
            finished.clear();
            ClickElement(form, QString::fromLatin1(link));
            QVERIFY(finished.wait(EngineTimeout));
        }
        finished.clear();
        Press(Qt::Key_Left, Qt::AltModifier);
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_VERIFY(test::Control<QToolButton>(*form, "BackBt")->isEnabled());
        QTRY_VERIFY(test::Control<QToolButton>(*form, "ForwBt")->isEnabled());
        QTRY_COMPARE(FocusName(form), QStringLiteral("WebBrowser"));

        // Tab from the page: out of its links, then round the window's buttons to the page.
        const QStringList forward{"BackBt", "ForwBt", "SaveBt", "CloseBt", "WebBrowser"};
        QStringList reached;
        for (int i = 0; i < 12 && reached.size() < forward.size(); ++i) {
            Press(Qt::Key_Tab);
            QTest::qWait(100);
            const QString now = FocusName(form);
            if (now != "WebBrowser" || (!reached.isEmpty() && reached.back() != now))
                reached << now;
        }
        QVERIFY2(reached == forward, qPrintable(reached.join(", ")));

        const QStringList backward{"CloseBt", "SaveBt", "ForwBt", "BackBt", "WebBrowser"};
        reached.clear();
        for (int i = 0; i < 12 && reached.size() < backward.size(); ++i) {
            Press(Qt::Key_Tab, Qt::ShiftModifier);
            QTest::qWait(100);
            const QString now = FocusName(form);
            if (reached.isEmpty() || reached.back() != now)
                reached << now;
        }
        QVERIFY2(reached == backward, qPrintable(reached.join(", ")));
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    // Tab goes from the page's last link on to the window's own buttons, and comes back.
    void tabLeavesThePage() {
        test::DescripOwner program(Places);
        TDescripForm* form = OpenDescripForm(program.form, program.settings, nullptr);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        form->LoadHtml(
            BuildItemPage("Links", "<a href=\"https://orbis.example/a\">one link</a>", "", "", ""));
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_VERIFY(test::WebBrowserOf(form)->focusProxy()->hasFocus());
        QWidget* reached = nullptr;
        for (int i = 0; i < 8 && reached == nullptr; ++i) {
            Press(Qt::Key_Tab);
            QTest::qWait(200);
            QWidget* now = QApplication::focusWidget();
            if (now != nullptr && now != test::WebBrowserOf(form) &&
                now != test::WebBrowserOf(form)->focusProxy())
                reached = now;
        }
        QVERIFY2(reached != nullptr, "Tab stayed in the page");
        QVERIFY(reached->window() == form);
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }
};

QTEST_MAIN(DescripFormKeysTest)
#include "descrip_form_keys_test.moc"
