#pragma once

#include "common/outcome.h"
#include "news/headline_store.h"
#include "news/stored_list_rules.h"
#include "rss/rss_records.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>

class QLabel;
class QTimer;
class QTreeWidget;
class QWidget;

namespace quillfox {

class DesktopTray;
class HeadlineItem;
class HeadlineNotifier;
struct TSettings;

// What the main window keeps of its headlines between runs and while it hides: the headline
// store (last lists and read marks), the background refresh's timer, the notifier of new
// headlines, the quiet mark at the list's lower right corner (the time of the list shown) and
// the status line of the tray icon's tool tip. It knows which list the window shows and
// whether the feed request under way is a background refresh; the window runs the requests.
class HeadlineNews : public QObject {
    Q_OBJECT

public:
    // `list` is the window's headline list, `tray` its icon, `window` the main window.
    HeadlineNews(QTreeWidget* list, DesktopTray* tray, QWidget* window);
    ~HeadlineNews() override;

    // Opens the store in `folder` (the settings folder); what the user should hear of it.
    TOutcome Open(const std::string& folder);
    // A failure of the store to tell once (a damaged file set aside); success otherwise.
    TOutcome TakeNotice();

    // Follows the settings: the refresh interval (counted from now when it changed) and
    // whether new headlines are announced. The timer runs only after Begin.
    void ApplySettings(const TSettings& settings);
    // The window has shown itself (or stays in the tray) after its start: the refresh may run.
    void Begin();
    // Whether the refresh is on.
    bool RefreshOn() const;

    // The last list of `key`, as the last successful download left it.
    std::optional<TStoredList> StoredList(const TListKey& key);

    // A feed request for `key` starts; `background` for a refresh of the list shown.
    void ChainStarted(const TListKey& key, bool background);
    bool ChainRunning() const { return chain_.has_value(); }
    // The list the window shows, or the one being fetched for it; none before the first.
    const std::optional<TListKey>& ShownKey() const { return shownKey_; }

    // The window lists the stored `items` of `key`, fetched at `fetched`, while its download
    // runs: unread rows bold, the mark tells the list's time, the tray counts its unread ones.
    void StoredListShown(const TListKey& key, StoreTime fetched, const RssItemList& items);
    // The request under way listed `items` of channel `head`: they are stored, unread rows
    // drawn bold, the mark and the tray updated; new headlines that a background refresh found
    // while the window hides are announced.
    void ListDownloaded(const TRssHead& head, const RssItemList& items);
    // The request under way failed. A background refresh's failure is only noted (mark and
    // tray) and true is returned; false for any other, whose failure the window shows.
    bool ChainFailed(const TOutcome& failure);
    // The user stopped the request under way: the list shown before it is back, and with it
    // its time, its status and its mark.
    void ChainCancelled();

    // The user showed `item` (the row `row` lists): it is read from now on.
    void MarkRead(const TRssItem& item, HeadlineItem& row, const RssItemList& items);

Q_SIGNALS:
    // The refresh is due for the list shown.
    void RefreshDue(const quillfox::TListKey& key);
    // The user activated the notification of new headlines of `key`.
    void NotificationActivated(const quillfox::TListKey& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartTimer();
    void Tick();
    // Bolds the unread rows of the list, which shows `items`.
    void MarkUnreadRows(const RssItemList& items);
    // The tray's status: the unread headlines of the list shown, and a refresh that failed.
    void ShowStatus(const RssItemList& items);
    void ShowTrayStatus();
    // The mark at the list's corner; hidden when empty.
    void ShowMark(const QString& text);
    void PlaceMark();
    void Announce(const TListKey& key, const RssItemList& items, const std::vector<std::size_t>& newItems);
    QString Place(const TListKey& key) const;

    QTreeWidget* list_;
    DesktopTray* tray_;
    QWidget* window_;
    QLabel* mark_ = nullptr;
    QTimer* timer_ = nullptr;
    QString listDescription_; // the list's accessible description without the mark
    std::optional<HeadlineStore> store_;
    // Made at the first announcement, so that nothing talks to the desktop's notification
    // service while the notices are off.
    QPointer<HeadlineNotifier> notifier_;
    bool begun_ = false;
    bool notifyNew_ = false;
    int refreshMinutes_ = 0;
    std::optional<TListKey> shownKey_;
    std::optional<TListKey> chain_; // the list the request under way is for
    bool background_ = false;       // the request under way is a refresh
    StoreTime listTime_{};          // when the list shown was fetched
    QString failure_;               // the last refresh's failure, until one succeeds
    QString unreadText_;            // the tray's count of the unread headlines shown
    // What a request the user started replaced, until it ends (for ChainCancelled).
    struct ShownState {
        std::optional<TListKey> key;
        StoreTime time{};
        QString failure;
        QString unreadText;
        QString mark;
        QString markToolTip;
    };
    std::optional<ShownState> beforeChain_;
};

} // namespace quillfox
