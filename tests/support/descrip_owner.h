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

namespace quillfox::test {

// How long the web engine may take to load a page or answer a script.
inline constexpr int EngineTimeout = 30000;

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
