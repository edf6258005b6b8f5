#pragma once

#include "feed/proxy.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quillfox {

class TRegionBt;

// What the configuration window is opened with, and where its choices go: the window holds no
// reference to the main window's state, it hands each choice back.
struct TConfigContext {
    TProxy ProxySettings;        // shown when the window is made
    std::int32_t SelTopic = -1;  // the topic fetched at start, -1 for none
    std::int32_t SelCountry = 0; // the national edition
    // A topic was picked (-1 for none): it applies at once.
    std::function<void(std::int32_t)> TopicPicked;
    // An edition was picked: it applies at once, and the main window renames the national entry
    // of its topic list.
    std::function<void(std::int32_t)> CountryPicked;
    // The window closed by itself, with the proxy settings as the user left them: the main
    // window takes them and enables its Configuration button again.
    std::function<void(const TProxy&)> Closed;
    // Saves every setting; called when the window closes, after Closed.
    std::function<void()> SaveSettings;
    // True once the program is ending: the window then closes without handing back or saving.
    std::function<bool()> ProgramEnding;
    std::string ExecutablePath; // what the shortcuts and the autostart entry start
    std::string IconFile;       // the shortcuts' icon (a name of the icon theme or a file)
};

// The configuration window: the start topic and the national edition (applied as soon as they
// are picked), the desktop shortcut, the menu entry and the start at login (applied to the disk
// as soon as a box is switched by the user), and the HTTP proxy (copied into the settings and
// saved when the window closes). A small borderless window that deletes itself when closed.
class TConfigForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 450;
    static constexpr int ClientHeight = 240;

    TConfigForm(const TConfigContext& context, QWidget* owner);
    ~TConfigForm() override;

    // The controls, by their names, for tests.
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

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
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
    void LaunchWinCheckClick(bool checked);
    void PAutodetCheckClick(bool checked);

    TConfigContext context_;
    bool firstShown_ = false;
    bool closed_ = false;
};

} // namespace quillfox
