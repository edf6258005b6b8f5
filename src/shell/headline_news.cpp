#include "shell/headline_news.h"

#include "common/qt_text.h"
#include "feed/feed_tables.h"
#include "news/headline_notifier.h"
#include "news/refresh_interval.h"
#include "settings/settings_model.h"
#include "shell/desktop_tray.h"
#include "shell/headline_item.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <unordered_map>

namespace quillfox {

namespace {

StoreTime Now() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

// A time of the store as the user reads it: the time alone today, else the day too.
QString TimeText(StoreTime time) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time.time_since_epoch().count()).toLocalTime();
    const QLocale locale;
    if (local.date() == QDate::currentDate())
        return locale.toString(local.time(), QLocale::ShortFormat);
    return locale.toString(local, QLocale::ShortFormat);
}

// The first line of a failure's message: what went wrong, without the request to try later.
QString FirstLine(const std::string& message) {
    const QString text = ToQString(message);
    return text.left(text.indexOf(QLatin1Char('\n'))).trimmed();
}

// Each row of `list` by the index of the record it shows.
template <class Visit>
void ForEachRow(QTreeWidget& list, const RssItemList& items, Visit visit) {
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<HeadlineItem*>(list.topLevelItem(i));
        if (row != nullptr && row->Record() && *row->Record() < items.size())
            visit(*row, *row->Record());
    }
}

} // namespace

HeadlineNews::HeadlineNews(QTreeWidget* list, DesktopTray* tray, QWidget* window)
    : QObject(window), list_(list), tray_(tray), window_(window),
      listDescription_(list->accessibleDescription()) {
    mark_ = new QLabel(list->parentWidget());
    mark_->setObjectName("ListTimeMark");
    mark_->setTextFormat(Qt::PlainText);
    mark_->setAutoFillBackground(true);
    QPalette quiet = mark_->palette();
    quiet.setColor(QPalette::Window, list->palette().color(QPalette::Base));
    quiet.setColor(QPalette::WindowText, list->palette().color(QPalette::Disabled, QPalette::Text));
    mark_->setPalette(quiet);
    mark_->setContentsMargins(4, 0, 4, 1);
    mark_->hide();
    list->installEventFilter(this);

    timer_ = new QTimer(this);
    timer_->setObjectName("RefreshTimer");
    connect(timer_, &QTimer::timeout, this, &HeadlineNews::Tick);
}

HeadlineNews::~HeadlineNews() = default;

TOutcome HeadlineNews::Open(const std::string& folder) {
    store_.emplace(HeadlineStore::Open(folder));
    return store_->TakeNotice();
}

TOutcome HeadlineNews::TakeNotice() { return store_ ? store_->TakeNotice() : TOutcome{}; }

void HeadlineNews::ApplySettings(const TSettings& settings) {
    notifyNew_ = settings.NotifyNew;
    // The settings change often (the window's bounds): the timer starts anew only when the
    // interval changed.
    const int minutes = KnownRefreshMinutes(settings.RefreshMinutes);
    if (minutes == refreshMinutes_)
        return;
    refreshMinutes_ = minutes;
    if (minutes == kRefreshOff)
        failure_.clear();
    if (begun_)
        StartTimer();
}

void HeadlineNews::Begin() {
    begun_ = true;
    StartTimer();
}

void HeadlineNews::StartTimer() {
    if (const std::optional<std::chrono::seconds> every = RefreshInterval(refreshMinutes_))
        timer_->start(std::chrono::milliseconds(*every));
    else
        timer_->stop();
}

bool HeadlineNews::RefreshOn() const { return refreshMinutes_ != kRefreshOff; }

void HeadlineNews::Tick() {
    if (shownKey_ && !chain_)
        Q_EMIT RefreshDue(*shownKey_);
}

std::optional<TStoredList> HeadlineNews::StoredList(const TListKey& key) {
    return store_ ? store_->LoadList(key) : std::nullopt;
}

void HeadlineNews::ChainStarted(const TListKey& key, bool background) {
    // A request that replaces another the user started keeps what was shown before that one.
    if (!background && (!chain_ || background_))
        beforeChain_ =
            ShownState{shownKey_, listTime_, failure_, unreadText_, mark_->text(), mark_->toolTip()};
    chain_ = key;
    background_ = background;
    if (!background) {
        // Another list replaces the one shown: its time and status are no more.
        shownKey_ = key;
        failure_.clear();
        unreadText_.clear();
        ShowMark(QString());
        ShowTrayStatus();
    }
}

void HeadlineNews::StoredListShown(const TListKey& key, StoreTime fetched, const RssItemList& items) {
    shownKey_ = key;
    listTime_ = fetched;
    MarkUnreadRows(items);
    ShowMark(tr("as of %1").arg(TimeText(fetched)));
    ShowStatus(items);
}

void HeadlineNews::ListDownloaded(const TRssHead& head, const RssItemList& items) {
    if (!chain_)
        return;
    const TListKey key = *std::exchange(chain_, std::nullopt);
    beforeChain_.reset();
    shownKey_ = key;
    listTime_ = Now();
    failure_.clear();
    TListChange change;
    if (store_)
        change = store_->StoreList(key, head, items, listTime_);
    MarkUnreadRows(items);
    // With the refresh off, a fresh list carries no mark, as before there was a store.
    ShowMark(RefreshOn() ? tr("checked %1").arg(TimeText(listTime_)) : QString());
    ShowStatus(items);
    const bool hidden = !window_->isVisible() || window_->isMinimized();
    if (background_ && notifyNew_ && hidden && !change.NewItems.empty())
        Announce(key, items, change.NewItems);
}

bool HeadlineNews::ChainFailed(const TOutcome& failure) {
    chain_.reset();
    beforeChain_.reset();
    if (!background_)
        return false;
    failure_ = tr("The check at %1 failed: %2").arg(TimeText(Now()), FirstLine(failure.Message));
    ShowMark(tr("as of %1, the last check failed").arg(TimeText(listTime_)));
    mark_->setToolTip(failure_);
    ShowTrayStatus();
    return true;
}

void HeadlineNews::ChainCancelled() {
    chain_.reset();
    if (!beforeChain_)
        return;
    ShownState before = std::move(*std::exchange(beforeChain_, std::nullopt));
    shownKey_ = before.key;
    listTime_ = before.time;
    failure_ = before.failure;
    unreadText_ = before.unreadText;
    ShowMark(before.mark);
    mark_->setToolTip(before.markToolTip);
    ShowTrayStatus();
}

void HeadlineNews::MarkRead(const TRssItem& item, HeadlineItem& row, const RssItemList& items) {
    if (!store_)
        return;
    store_->MarkRead(item, Now());
    row.SetUnread(false);
    ShowStatus(items);
}

void HeadlineNews::MarkUnreadRows(const RssItemList& items) {
    if (!store_)
        return;
    const std::vector<bool> read = store_->ReadMarks(items);
    ForEachRow(*list_, items, [&read](HeadlineItem& row, std::size_t record) {
        row.SetUnread(record < read.size() && !read[record]);
    });
}

void HeadlineNews::ShowStatus(const RssItemList& items) {
    if (!store_ || !shownKey_)
        return;
    const std::size_t unread = store_->CountUnread(items);
    unreadText_ = unread == 1 ? tr("1 unread headline in %1").arg(Place(*shownKey_))
                              : tr("%1 unread headlines in %2").arg(unread).arg(Place(*shownKey_));
    ShowTrayStatus();
}

void HeadlineNews::ShowTrayStatus() {
    tray_->SetStatus(failure_.isEmpty() ? unreadText_ : unreadText_ + QLatin1Char('\n') + failure_);
}

void HeadlineNews::ShowMark(const QString& text) {
    mark_->setText(text);
    mark_->setToolTip(QString());
    mark_->setVisible(!text.isEmpty());
    list_->setAccessibleDescription(text.isEmpty() ? listDescription_
                                                   : tr("%1 (%2)").arg(listDescription_, text));
    PlaceMark();
}

void HeadlineNews::PlaceMark() {
    if (mark_->isHidden())
        return;
    mark_->adjustSize();
    const QRect area = list_->geometry();
    mark_->move(area.right() + 1 - mark_->width(), area.bottom() + 1 - mark_->height());
    mark_->raise();
}

bool HeadlineNews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceMark();
    return QObject::eventFilter(watched, event);
}

QString HeadlineNews::Place(const TListKey& key) const {
    const int topic = KnownTopic(key.Topic);
    if (topic < 0)
        return QString();
    return ToQString(topic == 1 ? CountryCaptions[KnownCountry(key.Edition)] : TopicCaptions[topic]);
}

void HeadlineNews::Announce(const TListKey& key, const RssItemList& items,
                            const std::vector<std::size_t>& newItems) {
    std::unordered_map<std::size_t, QString> captions;
    ForEachRow(*list_, items,
               [&captions](HeadlineItem& row, std::size_t record) { captions.emplace(record, row.text(0)); });
    TNewHeadlines news{key, ToUtf8(Place(key)), {}};
    for (const std::size_t index : newItems) {
        if (const auto caption = captions.find(index); caption != captions.end())
            news.Titles.push_back(ToUtf8(caption->second));
    }
    if (!notifier_) {
        notifier_ = new HeadlineNotifier(this);
        connect(notifier_, &HeadlineNotifier::Activated, this, &HeadlineNews::NotificationActivated);
    }
    notifier_->Announce(news);
}

} // namespace quillfox
