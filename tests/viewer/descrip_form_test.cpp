#include "controls/progress_cyl.h"
#include "controls/region_bt.h"
#include "rss/rss_records.h"
#include "viewer/about_page.h"
#include "viewer/descrip_form.h"
#include "viewer/descrip_page.h"
#include "viewer/engine_proxy.h"
#include "viewer/generated_pages.h"
#include "viewer/item_page.h"
#include "viewer/page_saving.h"

#include "support/answering_file_dialogs.h"
#include "support/answering_message_boxes.h"
#include "support/control.h"
#include "support/descrip_owner.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tinyproxy.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

using namespace quillfox;

namespace {

using test::Control;
using test::EngineTimeout;
using test::RunInIsolatedWorld;
using test::WebBrowserOf;
constexpr size_t SlowPageLength = 20000;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The requests a server received: path and Referer of each, in order.
class TRequestLog {
public:
    void Add(const httplib::Request& request) {
        const std::lock_guard<std::mutex> lock(mutex_);
        requests_.emplace_back(request.path, request.get_header_value("Referer"));
    }
    std::vector<std::pair<std::string, std::string>> All() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    int Count(const std::string& path) const {
        int count = 0;
        for (const auto& request : All())
            count += request.first == path ? 1 : 0;
        return count;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> requests_;
};

// A picture of 2 x 2 pixels, as PNG.
std::string PngPicture() {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// What the main window does for a description window: settings that place it and hold the
// proxy, which keep the bounds the window hands back when it closes, and the addresses the
// window sends out.
struct TTestProgram {
    TSettingsStore settings{std::string()};
    std::vector<std::string> openedAddresses;
    QPointer<TDescripForm> form;

    const TWindowPositions& Positions() const { return settings.Value().WindowPositions; }
    void Place(const TWindowPositions& positions) {
        settings.Change([&positions](TSettings& value) { value.WindowPositions = positions; });
    }
    void SetProxy(const TProxy& proxy) {
        settings.Change([&proxy](TSettings& value) { value.ProxySettings = proxy; });
    }
    bool WindowOpen() const { return !form.isNull() && !form->isHidden(); }

    TDescripForm* Open() {
        const TDescripForm* before = form.data();
        TDescripForm* opened = OpenDescripForm(form, settings, nullptr);
        if (opened != before) {
            QObject::connect(opened, &TDescripForm::ClosedAt, &settings, [this](const QRect& bounds) {
                settings.Change([&bounds](TSettings& value) {
                    value.WindowPositions.DescrX = bounds.x();
                    value.WindowPositions.DescrY = bounds.y();
                    value.WindowPositions.DescrW = bounds.width();
                    value.WindowPositions.DescrH = bounds.height();
                });
            });
            QObject::connect(opened, &TDescripForm::OpenAddressRequested, &settings,
                             [this](const std::string& address) { openedAddresses.push_back(address); });
        }
        return opened;
    }
    TDescripForm* Show(const TRssItem& item, const std::string& language,
                       const std::string& channelLink = {}) {
        TDescripForm* shown = Open();
        ShowRssItem(*shown, item, language, channelLink);
        return shown;
    }
};

bool ShowAndWait(TDescripForm* form, const std::string& page) {
    QSignalSpy finished(form, &TDescripForm::LoadFinished);
    form->LoadHtml(page);
    return finished.wait(EngineTimeout);
}

// Shows an item as the headline list does and waits until the page is complete.
TDescripForm* ShowItemAndWait(TTestProgram& program, const TRssItem& item, const std::string& language) {
    TDescripForm* form = program.Show(item, language);
    // The page arrives through the event loop, so the spy made now sees it finish.
    QSignalSpy finished(form, &TDescripForm::LoadFinished);
    return finished.wait(EngineTimeout) ? form : nullptr;
}

// A point of the close button that reacts to the mouse.
QPoint CloseButtonSpot(TDescripForm* form) {
    const QRegion hot = Control<TRegionBt>(*form, "CloseBt")->HotRegion();
    const QPoint centre = hot.boundingRect().center();
    return hot.contains(centre) ? centre : hot.begin()->center();
}

QPoint ElementCentre(TDescripForm* form, const QString& id) {
    const QVariant centre = RunInIsolatedWorld(
        form, QStringLiteral("(function(){var r=document.getElementById('%1').getBoundingClientRect();"
                             "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
                  .arg(id));
    const QVariantList xy = centre.toList();
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

void HoverElement(TDescripForm* form, const QString& id) {
    QTest::mouseMove(WebBrowserOf(form)->focusProxy(), ElementCentre(form, id));
}

// Clicks the element with the given id with the mouse, as a user would.
void ClickElement(TDescripForm* form, const QString& id) {
    const QPoint centre = ElementCentre(form, id);
    QVERIFY(centre.x() >= 0);
    QTest::mouseClick(WebBrowserOf(form)->focusProxy(), Qt::LeftButton, {}, centre);
}

// Presses the grip, moves the mouse to `target` on the screen and releases it there.
void DragGrip(TDescripForm* form, QPoint target) {
    QLabel* grip = Control<QLabel>(*form, "ResizeImage");
    const QPointF local(5, 5);
    const QPointF start = grip->mapToGlobal(local.toPoint());
    QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &press);
    QMouseEvent move(QEvent::MouseMove, local, QPointF(target), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grip, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(target), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grip, &release);
}

// Presses `widget` at `at`, moves the mouse by `offset` and releases it there.
void Drag(QWidget* widget, QPoint at, QPoint offset) {
    const QPointF start = widget->mapToGlobal(at);
    const QPointF end = start + offset;
    const QPointF local(at);
    const QPointF localEnd = local + offset;
    QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, localEnd, end, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, localEnd, end, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void DragTitleBar(TDescripForm* form, QPoint offset) {
    Drag(Control<QWidget>(*form, "TopPanel"), QPoint(200, 10), offset);
}

void SaveScreenshot(TDescripForm* form, const char* name) {
    const std::filesystem::path folder = test::BinaryDir() / "screenshots";
    std::filesystem::create_directories(folder);
    QTest::qWait(300); // let the compositor present the last frame
    QVERIFY(form->grab().save(QString::fromStdString((folder / name).string()), "PNG"));
}

} // namespace

class DescripFormTest : public QObject {
    Q_OBJECT

private:
    // `path` on the test server, by the name that makes it a public web site.
    std::string Public(const std::string& path) const { return test::PublicUrl(server_.port(), path); }

    test::HttpTestServer server_;
    // A server on loopback that is not declared public: generated pages must never reach it.
    test::HttpTestServer private_;
    TRequestLog publicRequests_;
    TRequestLog privateRequests_;
    std::atomic<bool> releaseSlowPage_{false};
    std::atomic<int> frameRequests_{0};

private Q_SLOTS:
    void initTestCase() {
        auto& http = server_.server();
        http.Get("/a", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<html><body><p>Page A</p><a id=\"slow\" href=\"/slow\">slow</a></body></html>", "text/html");
        });
        http.Get("/b", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><script>document.title='script ran'</script></head>"
                                 "<body>Page B</body></html>",
                                 "text/html");
        });
        // Half a page, then nothing until released: the load makes progress but does not finish.
        test::ServeHalfPageUntilReleased(http, "/slow", SlowPageLength, releaseSlowPage_);
        // A frame's content (a video or a card) and a page that embeds it.
        http.Get("/frame", [this](const httplib::Request&, httplib::Response& response) {
            ++frameRequests_;
            response.set_content("<html><body>frame</body></html>", "text/html");
        });
        http.Get("/news/followed", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><body>Followed <iframe src=\"/frame\"></iframe></body></html>",
                                 "text/html");
        });
        // Recorded requests: a picture, a stylesheet and a page; an address that answers 204.
        http.Get("/r/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
            publicRequests_.Add(request);
            if (request.path == "/r/picture.png")
                response.set_content(PngPicture(), "image/png");
            else if (request.path == "/r/style.css")
                response.set_content("p { color: rgb(1, 2, 3); }", "text/css");
            else if (request.path == "/r/nothing")
                response.status = 204;
            else
                response.set_content("<html><body>public page</body></html>", "text/html");
        });
        http.Get("/favicon.ico", [this](const httplib::Request& request, httplib::Response& response) {
            publicRequests_.Add(request);
            response.status = 404;
        });
        private_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            privateRequests_.Add(request);
            response.set_content(PngPicture(), "image/png");
        });
        server_.Start();
        private_.Start();
        test::DeclarePublicTestServer(server_.port());
    }

    void cleanupTestCase() {
        releaseSlowPage_ = true;
        server_.Stop();
        private_.Stop();
    }

    void generatedPagesRunNoScriptWhateverHappenedBefore() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const std::string description =
            "<meta http-equiv=\"refresh\" content=\"0;url=" + Public("/r/refreshed") +
            "\">"
            "<script>document.title='script ran'</script>"
            "<img src=\"data:,\" onerror=\"document.title='handler ran'\">"
            "<a id=\"script\" href=\"javascript:void(document.title='link ran')\">script</a> "
            "<a id=\"nothing\" href=\"" +
            Public("/r/nothing") +
            "\">nothing</a> "
            "<a id=\"slow\" href=\"" +
            Public("/slow") + "\">slow</a>";
        QVERIFY(ShowAndWait(form, BuildItemPage("Scripts", description, "", "", "")));
        const QUrl generated = WebBrowserOf(form)->url();
        QVERIFY(IsGeneratedPageUrl(generated));
        const auto title = [form] {
            return RunInIsolatedWorld(form, QStringLiteral("document.title")).toString();
        };
        // Clicks the script link as a user would, then lets a script that ran show itself.
        const auto clickScriptLink = [form] {
            ClickElement(form, QStringLiteral("script"));
            QTest::qWait(300);
        };

        // The refresh does not move the page; nothing of the page ran.
        QTest::qWait(500);
        QCOMPARE(publicRequests_.Count("/r/refreshed"), 0);
        QCOMPARE(WebBrowserOf(form)->url(), generated);
        QCOMPARE(title(), QString());
        clickScriptLink();
        QCOMPARE(title(), QString());

        // A link to an address that answers 204: the navigation never commits, the page stays.
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        ClickElement(form, QStringLiteral("nothing"));
        QTRY_COMPARE(publicRequests_.Count("/r/nothing"), 1);
        QTRY_VERIFY(!Control<QToolButton>(*form, "StopBt")->isEnabled());
        QCOMPARE(WebBrowserOf(form)->url(), generated);
        clickScriptLink();
        QCOMPARE(title(), QString());

        // A link to a slow server, stopped with Escape before the page came.
        QSignalSpy started(form, &TDescripForm::LoadStarted);
        ClickElement(form, QStringLiteral("slow"));
        QVERIFY(started.wait(EngineTimeout));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        finished.clear();
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(finished.wait(EngineTimeout));
        QVERIFY(!program.form.isNull()); // Escape stopped the load, it did not close the window
        QCOMPARE(WebBrowserOf(form)->url(), generated);
        clickScriptLink();
        QCOMPARE(title(), QString());
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void generatedPagesReachOnlyPublicAddresses() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const std::string loopback = "http://127.0.0.1:" + std::to_string(private_.port());
        const std::string named =
            "http://" + std::string(test::PrivateTestHost) + ":" + std::to_string(private_.port());
        // Every kind of request a page can make without script, to the private server by its
        // address, by a name that leads there, and by localhost; and a picture and a stylesheet
        // from the public one. The page asks for its full address as Referer.
        const std::string description = "<meta name=\"referrer\" content=\"unsafe-url\">"
                                        "<img id=\"shown\" src=\"" +
                                        Public("/r/picture.png") +
                                        "\">"
                                        "<link rel=\"stylesheet\" href=\"" +
                                        Public("/r/style.css") +
                                        "\">"
                                        "<img src=\"" +
                                        loopback + "/img\"><img src=\"" + named +
                                        "/named\">"
                                        "<img src=\"http://localhost:" +
                                        std::to_string(private_.port()) +
                                        "/localhost\">"
                                        "<img src=\"http://[::ffff:127.0.0.1]:" +
                                        std::to_string(private_.port()) +
                                        "/mapped\">"
                                        "<img srcset=\"" +
                                        loopback +
                                        "/srcset 1x\">"
                                        "<link rel=\"stylesheet\" href=\"" +
                                        loopback +
                                        "/link.css\">"
                                        "<link rel=\"prefetch\" href=\"" +
                                        loopback +
                                        "/prefetch\">"
                                        "<style>@import url(\"" +
                                        loopback +
                                        "/import.css\"); "
                                        "p { background-image: url(\"" +
                                        named +
                                        "/background\"); }</style>"
                                        "<video poster=\"" +
                                        loopback + "/poster\"></video><audio src=\"" + loopback +
                                        "/audio\"></audio>"
                                        "<p id=\"text\">Text</p>"
                                        "<a id=\"private\" href=\"" +
                                        loopback +
                                        "/page\">private</a> "
                                        "<a id=\"public\" href=\"" +
                                        Public("/r/page") + "\">public</a>";
        QVERIFY(ShowAndWait(form, BuildItemPage("Addresses", description, Public("/story"), "", "")));
        QTRY_COMPARE(publicRequests_.Count("/r/picture.png"), 1);
        QTRY_COMPARE(RunInIsolatedWorld(
                         form, QStringLiteral("getComputedStyle(document.getElementById('text')).color"))
                         .toString(),
                     QStringLiteral("rgb(1, 2, 3)"));
        // The picture is shown.
        QCOMPARE(
            RunInIsolatedWorld(form, QStringLiteral("document.getElementById('shown').naturalWidth")).toInt(),
            2);

        // A link to a private address is not followed (the refused navigation ends at once);
        // one to a public address is.
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        ClickElement(form, QStringLiteral("private"));
        QVERIFY(finished.wait(EngineTimeout));
        QVERIFY(IsGeneratedPageUrl(WebBrowserOf(form)->url()));
        finished.clear();
        ClickElement(form, QStringLiteral("public"));
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(WebBrowserOf(form)->url(), QUrl(QString::fromStdString(Public("/r/page"))));
        QTest::qWait(500);
        const auto privateSeen = privateRequests_.All();
        for (const auto& request : privateSeen)
            qWarning("reached the private server: %s", request.first.c_str());
        QVERIFY(privateSeen.empty());
        // No Referer went anywhere, and no favicon was asked for.
        for (const auto& [path, referer] : publicRequests_.All())
            QVERIFY2(referer.empty(), (path + " came with the Referer " + referer).c_str());
        QCOMPARE(publicRequests_.Count("/favicon.ico"), 0);
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void aDescriptionOfMegabytesShows() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        std::string description = "<p>";
        while (description.size() < 3 * 1024 * 1024)
            description += "Rain on the plain in Spain. ";
        description += "</p><p id=\"end\">The end</p>";
        QVERIFY(ShowAndWait(form, BuildItemPage("Long", description, "", "", "")));
        QCOMPARE(
            RunInIsolatedWorld(form, QStringLiteral("document.getElementById('end').textContent")).toString(),
            QStringLiteral("The end"));
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void showsItemsInOneWindowThatKeepsItsBounds() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 40, 30, 420, 300});
        QVERIFY(!program.WindowOpen());
        TDescripForm* form = program.Open();
        QVERIFY(program.WindowOpen());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->geometry(), QRect(40, 30, 420, 300));
        QCOMPARE(form->Caption(), QStringLiteral("Description"));
        QVERIFY(WebBrowserOf(form) == nullptr); // the engine waits for the first page

        const TRssItem first{"First &amp; <i>foremost</i>", "<p>Rain on the plain.</p>",
                             "https://orbis.example/first", "Tue, 15 Dec 2026 03:00:00 GMT", "Weather"};
        QCOMPARE(ShowItemAndWait(program, first, "en"), form);
        QCOMPARE(
            RunInIsolatedWorld(form, QStringLiteral("document.body.innerText")).toString(),
            QStringLiteral("First & foremost\n\nRain on the plain.\n\n[+]\n\nPublished date: Tue, 15 Dec "
                           "2026 03:00:00 GMT"));
        QVERIFY(!Control<QToolButton>(*form, "StopBt")->isEnabled());
        SaveScreenshot(form, "item_page.png");

        const TRssItem second{"Second", "Snow", "", "", ""};
        QCOMPARE(ShowItemAndWait(program, second, ""), form); // a second item goes into the same window
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.body.innerText")).toString(),
                 QStringLiteral("Second\n\nSnow"));
        QCOMPARE(form->geometry(), QRect(40, 30, 420, 300));
        QTRY_VERIFY(Control<QToolButton>(*form, "BackBt")->isEnabled());

        // Double-clicks on the title bar enlarge the window and bring it back exactly.
        const QRect available = form->screen()->availableGeometry();
        QLabel* caption =
            Control<QWidget>(*form, "TopPanel")->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(caption != nullptr);
        QTest::mouseDClick(Control<QWidget>(*form, "TopPanel"), Qt::LeftButton, {}, QPoint(200, 10));
        QTRY_COMPARE(form->geometry(), available);
        QVERIFY(form->Enlarged());
        QCOMPARE(Control<TRegionBt>(*form, "CloseBt")->geometry(), QRect(available.width() - 42, 1, 41, 17));
        QTest::mouseDClick(Control<QWidget>(*form, "TopPanel"), Qt::LeftButton, {}, QPoint(200, 10));
        QTRY_COMPARE(form->geometry(), QRect(40, 30, 420, 300));
        QCOMPARE(Control<TRegionBt>(*form, "CloseBt")->geometry(), QRect(420 - 42, 1, 41, 17));

        // The title bar drags the window (here without a window manager, by itself).
        DragTitleBar(form, QPoint(30, 20));
        QTRY_COMPARE(form->geometry(), QRect(70, 50, 420, 300));
        DragTitleBar(form, QPoint(-30, -20));
        QTRY_COMPARE(form->geometry(), QRect(40, 30, 420, 300));
        // A press on the close button is the button's: it does not drag the window, and released
        // away from the button it closes nothing.
        Drag(Control<TRegionBt>(*form, "CloseBt"), CloseButtonSpot(form), QPoint(-60, 20));
        QTest::qWait(100);
        QCOMPARE(form->geometry(), QRect(40, 30, 420, 300));
        QVERIFY(!program.form.isNull());

        // The grip resizes, never below the minimum.
        DragGrip(form, QPoint(form->x() + 500, form->y() + 330));
        QTRY_COMPARE(form->size(), QSize(500, 330));
        DragGrip(form, QPoint(form->x() + 10, form->y() + 10));
        QTRY_COMPARE(form->size(), QSize(350, 240));
        form->resize(420, 300);
        QTRY_COMPARE(form->geometry(), QRect(40, 30, 420, 300));

        // Closing while enlarged stores the bounds from before, and the next window opens there.
        form->SetCaption(QStringLiteral("About Quillfox..."));
        form->ToggleEnlarged();
        QTRY_COMPARE(form->geometry(), available);
        TRegionBt* closeBt = Control<TRegionBt>(*form, "CloseBt");
        QCOMPARE(closeBt->toolTip(), QStringLiteral("Close"));
        const QPoint spot = CloseButtonSpot(form);
        QTest::mouseMove(closeBt, spot);
        QTRY_COMPARE(closeBt->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(closeBt->HintEnabled());
        QTest::mouseClick(closeBt, Qt::LeftButton, {}, spot);
        QTRY_VERIFY(program.form.isNull());
        QVERIFY(!program.WindowOpen());
        QCOMPARE(program.Positions().DescrX, 40);
        QCOMPARE(program.Positions().DescrY, 30);
        QCOMPARE(program.Positions().DescrW, 420);
        QCOMPARE(program.Positions().DescrH, 300);

        form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->geometry(), QRect(40, 30, 420, 300));
        QCOMPARE(form->Caption(), QStringLiteral("Description"));
        form->move(60, 40);
        QTRY_COMPARE(form->pos(), QPoint(60, 40));
        form->activateWindow(); // as a user's click would
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_W, Qt::ControlModifier); // closes from the keyboard too
        QTRY_VERIFY(program.form.isNull());
        QCOMPARE(program.Positions().DescrX, 60);
        QCOMPARE(program.Positions().DescrY, 40);

        // A stored size below the minimum opens the window at the minimum.
        TWindowPositions small = program.Positions();
        small.DescrW = 200;
        small.DescrH = 100;
        program.Place(small);
        form = program.Open();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(form->size(), QSize(350, 240));
        QTest::keyClick(form, Qt::Key_Escape);
        QTRY_VERIFY(program.form.isNull());

        // Stored bounds far beyond the screen open the window within its available area.
        program.Place({120, 120, 380, 250, 2147483647, 2147483647, 2147483647, 2147483647});
        form = program.Open();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(form->geometry()));
        QTest::keyClick(form, Qt::Key_Escape);
        QTRY_VERIFY(program.form.isNull());
    }

    void scriptsRunOnlyInPagesReachedByLinks() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const std::string description = "<script>document.title='script ran'</script>"
                                        "<img src=\"data:,\" onerror=\"document.title='handler ran'\">"
                                        "<a id=\"mail\" href=\"mailto:support@quillfox.example\">mail</a> "
                                        "<a id=\"blank\" target=\"_blank\" href=\"" +
                                        Public("/a") + "\">new window</a> <a id=\"follow\" href=\"" +
                                        Public("/b") + "\">follow</a>";
        QVERIFY(ShowAndWait(form, BuildItemPage("Scripts", description, "", "", "")));
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.title")).toString(), QString());

        // Other schemes and new windows leave the view through the program's own opener.
        const QUrl shown = WebBrowserOf(form)->url();
        ClickElement(form, QStringLiteral("mail"));
        QTRY_COMPARE(program.openedAddresses.size(), size_t(1));
        QCOMPARE(program.openedAddresses[0], std::string("mailto:support@quillfox.example"));
        ClickElement(form, QStringLiteral("blank"));
        QTRY_COMPARE(program.openedAddresses.size(), size_t(2));
        QCOMPARE(program.openedAddresses[1], Public("/a"));
        QCOMPARE(WebBrowserOf(form)->url(), shown);

        // The status line shows the link under the mouse.
        HoverElement(form, QStringLiteral("follow"));
        QTRY_COMPARE(Control<QLabel>(*form, "StatusLabel")->text(), QString::fromStdString(Public("/b")));
        QCOMPARE(Control<QLabel>(*form, "StatusLabel")->toolTip(),
                 Control<QLabel>(*form, "StatusLabel")->text());

        // A page the user follows a link to runs its scripts, as in a browser.
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        ClickElement(form, QStringLiteral("follow"));
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(WebBrowserOf(form)->url(), QUrl(QString::fromStdString(Public("/b"))));
        QTRY_COMPARE(WebBrowserOf(form)->title(), QStringLiteral("script ran"));

        // Back to the generated page: its scripts stay off.
        finished.clear();
        Control<QToolButton>(*form, "BackBt")->click();
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.title")).toString(), QString());
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void backForwardAndStopFollowTheBrowser() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!Control<QToolButton>(*form, "BackBt")->isEnabled());
        QVERIFY(!Control<QToolButton>(*form, "ForwBt")->isEnabled());
        QVERIFY(!Control<QToolButton>(*form, "StopBt")->isEnabled());
        QVERIFY(ShowAndWait(form, BuildItemPage("Links", "", Public("/a"), "", "")));
        QVERIFY(!Control<QToolButton>(*form, "BackBt")->isEnabled());

        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        RunInIsolatedWorld(form, QStringLiteral("document.querySelector('a').id='more'"));
        ClickElement(form, QStringLiteral("more"));
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(WebBrowserOf(form)->url(), QUrl(QString::fromStdString(Public("/a"))));
        QTRY_VERIFY(Control<QToolButton>(*form, "BackBt")->isEnabled());
        QVERIFY(!Control<QToolButton>(*form, "ForwBt")->isEnabled());

        finished.clear();
        Control<QToolButton>(*form, "BackBt")->click();
        QVERIFY(finished.wait(EngineTimeout));
        QVERIFY(IsGeneratedPageUrl(WebBrowserOf(form)->url()));
        QTRY_VERIFY(Control<QToolButton>(*form, "ForwBt")->isEnabled());
        QTRY_VERIFY(!Control<QToolButton>(*form, "BackBt")->isEnabled());

        finished.clear();
        Control<QToolButton>(*form, "ForwBt")->click();
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(WebBrowserOf(form)->url(), QUrl(QString::fromStdString(Public("/a"))));

        // A page that does not finish keeps Stop enabled until Stop is pressed.
        QSignalSpy started(form, &TDescripForm::LoadStarted);
        QSignalSpy progress(form, &TDescripForm::LoadProgress);
        finished.clear();
        ClickElement(form, QStringLiteral("slow"));
        QVERIFY(started.wait(EngineTimeout));
        QVERIFY(Control<QToolButton>(*form, "StopBt")->isEnabled());
        TProgressCyl* bar = Control<TProgressCyl>(*form, "ProgressBar");
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->geometry(), QRect(75, -2, 20, 30));
        QCOMPARE(bar->Orientation(), pbVertical);
        QTest::qWait(1500);
        for (const auto& args : finished)
            qWarning("finished %d %s", args[0].toBool(), qPrintable(WebBrowserOf(form)->url().toString()));
        QVERIFY(finished.isEmpty());
        QVERIFY(Control<QToolButton>(*form, "StopBt")->isEnabled());
        // The bar stands where the engine's last report put it.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(bar->Position(), progress.last()[0].toInt());
        QVERIFY(bar->Position() > 0 && bar->Position() < 100);
        QTest::mouseMove(Control<QToolButton>(*form, "StopBt"), QPoint(12, 12)); // shows the hot picture
        QTRY_VERIFY(Control<QToolButton>(*form, "StopBt")->underMouse());
        // Off the link, the status line shows the state of the load.
        QTRY_COMPARE(Control<QLabel>(*form, "StatusLabel")->text(),
                     QStringLiteral("Opening page %1...").arg(QString::fromStdString(Public("/slow"))));
        SaveScreenshot(form, "slow_load.png");
        Control<QToolButton>(*form, "StopBt")->click();
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_COMPARE(Control<QLabel>(*form, "StatusLabel")->text(), QStringLiteral("Stopped"));
        QVERIFY(!Control<QToolButton>(*form, "StopBt")->isEnabled());
        QVERIFY(!bar->isVisible());
        QCOMPARE(bar->Position(), 0);
        for (const QList<QVariant>& report : progress)
            QVERIFY(report[0].toInt() >= 0 && report[0].toInt() <= 100);
        // A report that arrives when the load is complete changes nothing.
        const qsizetype reports = progress.size();
        Q_EMIT WebBrowserOf(form)->page()->loadProgress(60);
        QCOMPARE(bar->Position(), 0);
        QVERIFY(!bar->isVisible());
        QCOMPARE(progress.size(), reports);
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void savesThePageAsWebPageOrText() {
        test::TempDir folder;
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        test::AnsweringFileDialogs dialogs;
        test::AnsweringMessageBoxes boxes;

        const std::string body = "<p>Gr\xC3\xBC\xC3\x9F"
                                 "e &amp; <b>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</b></p>";
        // What the page holds besides: active content, which the saved page must not carry.
        const std::string active =
            "<p><a href=\"javascript:void(0)\" onclick=\"f()\">js</a><img src=\"data:,\" "
            "onerror=\"f()\"><script>f()</script><object data=\"x.swf\"></object>"
            "<iframe src=\"javascript:f()\"></iframe></p>";
        QVERIFY(ShowAndWait(form, "<html><head><meta http-equiv=\"Content-Language\" content=\"de\"></head>"
                                  "<body bgcolor=\"#D9DCEA\">" +
                                      body + active + "</body></html>"));
        // The body as the user saw it, and as a file that runs nothing when a browser opens it.
        const std::string saved = std::string(SavedPageHead) + body + "<p><a>js</a><img></p></body></html>";
        const std::filesystem::path news = folder.path() / "news";
        const std::filesystem::path newsHtm = folder.path() / "news.htm";
        const std::filesystem::path newsTxt = folder.path() / "news.txt";

        dialogs.answer = TSaveChoice{QString::fromStdString(news.string()), 1};
        Control<QToolButton>(*form, "SaveBt")->click();
        QTRY_COMPARE(ReadFile(newsHtm), saved);
        QCOMPARE(dialogs.offers.back().offered.FileName, QString());
        QCOMPARE(dialogs.offers.back().offered.FilterIndex, 1);

        dialogs.answer = TSaveChoice{QString::fromStdString(news.string()), 2};
        Control<QToolButton>(*form, "SaveBt")->click();
        QTRY_COMPARE(ReadFile(newsTxt),
                     std::string("Gr\xC3\xBC\xC3\x9F"
                                 "e & \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\njs"));
        // The dialog offers the last name, completed, and the last filter.
        Control<QToolButton>(*form, "SaveBt")->click();
        QCOMPARE(dialogs.offers.back().offered.FileName, QString::fromStdString(newsTxt.string()));
        QCOMPARE(dialogs.offers.back().offered.FilterIndex, 2);

        // A name completed with an extension never replaces a file without consent.
        std::ofstream(newsHtm, std::ios::trunc) << "precious";
        dialogs.answer = TSaveChoice{QString::fromStdString(news.string()), 1};
        Control<QToolButton>(*form, "SaveBt")->click(); // no queued answer: No
        QCOMPARE(boxes.shown.size(), 2);                // news.txt existed too
        QCOMPARE(boxes.shown[1].kind, MessageKind::Confirmation);
        QVERIFY(boxes.shown[1].text.contains(QString::fromStdString(newsHtm.string())));
        QTest::qWait(500);
        QCOMPARE(ReadFile(newsHtm), std::string("precious"));
        boxes.QueueAnswer(MessageAnswer::Yes);
        Control<QToolButton>(*form, "SaveBt")->click();
        QTRY_COMPARE(ReadFile(newsHtm), saved);

        // A file that cannot be created gives an error naming it and the reason.
        const std::string unwritable = (folder.path() / "missing" / "news.htm").string();
        dialogs.answer = TSaveChoice{QString::fromStdString(unwritable), 1};
        Control<QToolButton>(*form, "SaveBt")->click();
        QTRY_COMPARE(boxes.shown.size(), 4);
        QCOMPARE(boxes.shown[3].kind, MessageKind::Error);
        QCOMPARE(boxes.shown[3].text, QStringLiteral("Cannot create file \"%1\". No such file or directory")
                                          .arg(QString::fromStdString(unwritable)));

        // The page's menu offers only entries that work; its Save is the window's own.
        QWebEnginePage* page = WebBrowserOf(form)->page();
        QTest::mouseClick(WebBrowserOf(form)->focusProxy(), Qt::RightButton, {}, QPoint(5, 5));
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QList<QAction*> entries;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator())
                entries.append(action);
        }
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0], page->action(QWebEnginePage::Back));
        QCOMPARE(entries[1], page->action(QWebEnginePage::Forward));
        QCOMPARE(entries[2], page->action(QWebEnginePage::SelectAll));
        QCOMPARE(entries[3]->text(), QStringLiteral("Save this page..."));
        const qsizetype offeredBefore = dialogs.offers.size();
        dialogs.answer.reset(); // the user cancels
        entries[3]->trigger();
        QCOMPARE(dialogs.offers.size(), offeredBefore + 1);
        menu->close();
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void aboutPageLogoGoesThroughTheProgramsProxy() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 450, 340});
        test::Tinyproxy open;
        test::Tinyproxy guarded("reader", "s3cret");
        const auto logoRequests = [](const test::Tinyproxy& proxy) {
            return Count(proxy.Log(), "CONNECT quillfox.example:443");
        };
        // tinyproxy forwards a request only after it accepted the credentials; the host does not
        // resolve here, which its log then names.
        const auto forwarded = [](const test::Tinyproxy& proxy, const std::string& host) {
            return Count(proxy.Log(), "opensock: Could not retrieve address info for " + host + ":");
        };

        program.SetProxy({false, true, "127.0.0.1", std::to_string(open.port()), false, "", ""});
        TDescripForm* form = program.Open();
        ShowAboutPage(*form);
        QVERIFY(program.WindowOpen());
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->Caption(), QStringLiteral("About Quillfox..."));
        QTRY_COMPARE_WITH_TIMEOUT(logoRequests(open), 1, EngineTimeout);
        SaveScreenshot(form, "about_page.png");

        // An item page keeps the About caption.
        QVERIFY(ShowAndWait(form, BuildItemPage("Item", "x", "", "", "")));
        QCOMPARE(form->Caption(), QStringLiteral("About Quillfox..."));

        // Changed settings take effect for the next page; a proxy that asks for credentials
        // gets none while Authenticate is clear...
        program.SetProxy(
            {false, true, "127.0.0.1", std::to_string(guarded.port()), false, "reader", "s3cret"});
        QTest::qWait(1000);
        ShowAboutPage(*form);
        QTRY_VERIFY_WITH_TIMEOUT(logoRequests(guarded) >= 1, EngineTimeout);
        QCOMPARE(logoRequests(open), 1);
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        WebBrowserOf(form)->load(QUrl(QStringLiteral("http://page.invalid/")));
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(Count(guarded.Log(), "GET http://page.invalid/ HTTP"), 1);
        QCOMPARE(forwarded(guarded, "page.invalid"), 0);
        QCOMPARE(forwarded(guarded, "quillfox.example"), 0);

        // ...and the user's credentials once it is set. The engine offers credentials to a proxy
        // for the pages the user opens; a picture of another site asks for none of its own, and
        // travels with the credentials the proxy has accepted for such a page.
        TProxy authenticated = program.settings.Value().ProxySettings;
        authenticated.Authenticate = true;
        program.SetProxy(authenticated);
        QTest::qWait(1000);
        finished.clear();
        WebBrowserOf(form)->load(QUrl(QStringLiteral("http://page.invalid/")));
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_COMPARE_WITH_TIMEOUT(forwarded(guarded, "page.invalid"), 1, EngineTimeout);
        ShowAboutPage(*form);
        QTRY_COMPARE_WITH_TIMEOUT(forwarded(guarded, "quillfox.example"), 1, EngineTimeout);

        form->close();
        QTRY_VERIFY(program.form.isNull());

        // A new window follows the settings of the moment.
        program.SetProxy({false, true, "127.0.0.1", std::to_string(open.port()), false, "", ""});
        const int guardedBefore = logoRequests(guarded);
        form = program.Open();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        ShowAboutPage(*form);
        QTRY_COMPARE_WITH_TIMEOUT(logoRequests(open), 2, EngineTimeout);
        QCOMPARE(logoRequests(guarded), guardedBefore);

        // A wrong password ends in the proxy's refusal: the page finishes, nothing is forwarded.
        program.SetProxy({false, true, "127.0.0.1", std::to_string(guarded.port()), true, "reader", "wrong"});
        QTest::qWait(1000);
        const int pagesForwarded = forwarded(guarded, "page.invalid");
        QSignalSpy pageFinished(form, &TDescripForm::LoadFinished);
        WebBrowserOf(form)->load(QUrl(QStringLiteral("http://page.invalid/")));
        QVERIFY(pageFinished.wait(EngineTimeout));
        QTest::qWait(500);
        QCOMPARE(forwarded(guarded, "page.invalid"), pagesForwarded);

        program.SetProxy(TProxy{});
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void itemPagesResolveRelativeLinksAndLoadNoFrames() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 600, 500});
        const QString frame = QString::fromStdString(Public("/frame"));
        // A relative item link: links resolve against the channel's link.
        const std::string description =
            "<script>document.title='script ran'</script>"
            "<a id=\"relative\" href=\"followed\">relative</a>"
            "<iframe width=\"400\" height=\"300\" src=\"/frame\"></iframe>"
            "<iframe src=\"/frame?&quot;&gt;&lt;i&gt;x&lt;/i&gt;\"></iframe>"
            "<iframe src=\"javascript:parent.document.title='frame ran'\"></iframe>"
            "<iframe srcdoc=\"&lt;p&gt;inline&lt;/p&gt;\"></iframe>";
        const TRssItem item{"Frames", std::pmr::string(description), "story/1", "", ""};
        TDescripForm* form = program.Show(item, "en", Public("/news/index.xml"));
        QVERIFY(form != nullptr);
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        QVERIFY(finished.wait(EngineTimeout));
        QTRY_COMPARE(Control<QLabel>(*form, "StatusLabel")->text(), QStringLiteral("Done"));

        // Every frame gave way to a link to its web address, or went; none was requested.
        QTRY_COMPARE(
            RunInIsolatedWorld(form, QStringLiteral("document.querySelectorAll('iframe,frame').length"))
                .toInt(),
            0);
        const QStringList links =
            RunInIsolatedWorld(form, QStringLiteral("Array.from(document.links).map(a => a.href + ' ' + "
                                                    "a.textContent)"))
                .toStringList();
        const QString markup = frame + QStringLiteral("?%22%3E%3Ci%3Ex%3C/i%3E");
        QCOMPARE(links, (QStringList{QString::fromStdString(Public("/news/followed")) + " relative",
                                     frame + ' ' + frame, markup + ' ' + markup,
                                     QString::fromStdString(Public("/news/story/1")) + " [+]"}));
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.querySelectorAll('i').length")).toInt(),
                 0);
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.title")).toString(), QString());
        QTest::qWait(500);
        QCOMPARE(frameRequests_.load(), 0);

        // Where Verdana and Arial are missing, the page is drawn in a sans face.
        const auto width = [form](const QString& family) {
            return RunInIsolatedWorld(
                       form,
                       QStringLiteral("(function(){var f=document.querySelector('font[face=Verdana]');"
                                      "var s=document.createElement('span');s.textContent='Mmmwwwiiilll';"
                                      "if('%1')s.style.fontFamily='%1';f.appendChild(s);"
                                      "var w=s.getBoundingClientRect().width;s.remove();return w;})()")
                           .arg(family))
                .toDouble();
        };
        const QString fallback = TDescripPage::SansFallbackFamily();
        QCOMPARE(width(QString()), width(fallback));
        if (fallback == QStringLiteral("DejaVu Sans"))
            QVERIFY(width(QString()) != width(QStringLiteral("DejaVu Serif")));

        // The relative link opens its page in the window, which loads its frames as a browser does.
        finished.clear();
        ClickElement(form, QStringLiteral("relative"));
        QVERIFY(finished.wait(EngineTimeout));
        QCOMPARE(WebBrowserOf(form)->url(), QUrl(QString::fromStdString(Public("/news/followed"))));
        QTRY_COMPARE(frameRequests_.load(), 1);
        // Back on the generated page, frames stay unloaded and scripts off.
        finished.clear();
        Control<QToolButton>(*form, "BackBt")->click();
        QVERIFY(finished.wait(EngineTimeout));
        QTest::qWait(500);
        QCOMPARE(frameRequests_.load(), 1);
        QCOMPARE(
            RunInIsolatedWorld(form, QStringLiteral("document.querySelectorAll('iframe').length")).toInt(),
            0);
        QCOMPARE(RunInIsolatedWorld(form, QStringLiteral("document.title")).toString(), QString());

        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    // An item page reads in the direction of its description's text: an Arabic description
    // from the right edge, all its paragraphs; an English one from the left, also under an
    // Arabic title.
    void itemPagesReadInTheDirectionOfTheirText() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        const std::string arabic = "\xD8\xAE\xD8\xA8\xD8\xB1 \xD8\xB9\xD8\xA7\xD8\xAC\xD9\x84!";
        // How far the text of paragraph `id` stands from the paragraph's left and right edges.
        const auto gaps = [](TDescripForm* form, const char* id) {
            const QVariantList gap =
                RunInIsolatedWorld(
                    form, QStringLiteral("(function(){var p=document.getElementById('%1');"
                                         "var r=document.createRange();r.selectNodeContents(p);"
                                         "var t=r.getBoundingClientRect(),b=p.getBoundingClientRect();"
                                         "return [Math.round(t.left-b.left),"
                                         "Math.round(b.right-t.right)];})()")
                              .arg(QLatin1String(id)))
                    .toList();
            return gap.size() == 2 ? QPoint(gap[0].toInt(), gap[1].toInt()) : QPoint(-1, -1);
        };
        const TRssItem rightToLeft{
            std::pmr::string(arabic),
            std::pmr::string("<p id=\"a\">" + arabic + "</p><p id=\"b\">" + arabic + "</p>"), "", "", ""};
        TDescripForm* form = ShowItemAndWait(program, rightToLeft, "ar");
        QVERIFY(form != nullptr);
        for (const char* id : {"a", "b"}) {
            const QPoint gap = gaps(form, id);
            QVERIFY2(gap.y() == 0 && gap.x() > 50,
                     qPrintable(QStringLiteral("%1: %2, %3").arg(id).arg(gap.x()).arg(gap.y())));
        }
        const TRssItem leftToRight{
            std::pmr::string(arabic),
            std::pmr::string("<p id=\"a\">Rain returns!</p><p id=\"b\">Rain again.</p>"), "", "", ""};
        QVERIFY(ShowItemAndWait(program, leftToRight, "en") != nullptr);
        for (const char* id : {"a", "b"}) {
            const QPoint gap = gaps(form, id);
            QVERIFY2(gap.x() == 0 && gap.y() > 50,
                     qPrintable(QStringLiteral("%1: %2, %3").arg(id).arg(gap.x()).arg(gap.y())));
        }
        form->close();
    }

    void aNewWindowShowsThePageColourFromTheFirstFrame() {
        TTestProgram program;
        program.Place({120, 120, 380, 250, 30, 30, 400, 300});
        const TRssItem item{"Colour", "<p>Text</p>", "", "", ""};
        TDescripForm* form = program.Show(item, "");
        QVERIFY(form != nullptr);
        QSignalSpy finished(form, &TDescripForm::LoadFinished);
        QScreen* screen = form->screen();
        int samples = 0;
        while (finished.isEmpty() && samples < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!form->isVisible() || WebBrowserOf(form) == nullptr)
                continue;
            const QPoint spot = WebBrowserOf(form)->mapToGlobal(
                QPoint(WebBrowserOf(form)->width() - 10, WebBrowserOf(form)->height() - 10));
            const QColor colour = screen->grabWindow(0, spot.x(), spot.y(), 1, 1).toImage().pixelColor(0, 0);
            QVERIFY2(colour != QColor(Qt::white), "the page flashed white");
            ++samples;
        }
        QVERIFY(!finished.isEmpty() || finished.wait(EngineTimeout));
        QVERIFY(samples > 0);
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }

    void saveDialogOpensInTheDocumentsFolderThenTheLastOneUsed() {
        const QString documents = QDir::homePath() + QStringLiteral("/Documents");
        const QString elsewhere = QDir::homePath() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(documents) && QDir().mkpath(elsewhere));
        TTestProgram program;
        program.Place({120, 120, 380, 250, 20, 20, 500, 400});
        TDescripForm* form = program.Open();
        QVERIFY(ShowAndWait(form, BuildItemPage("Saved", "Body", "", "", "")));

        // Answers the real dialog once it is open: notes the folder it opened in and saves `name`
        // in `folder`.
        QString openedIn;
        const auto save = [&openedIn](TDescripForm* window, const QString& folder, const QString& name) {
            openedIn.clear();
            bool asked = false;
            QTimer answer;
            connect(&answer, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    asked = true; // no file here exists: a question would be a fault
                    box->reject();
                    return;
                }
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                auto* nameEdit = dialog == nullptr ? nullptr : dialog->findChild<QLineEdit*>("fileNameEdit");
                if (nameEdit == nullptr || !openedIn.isEmpty())
                    return;
                openedIn = dialog->directory().absolutePath();
                // The user types a new name, which leaves no file of the list selected, and
                // presses Save (queued, so that this timer can still answer a question).
                if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
                    files->clearSelection();
                nameEdit->setText(folder + '/' + name);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            });
            answer.start(20);
            Control<QToolButton>(*window, "SaveBt")->click();
            answer.stop();
            QVERIFY(!asked);
            QTRY_VERIFY(QFileInfo::exists(folder + '/' + name + QStringLiteral(".htm")));
        };
        save(form, documents, QStringLiteral("first"));
        QCOMPARE(openedIn, documents);
        save(form, elsewhere, QStringLiteral("second"));
        QCOMPARE(openedIn, documents);
        save(form, elsewhere, QStringLiteral("third"));
        QCOMPARE(openedIn, elsewhere);
        form->close();
        QTRY_VERIFY(program.form.isNull());

        // A new window opens the dialog where the last page was saved.
        form = program.Open();
        QVERIFY(ShowAndWait(form, BuildItemPage("Saved", "Body", "", "", "")));
        save(form, documents, QStringLiteral("fourth"));
        QCOMPARE(openedIn, elsewhere);
        form->close();
        QTRY_VERIFY(program.form.isNull());
    }
};

int main(int argc, char** argv) {
    // The engine refuses to run as root with its sandbox on; the tests alone turn it off.
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    PrepareWebEngine();
    test::TempDir home;
    ::setenv("HOME", home.str().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.str() + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.str() + "/.local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.str() + "/.cache").c_str(), 1);
    QApplication application(argc, argv);
    DescripFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "descrip_form_test.moc"
