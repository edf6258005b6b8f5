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

// What the configuration window reads and writes, handed over by the main window. The
// references must outlive the window.
struct TConfigContext {
    TProxy& ProxySettings;    // shown when the window is made; written only when it closes
    std::int32_t& SelTopic;   // the topic fetched at start, -1 for none; written when picked
    std::int32_t& SelCountry; // the national edition; written when picked
    // The edition changed: the main window renames the national entry of its topic list.
    std::function<void()> CountryChanged;
    // The window closed by itself: the main window enables its Configuration button again.
    std::function<void()> Closed;
    // Saves every setting; called when the window closes, after the proxy values are copied.
    std::function<void()> SaveSettings;
    // True once the program is ending: the window then closes without copying or saving.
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
