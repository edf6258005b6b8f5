#pragma once

#include "common/file_dialog.h"
#include "controls/title_bar.h"
#include "feed/proxy.h"
#include "settings/window_positions.h"
#include "viewer/page_saving.h"
#include "viewer/page_status.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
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
class TTitleBar;
struct TRssItem;

// What the description window needs from the program, handed over by the main window. The
// references must outlive every description window.
struct TDescripContext {
    TWindowPositions& WindowPositions; // DescrX/Y/W/H: read at creation, written at close
    bool& DescripWindowOpen;           // set while a description window exists
    const TProxy& ProxySettings;       // answers a proxy's request for credentials
    std::function<void(const std::string& address)> OpenAddress; // links that leave the window
};

// The borderless description window: a title bar that drags and enlarges the window, the
// embedded browser, and a bottom bar with Back, Forward, Stop, a status line, Save and a
// resize grip. It deletes itself when closed, and records its bounds into the context then.
//
// The web engine is started by the first LoadHtml, not before. A small cylinder shows the
// progress of each load. Besides the close button, Ctrl+W and Escape close the window.
class TDescripForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int MinClientWidth = 350;
    static constexpr int MinClientHeight = 240;

    TDescripForm(const TDescripContext& context, QWidget* owner);
    ~TDescripForm() override;

    // Shows a complete HTML page given as UTF-8 bytes, replacing what was shown. Returns at
    // once; the page appears as soon as the engine has it. Scripts of the page do not run and
    // its frames do not load. Relative links resolve against `baseAddress` when that is an
    // absolute http or https address.
    void LoadHtml(const std::string& pageUtf8, const std::string& baseAddress = {});

    // Makes the engine follow changed proxy settings: call it whenever ProxySettings change
    // while the window exists (a new window reads them itself).
    void ProxySettingsChanged();

    // The title bar's text; nothing in the window resets it.
    void SetCaption(const QString& caption);
    QString Caption() const;

    // Writes the body of the shown page to a file the user picks (the Save button).
    void SaveBtClick();

    bool Enlarged() const { return enlarged_; }
    // Enlarges to the screen's available area, or returns to the former bounds.
    void ToggleEnlarged();

    // The title bar's close button (top right) and the vertical progress bar, shown only
    // during a load.
    TRegionBt* CloseButton() const { return closeBt_; }
    TProgressCyl* ProgressBar() const { return progressBar_; }

    // The browser, once the first page was shown; null before.
    QWebEngineView* WebBrowser() const { return webBrowser_; }
    QWidget* TitleBar() const { return topPanel_; }
    QToolButton* BackButton() const { return backBt_; }
    QToolButton* ForwardButton() const { return forwBt_; }
    QToolButton* StopButton() const { return stopBt_; }
    QToolButton* SaveButton() const { return saveBt_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    QLabel* ResizeGrip() const { return resizeImage_; }

Q_SIGNALS:
    void LoadStarted();
    // The load's progress, 0 to 100; not reported once a load is complete.
    void LoadProgress(int percent);
    void LoadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateBrowser();
    void LayOut();
    void OnLoadStarted();
    void OnLoadProgress(int percent);
    void OnLoadFinished(bool ok);
    void ShowStatus();
    void ShowPageMenu(const QPoint& position);
    void WriteBody(TSaveKind kind, const std::string& fileName, bool replaceAllowed);

    TDescripContext context_;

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
// stored bounds and shown when none exists. `form` keeps track of the window between calls.
TDescripForm* OpenDescripForm(QPointer<TDescripForm>& form, const TDescripContext& context, QWidget* owner);

// Shows the page of `item` in the description window, opening the window or bringing it to the
// front first; `language` is the channel's language, and the page's relative links resolve
// against the item's link, or the channel's link (`channelLink`) where the item's is not an
// absolute address. Does nothing for a null item. Returns the window, or null when nothing
// was shown.
TDescripForm* ShowRssItem(QPointer<TDescripForm>& form, const TDescripContext& context, QWidget* owner,
                          const TRssItem* item, const std::string& language, const std::string& channelLink);

// Shows the About page in `form` and gives the window the About caption, which stays until the
// window closes.
void ShowAboutPage(TDescripForm& form);

// Opens the description window or brings it to the front, then shows the About page in it.
TDescripForm* ShowAboutPage(QPointer<TDescripForm>& form, const TDescripContext& context, QWidget* owner);

} // namespace quillfox
