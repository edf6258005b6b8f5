#pragma once

#include "common/message_box.h"
#include "news/stored_list_rules.h"
#include "rss/headline_list.h"
#include "rss/rss_records.h"
#include "settings/settings_store.h"
#include "shell/application_values.h"
#include "shell/single_instance.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QShortcut;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace quillfox {

class DesktopTray;
class FeedReader;
class HeadlineNews;
class HttpCli;
class TDescripWindow;
class TProgressCyl;
class TRegionBt;
class TopicSelector;
class TrayAnimation;
class TTitleBar;
struct LoadResult;
struct ParseResult;
class UpdateController;

// The main window: a borderless window with a painted title bar, the headline list, a bottom
// bar with the topic selector and buttons, an optional search row, and a wait panel with a
// progress bar over the middle of the list while work runs. It stages its work as posted
// work messages (work_messages.h), one handler each.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The run-time half of the window's creation: temporary folder, web program, autostart
    // test, and the deferred startup posted. The window stays hidden until the startup timer
    // fires.
    void Start();

    // Another start of the program asked this one to show itself, handing over its launch.
    void OpenRequested(const OpenRequest& launch = {});

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Rebuilds the topic selector: the prompt, then the nine topics with the chosen edition's
    // name on the national entry; the selected entry is kept when it still exists.
    void FillTopicCombo();

    // Shows the wait panel with `text` above the list, or hides it when `text` is empty.
    void ShowWaitText(const QString& text);

    // Opens the configuration window, modeless, and disables ConfigBt until it closes.
    void ConfigBtClick();
    // The configuration window closed with the proxy settings the user left in it.
    void ConfigFormClosed(const TProxy& proxy);

    // The settings as they stand now.
    const TSettings& Settings() const { return settings_->Value(); }
    // Follows changed settings: the national entry of the topic selector shows the edition.
    void ApplySettings(const TSettings& settings);

    // The Show action of the headline list: the item page, or the item's link when it has no
    // description; nothing while this build is withdrawn.
    void ShowItemBtClick();

    void CreateControls();
    void CreateTitleBar(const QString& caption);
    void CreateHeadlineList();
    void CreateBottomBar();
    void CreateWaitPanel();
    void CreateTrayIcon();
    // The controls' signals to their handlers, and the Tab order.
    void ConnectControls();
    // Shows or hides the search row's label, field and button.
    void ShowSearchRow(bool open);
    void LayoutControls();
    void DownBtClick();
    void FeedListResize();
    void TraySwitch(qintptr wParam);
    void TrayIconClick(const QByteArray& activationToken);
    void TrayAvailabilityChanged();
    void MinimizeBtClick();

    void Startup();
    void StartTimerTimer();
    void FormCloseQuery();
    // Writes all settings with the main window's bounds as they are now, also while it hides in
    // the tray; a failure is shown in an error box and the program goes on.
    void SaveCurrentSettings();
    void KeepMainBounds();

    void TopicComboSelect();
    void FeedDownload(qintptr topicIndex);
    void HttpCliDocBegin(qint64 contentLength);
    void HttpCliDocData(qint64 rcvdCount);
    void HttpCliRequestDone(int errCode, int statusCode);
    void SetProgress(std::int64_t value);
    void FeedLoad();
    // The load stage's result, back from the reading thread.
    void FeedLoaded(LoadResult&& loaded);
    void FeedParse();
    // The parse stage's result and the headlines' captions, back from the reading thread.
    void FeedParsed(ParseResult&& parsed, std::optional<HeadlineList>&& headlines);
    void FeedListFill();
    void FeedListSelectionChanged();
    // Ends a feed request that failed or finished: selectors enabled, bar at 0, wait panel hidden.
    void EndFeedChain();
    // Ends a feed request that failed and shows its message.
    void FailFeedChain(const TOutcome& failure);
    // A feed request the user can stop (main_form_requests.cpp). From the download's start to
    // the end of its chain, Escape gives it up: the list shows again what it showed before, the
    // selectors come back, and no message follows.
    void CreateRequestControls();
    // The request's start: the list's rows and records are kept aside, not freed, while the
    // chain runs. Called before the list is emptied.
    void BeginCancelableRequest();
    // The chain ended (listed, or failed): what was kept aside goes.
    void EndCancelableRequest();
    // Gives up the running request and its reading; false when none runs.
    bool CancelFeedRequest();
    // The topic selector's activation: a step through the closed selector starts its topic
    // once the user stops stepping; any other choice starts it at once.
    void TopicComboActivated();
    void TopicStepTimerTimer();
    void OrbisBtClick();
    void ShowAbout();
    // The description window, opened or brought to the front; nullptr, after an error box,
    // when it cannot be made.
    TDescripWindow* OpenDescripForm();
    // The description window closed at `bounds`, which the settings keep.
    void DescripFormClosed(const QRect& bounds);

    void StartUpdateCheck();
    void ReadUpdateInfo();
    // Opens an address with the user's web page program (OpenAddress refuses anything but
    // http, https and mailto addresses); what went wrong is shown in an error box, naming the
    // entry of a web program that would put the address inside quotes.
    void OpenWebAddress(const std::string& address);

    // Runs one work message; an error that escapes a handler is shown in an error box and
    // the program goes on.
    void HandleWorkMessage(const class WorkMessageEvent& message);

    // The headlines kept between runs and the background refresh (main_form_news.cpp).
    void CreateHeadlineNews();
    // Opens the headline store in the settings folder; its notice is shown once.
    void OpenHeadlineStore();
    // Lists the stored list of `key` at once, while its download runs; false when none is kept.
    bool ShowStoredList(const TListKey& key);
    // Starts the feed request of `key`: the address is built from its edition, topic and search.
    void StartFeedRequest(const TListKey& key);
    // The background refresh of the list shown: downloaded without the wait panel, the
    // selectors left as they are, listed in place.
    void RefreshShownList(const TListKey& key);
    // The user activated the notification of new headlines of `key`.
    void ShowNotifiedList(const TListKey& key);
    // The selected row and the first row in view, by their headlines' keys.
    struct ListView {
        std::string Selected;
        std::string Top;
    };
    // Empties the list of what it showed (a stored list), remembering its selection and scroll.
    ListView TakeListView();
    // The fresh list is listed: it is stored, its selection and scroll are those of `view`.
    void ListDownloaded(const ListView& view);
    // The selected row's headline is read now.
    void MarkSelectedRead();

    // The controls, by their names; each carries its name as its object name too.
    QFrame* TopPanel = nullptr;
    QLabel* TopImage = nullptr;
    QLabel* CaptionLabel = nullptr;
    TRegionBt* MinimizeBt = nullptr;
    TRegionBt* CloseBt = nullptr;
    QFrame* CenterPanel = nullptr;
    QTreeWidget* FeedList = nullptr;
    QFrame* BottomPanel = nullptr;
    QToolButton* DownBt = nullptr;
    QComboBox* TopicCombo = nullptr;
    QToolButton* ShowItemBt = nullptr;
    QToolButton* ConfigBt = nullptr;
    QToolButton* OrbisBt = nullptr;
    QToolButton* AboutBt = nullptr;
    QLabel* SearchLabel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QToolButton* RefreshBt = nullptr;
    QLabel* ResizeImage = nullptr;
    QFrame* WaitPanel = nullptr;
    QLabel* WImage1 = nullptr;
    QLabel* WaitLabel = nullptr;
    TProgressCyl* ProgressBar = nullptr;
    DesktopTray* TrayIcon = nullptr;

    QTimer* StartTimer = nullptr;

    // 1 while the search row is open.
    int SearchMode = 0;
    // The edition whose name the topic selector's national entry shows.
    std::int32_t shownCountry_ = -1;

    TApplicationValues Values;
    TSettingsStore* settings_ = nullptr;
    int LaunchedWithWindows = 0; // the autostart entry exists: the program starts in the tray
    int FirstRun = 0;            // the settings file had no version: the About page follows
    bool Downloading = false;
    std::int32_t ProgressTotal = 0;
    TRssHead RssHead;
    quillfox::RssItems RssItems;

    // The description window while it exists.
    QPointer<TDescripWindow> DescripForm;

    TTitleBar* titleBar_ = nullptr;
    QPoint waitPanelCentreOffset_;
    TrayAnimation* trayAnimation_ = nullptr;
    HttpCli* httpCli_ = nullptr;
    UpdateController* updateController_ = nullptr;
    bool closing_ = false;
    // What the last start that asked for the window handed over, until the window is back.
    OpenRequest pendingLaunch_;
    bool bodyReceived_ = false; // the current response delivered a body
    // Repairs and parses feeds away from the window's thread.
    FeedReader* feedReader_ = nullptr;
    // The document, open from the load stage to the parse stage, with what was read of it
    // while it was parsed.
    std::unique_ptr<LoadResult> XMLDoc;
    // The headlines' captions, made with the records, from the parse stage to the list stage.
    std::optional<HeadlineList> headlines_;
    HeadlineNews* news_ = nullptr;
    // A fresh list's channel and records while the rows of the one before are still shown.
    std::optional<std::pair<TRssHead, quillfox::RssItems>> freshRecords_;

    // What the list showed when the running request started, until its chain ends.
    struct ShownFeed;
    std::shared_ptr<ShownFeed> shownFeed_; // shared: the type is complete in one file only
    bool feedChainRunning_ = false;
    QShortcut* cancelKeys_ = nullptr;
    TopicSelector* topicSelector_ = nullptr;
    QTimer* topicStepTimer_ = nullptr;
    // Set while a request started by stepping runs: the focus the selector had goes back to it
    // when the selector comes back, unless the user has moved it meanwhile.
    bool topicFocusToReturn_ = false;
    QPointer<QWidget> focusTakenFromTopics_;
};

} // namespace quillfox
