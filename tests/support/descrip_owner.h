#pragma once

// What the main window keeps for the description window, for tests that open one on their own,
// and a way to ask its page a question in the program's isolated script world.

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

// The places of the two windows, whether the description window is open, and the proxy.
struct DescripOwner {
    explicit DescripOwner(const TWindowPositions& places) : positions(places) {}

    TWindowPositions positions;
    bool open = false;
    TProxy proxy;
    TDescripContext context{positions, open, proxy, {}};
    QPointer<TDescripForm> form;
};

// Runs `script` in the program's isolated world of the window's page and waits for its value.
inline QVariant RunInIsolatedWorld(TDescripForm* form, const QString& script) {
    QVariant result;
    bool done = false;
    form->WebBrowser()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                              [&](const QVariant& value) {
                                                  result = value;
                                                  done = true;
                                              });
    if (!QTest::qWaitFor([&] { return done; }, EngineTimeout))
        qWarning("script did not answer");
    return result;
}

} // namespace quillfox::test
