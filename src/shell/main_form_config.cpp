// The main window's Configuration button: it opens the configuration window and stays
// disabled while that window exists; the window's choices come back as its signals.

#include "common/install_facts.h"
#include "common/qt_text.h"
#include "config/config_form.h"
#include "config/entry_executable.h"
#include "shell/main_form.h"

#include <QCoreApplication>
#include <QToolButton>

namespace quillfox {

void TMainForm::ConfigBtClick() {
    if (!ConfigBt->isEnabled())
        return;
    ConfigBt->setEnabled(false);
    const TShortcutTarget shortcutTarget{
        // The installed path when this is the installed program, else the running one.
        .ExecutablePath = EntryExecutable(ToUtf8(QCoreApplication::applicationFilePath())),
        // The icon theme's name of the program's icon, which the installation provides.
        .IconFile = kDesktopId,
    };
    auto* form = new TConfigForm(Settings(), shortcutTarget, this);
    connect(form, &TConfigForm::TopicPicked, this, [this](int topic) {
        settings_->Change([topic](TSettings& settings) { settings.SelTopic = topic; });
    });
    // The settings' notice renames the national entry of the topic list (ApplySettings).
    connect(form, &TConfigForm::CountryPicked, this, [this](int country) {
        settings_->Change([country](TSettings& settings) { settings.SelCountry = country; });
    });
    connect(form, &TConfigForm::NewsChosen, this, [this](int refreshMinutes, bool notifyNew) {
        if (closing_)
            return;
        settings_->Change([refreshMinutes, notifyNew](TSettings& settings) {
            settings.RefreshMinutes = refreshMinutes;
            settings.NotifyNew = notifyNew;
        });
    });
    connect(form, &TConfigForm::Closed, this, &TMainForm::ConfigFormClosed);
    form->show();
    // The window the user asked for takes the keyboard.
    form->activateWindow();
}

void TMainForm::ConfigFormClosed(const TProxy& proxy) {
    // When the program ends, its close has saved the settings already; the window's proxy
    // values are not applied.
    if (closing_)
        return;
    // Whatever follows the proxy (an open description window's browser) learns of it from the
    // settings' notice.
    settings_->Change([&proxy](TSettings& settings) { settings.ProxySettings = proxy; });
    ConfigBt->setEnabled(true);
    // The keyboard goes back to where it was when the window opened: disabling the button moved
    // the focus on, and the main window becomes active again.
    ConfigBt->setFocus(Qt::OtherFocusReason);
    activateWindow();
    SaveCurrentSettings();
}

} // namespace quillfox
