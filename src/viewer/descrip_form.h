#pragma once

#include "common/file_dialog.h"
#include "feed/proxy.h"
#include "settings/window_positions.h"
#include "viewer/descrip_window.h"
#include "viewer/page_saving.h"
#include "viewer/page_status.h"

#include <optional>
#include <string>

class QFrame;
class QLabel;
class QToolButton;
class QWebEngineProfile;
class QWebEngineView;

namespace quillfox {

class TDescripPage;
class TProgressCyl;
class TRegionBt;
class TResizeGrip;
class TSettingsStore;
class TTitleBar;
struct TRssItem;
struct TSettings;

// The borderless description window: a title bar that drags and enlarges the window, the
// embedded browser, and a bottom bar with Back, Forward, Stop, a status line, Save and a
// resize grip. It deletes itself when closed, and hands the bounds to keep to its owner then.
// Its browser follows the proxy of the settings it watches. Its controls carry their names as
// object names (the browser, "WebBrowser", exists from the first page on).
//
// The web engine is started by the first LoadHtml, not before. A small cylinder shows the
// progress of each load. Besides the close button, Ctrl+W and Escape close the window.
class TDescripForm : public TDescripWindow {
    Q_OBJECT

public:
    TDescripForm(const TSettingsStore& settings, QWidget* owner);
    ~TDescripForm() override;

    // Shows a complete HTML page given as UTF-8 bytes, replacing what was shown. Returns at
    // once; the page appears as soon as the engine has it. Scripts of the page do not run and
    // its frames do not load. Relative links resolve against `baseAddress` when that is an
    // absolute http or https address.
    void LoadHtml(const std::string& pageUtf8, const std::string& baseAddress = {});

    // The title bar's text; nothing in the window resets it.
    void SetCaption(const QString& caption);
    QString Caption() const;

    bool Enlarged() const { return enlarged_; }
    // Maximises the window (the screen's available area), or returns it to the former bounds.
    void ToggleEnlarged();

    void ShowItem(const TRssItem& item, const std::string& language, const std::string& channelLink) override;
    void ShowAbout() override;

Q_SIGNALS:
    void LoadStarted();
    // The load's progress, 0 to 100; not reported once a load is complete.
    void LoadProgress(int percent);
    void LoadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Shift+Tab, also when the page hands the focus on past its first or last link.
    bool focusNextPrevChild(bool next) override;

private:
    // Follows changed settings: the browser's proxy.
    void ApplySettings(const TSettings& settings);
    // Writes the body of the shown page to a file the user picks (the Save button).
    void SaveBtClick();
    void CreateBrowser();
    void LayOut();
    void OnLoadStarted();
    void OnLoadProgress(int percent);
    void OnLoadFinished(bool ok);
    void ShowStatus();
    void ShowPageMenu(const QPoint& position);
    void WriteBody(TSaveKind kind, const std::string& fileName, bool replaceAllowed);

    // The proxy the browser uses, and with which it answers a proxy's request for credentials.
    TProxy proxy_;

    TTitleBar* topPanel_ = nullptr;
    QLabel* topImage_ = nullptr;
    QLabel* captionLabel_ = nullptr;
    TRegionBt* closeBt_ = nullptr;
    QFrame* centerPanel_ = nullptr;
    QWidget* browserPlace_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    QWebEngineView* webBrowser_ = nullptr;
    TDescripPage* page_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QToolButton* backBt_ = nullptr;
    QToolButton* forwBt_ = nullptr;
    QToolButton* stopBt_ = nullptr;
    TProgressCyl* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QToolButton* saveBt_ = nullptr;
    TResizeGrip* resizeImage_ = nullptr;

    bool firstShown_ = false;
    bool enlarged_ = false;
    std::optional<QRect> savedBounds_;
    bool loading_ = false;
    bool proxyAnswered_ = false;
    TPageStatus status_;
    TSaveChoice lastSave_;
    bool saving_ = false;
};

// Makes sure the one description window exists and is in front: a new window is created at the
// stored bounds of `settings` and shown when none exists (or the last one has closed). `form`
// keeps track of the window between calls.
TDescripForm* OpenDescripForm(QPointer<TDescripForm>& form, const TSettingsStore& settings, QWidget* owner);
// The same for the rest of the program, which knows the window as a TDescripWindow. The web
// engine is prepared for the program's pages first (PrepareWebEngine); the engine starts
// with the first window's first page, after this.
TDescripWindow* OpenDescripForm(QPointer<TDescripWindow>& window, const TSettingsStore& settings,
                                QWidget* owner);

// Shows the page of `item` in the window; `language` is the channel's language, and the page's
// relative links resolve against the item's link, or the channel's link (`channelLink`) where
// the item's is not an absolute address.
void ShowRssItem(TDescripForm& form, const TRssItem& item, const std::string& language,
                 const std::string& channelLink);

// Shows the About page in `form` and gives the window the About caption, which stays until the
// window closes.
void ShowAboutPage(TDescripForm& form);

} // namespace quillfox
