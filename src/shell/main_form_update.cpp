// The main window's side of the update check: starting it, reading what arrived, and carrying
// out the notices in order.

#include "common/message_box.h"
#include "common/qt_text.h"
#include "config/open_address.h"
#include "shell/main_form.h"
#include "update/update_controller.h"

namespace quillfox {

void TMainForm::StartUpdateCheck() { updateController_->StartUpdateCheck(Settings().ProxySettings); }

// The stored DateShown goes into a copy of the popup state before the controller reads, and the
// date it returns goes back to the settings before the first box opens, so the save made on
// closing already includes it.
void TMainForm::ReadUpdateInfo() {
    TPopups popups = Values.PopupInfo;
    popups.DateShown = Settings().DateShown;
    const TUpdateInfoResult result = updateController_->ReadUpdateInfo(popups);
    Values.PopupInfo = result.Popups;
    settings_->Change([&result](TSettings& settings) { settings.DateShown = result.Popups.DateShown; });
    // Only ever switched on here: a later result without the flag leaves it set, and
    // ShowItemBtClick then does nothing.
    if (result.VersionClosed)
        Values.VersionClosed = true;
    for (const TUpdateAction& action : result.Actions) {
        switch (action.Kind) {
        case UpdateActionKind::uaShowError:
            MessageBoxes().Show(this, MessageKind::Error, ToQString(action.Text));
            break;
        case UpdateActionKind::uaOpenAddress:
            OpenWebAddress(action.Address);
            break;
        case UpdateActionKind::uaShowInformation:
            MessageBoxes().Show(this, MessageKind::Information, ToQString(action.Text));
            break;
        case UpdateActionKind::uaAskUpdate:
            if (MessageBoxes().Show(this, MessageKind::Question, ToQString(action.Text)) ==
                MessageAnswer::Yes) {
                if (!action.Address.empty())
                    OpenWebAddress(action.Address);
                // Closing saves the settings through FormCloseQuery and quits the program, so the
                // address is opened first and the actions still in the list are dropped. Yes
                // without an address closes too.
                close();
                return;
            }
            break;
        }
    }
}

} // namespace quillfox
