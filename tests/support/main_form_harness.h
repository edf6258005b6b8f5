#pragma once

// Helpers for tests that drive the real main window: its settings file (named after the test
// executable, in the temporary home the test has set up), a started window, and addresses that
// keep a started window's requests on this machine.

#include "settings/settings_file.h"
#include "shell/main_form.h"

#include "support/http_test_server.h"

#include <QCoreApplication>
#include <QtTest>

#include <fstream>
#include <memory>
#include <string>

namespace quillfox::test {

inline std::string MainFormSettingsFile() {
    return SettingsFilePath(QCoreApplication::applicationFilePath().toStdString());
}

// The settings the window has saved, read back as the program reads them (no desktop proxy).
inline TSettings ReadMainFormSettings() {
    return LoadSettings(MainFormSettingsFile(), [] { return TDetectedProxy{}; }, {});
}

inline void WriteMainFormSettings(const std::string& text) {
    std::ofstream(MainFormSettingsFile(), std::ios::binary) << text;
}

// Sends the feed and update requests of a started window to a loopback port where nothing
// listens, for tests that start the window without serving it anything: both fail at once.
inline void RequestsToClosedPort() {
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort());
    qputenv("QUILLFOX_FEED_BASE_URL", QByteArray::fromStdString(nowhere + "/news"));
    qputenv("QUILLFOX_UPDATE_URL", QByteArray::fromStdString(nowhere + "/update.ini"));
}

// A started window, visible once its startup timer has fired (a failed check fails the test).
inline std::unique_ptr<TMainForm> StartedMainForm() {
    auto form = std::make_unique<TMainForm>();
    form->Start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 5000); }();
    return form;
}

} // namespace quillfox::test
