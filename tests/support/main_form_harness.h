#pragma once

// Helpers for tests that drive the real main window: its settings file (named after the test
// executable, in the temporary home the test has set up) and a started window.

#include "shell/main_form.h"
#include "shell/settings_file.h"

#include <QCoreApplication>
#include <QtTest>

#include <fstream>
#include <memory>
#include <string>

namespace quillfox::test {

inline std::string MainFormSettingsFile() {
    return SettingsFilePath(QCoreApplication::applicationFilePath().toStdString());
}

inline void WriteMainFormSettings(const std::string& text) {
    std::ofstream(MainFormSettingsFile(), std::ios::binary) << text;
}

// A started window, visible once its startup timer has fired (a failed check fails the test).
inline std::unique_ptr<TMainForm> StartedMainForm() {
    auto form = std::make_unique<TMainForm>();
    form->Start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), 5000); }();
    return form;
}

} // namespace quillfox::test
