#pragma once

#include "settings/settings_model.h"

#include <QWidget>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace quillfox {

class TRegionBt;

// What the configuration window's shortcut and autostart boxes write: the program they start
// and its icon.
struct TShortcutTarget {
    std::string ExecutablePath; // what the shortcuts and the autostart entry start
    std::string IconFile;       // the shortcuts' icon (a name of the icon theme or a file)
};

// The configuration window: the start topic and the national edition (applied as soon as they
// are picked), the desktop shortcut, the menu entry and the start at login (applied to the disk
// as soon as a box is switched by the user), and the HTTP proxy (copied into the settings and
// saved when the window closes). A small borderless window that deletes itself when closed.
// It shows the settings it is opened with and holds no reference to anybody's state: each
// choice goes to its owner as a signal. Its controls carry their names as object names.
class TConfigForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 450;
    // The design's 240 pixels and a row for the check for new headlines below.
    static constexpr int ClientHeight = 268;

    TConfigForm(const TSettings& settings, TShortcutTarget shortcutTarget, QWidget* owner);
    ~TConfigForm() override;

Q_SIGNALS:
    // The user picked a topic (-1 for none) or an edition; each applies at once.
    void TopicPicked(int topic);
    void CountryPicked(int country);
    // The window is closing with the check for new headlines as the user left it: every
    // `refreshMinutes` minutes (0: off), `notifyNew`: announce new headlines. Just before Closed.
    void NewsChosen(int refreshMinutes, bool notifyNew);
    // The window closed, with the proxy settings as the user left its controls, for the owner
    // to take and save (unless the program is ending).
    void Closed(const TProxy& proxy);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QFrame* TopPanel = nullptr;
    QLabel* TopImage = nullptr;
    QLabel* CaptionLabel = nullptr;
    TRegionBt* CloseBt = nullptr;
    QFrame* CenterPanel = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* TopicCombo = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* CountryCombo = nullptr;
    QCheckBox* DeskshortCheck = nullptr;
    QCheckBox* StartshortCheck = nullptr;
    QCheckBox* LaunchWinCheck = nullptr;
    QGroupBox* ProxyGroup = nullptr;
    QCheckBox* PAutodetCheck = nullptr;
    QCheckBox* PEnableCheck = nullptr;
    QLabel* Label15 = nullptr;
    QLineEdit* PAddressEdit = nullptr;
    QLabel* Label16 = nullptr;
    QLineEdit* PPortEdit = nullptr;
    QCheckBox* PAuthCheck = nullptr;
    QLabel* Label17 = nullptr;
    QLineEdit* PUserEdit = nullptr;
    QLabel* Label18 = nullptr;
    QLineEdit* PPassEdit = nullptr;
    QCheckBox* RefreshCheck = nullptr;
    QSpinBox* RefreshSpin = nullptr;
    QLabel* RefreshUnitLabel = nullptr;
    QCheckBox* NotifyNewCheck = nullptr;

    // The row of the check for new headlines, its values and its enable rule.
    void CreateNewsRow();
    void ShowNewsValues();
    void ApplyNewsEnableRule();

    void CreateControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    void ShowProxyValues(const TProxy& proxy);
    // The proxy settings as the window's controls show them now.
    TProxy ShownProxy() const;
    void ApplyEnableRule();
    void CentreOnScreen();

    // The handlers of the user's own choices; a state set from code reaches none of them.
    void TopicComboSelect(int index);
    void CountryComboSelect(int index);
    void DeskshortCheckClick(bool checked);
    void StartshortCheckClick(bool checked);
    // Puts the shortcut of `box` in place or takes it away; a failure is shown in an error box.
    void SwitchShortcut(QCheckBox* box, const char* shellFolderName, bool checked);
    void LaunchWinCheckClick(bool checked);
    void PAutodetCheckClick(bool checked);

    const TSettings opening_; // what the window was opened with
    const TShortcutTarget shortcutTarget_;
    bool firstShown_ = false;
    bool closed_ = false;
};

} // namespace quillfox
