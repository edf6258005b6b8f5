#pragma once

// What the main window keeps for the description window, for tests that open one on their own,
// and a way to ask its page a question in the program's isolated script world.

#include "settings/settings_store.h"
#include "viewer/descrip_form.h"

#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>

#include <string>

namespace quillfox::test {

// How long the web engine may take to load a page or answer a script.
inline constexpr int EngineTimeout = 30000;

// The name under which a test's loopback server stands for a public web site.
inline constexpr char PublicTestHost[] = "news.public.test";
// A name that leads to loopback without looking like it.
inline constexpr char PrivateTestHost[] = "intranet.private.test";

// Generated pages reach only public addresses, and the tests' servers listen on loopback. The
// tests declare one server public through the engine's own switches, which the program never
// sets: PublicTestHost and PrivateTestHost resolve to 127.0.0.1 inside the engine, and the
// engine counts 127.0.0.1:`publicPort` as a public address. Every other loopback port stays
// private, and the program's own rules see PublicTestHost as the name it is. Call it before
// the engine starts (the first description window's first page).
inline void DeclarePublicTestServer(int publicPort) {
    const char* const variable = "QTWEBENGINE_CHROMIUM_FLAGS";
    QByteArray flags = qgetenv(variable);
    flags += " \"--host-resolver-rules=MAP " + QByteArray(PublicTestHost) + " 127.0.0.1, MAP " +
             QByteArray(PrivateTestHost) +
             " 127.0.0.1\" --ip-address-space-overrides=127.0.0.1:" + QByteArray::number(publicPort) +
             "=public";
    qputenv(variable, flags);
}

// `path` on the server that DeclarePublicTestServer declared public, by its public name.
inline std::string PublicUrl(int port, const std::string& path) {
    return "http://" + std::string(PublicTestHost) + ":" + std::to_string(port) + path;
}

// Settings that place the description window at `places` (and keep no file), and the window.
struct DescripOwner {
    explicit DescripOwner(const TWindowPositions& places) {
        settings.Change([&places](TSettings& value) { value.WindowPositions = places; });
    }

    TSettingsStore settings{std::string()};
    QPointer<TDescripForm> form;
};

// The window's browser, once it shows a page; null before.
inline QWebEngineView* WebBrowserOf(const TDescripForm* form) {
    return form->findChild<QWebEngineView*>(QStringLiteral("WebBrowser"));
}

// Runs `script` in the program's isolated world of the window's page and waits for its value.
inline QVariant RunInIsolatedWorld(TDescripForm* form, const QString& script) {
    QVariant result;
    bool done = false;
    WebBrowserOf(form)->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                              [&](const QVariant& value) {
                                                  result = value;
                                                  done = true;
                                              });
    if (!QTest::qWaitFor([&] { return done; }, EngineTimeout))
        qWarning("script did not answer");
    return result;
}

} // namespace quillfox::test
