// The main window's Configuration button: it opens the configuration window and stays
// disabled while that window exists.

#include "common/install_facts.h"
#include "common/qt_text.h"
#include "config/config_form.h"
#include "config/entry_executable.h"
#include "settings/settings_file.h"
#include "shell/main_form.h"
#include "viewer/descrip_form.h"

#include <QCoreApplication>
#include <QToolButton>

namespace quillfox {

void TMainForm::ConfigBtClick() {
    if (!ConfigBt->isEnabled())
        return;
    ConfigBt->setEnabled(false);
    TConfigContext context{
        .ProxySettings = Values.ProxySettings,
        .SelTopic = SelTopic,
        .SelCountry = SelCountry,
        .TopicPicked = [this](std::int32_t topic) { SelTopic = topic; },
        .CountryPicked =
            [this](std::int32_t country) {
                SelCountry = country;
                FillTopicCombo();
            },
        .Closed =
            [this](const TProxy& proxy) {
                Values.ProxySettings = proxy;
                ConfigBt->setEnabled(true);
                // The keyboard goes back to where it was when the window opened: disabling the
                // button moved the focus on, and the main window becomes active again.
                ConfigBt->setFocus(Qt::OtherFocusReason);
                activateWindow();
                // An open description window's browser follows the new proxy from its next page.
                if (!DescripForm.isNull())
                    DescripForm->ProxySettingsChanged();
            },
        .SaveSettings = [this] { SaveCurrentSettings(); },
        .ProgramEnding = [this] { return closing_; },
        // The installed path when this is the installed program, else the running one.
        .ExecutablePath = EntryExecutable(ToUtf8(QCoreApplication::applicationFilePath())),
        // The icon theme's name of the program's icon, which the installation provides.
        .IconFile = kDesktopId,
    };
    auto* form = new TConfigForm(context, this);
    form->show();
    // The window the user asked for takes the keyboard.
    form->activateWindow();
}

} // namespace quillfox
