// The main window's headlines between runs and while it hides: the last list of a topic shown
// at once while its download runs, read marks, the background refresh of the list shown, and
// the notification of new headlines that brings the window back with its topic.

#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "feed/feed_url.h"
#include "feed/http_cli.h"
#include "feed/http_results.h"
#include "rss/headline_list.h"
#include "settings/settings_file.h"
#include "shell/headline_item.h"
#include "shell/headline_news.h"
#include "shell/main_form.h"
#include "shell/work_messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace quillfox {

namespace {

// The key of the headline a row shows; empty for none.
std::string RowKey(const QTreeWidgetItem* item, const RssItems& records) {
    const auto* row = dynamic_cast<const HeadlineItem*>(item);
    if (row == nullptr || !row->Record() || !records || *row->Record() >= records->size())
        return {};
    return HeadlineKey((*records)[*row->Record()]);
}

// The row of `list` that shows the headline of `key`.
QTreeWidgetItem* RowOf(const QTreeWidget& list, const std::string& key, const RssItems& records) {
    if (key.empty())
        return nullptr;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (RowKey(list.topLevelItem(i), records) == key)
            return list.topLevelItem(i);
    }
    return nullptr;
}

} // namespace

void TMainForm::CreateHeadlineNews() {
    news_ = new HeadlineNews(FeedList, TrayIcon, this);
    connect(news_, &HeadlineNews::RefreshDue, this, &TMainForm::RefreshShownList);
    connect(news_, &HeadlineNews::NotificationActivated, this, &TMainForm::ShowNotifiedList);
}

void TMainForm::OpenHeadlineStore() { ShowFailure(this, news_->Open(GetAppDataFolder())); }

bool TMainForm::ShowStoredList(const TListKey& key) {
    std::optional<TStoredList> stored = news_->StoredList(key);
    ShowFailure(this, news_->TakeNotice());
    if (!stored || stored->Items.empty())
        return false;
    RssHead.Title = stored->Head.Title;
    RssHead.Link = stored->Head.Link;
    RssHead.Language = stored->Head.Language;
    RssItems = std::move(stored->Items);
    // A stored list was listed before; a caption that fails now failed then and was told.
    (void)AddHeadlineRows(*FeedList, *RssItems);
    news_->StoredListShown(key, stored->Fetched, *RssItems);
    return true;
}

void TMainForm::StartFeedRequest(const TListKey& key) {
    bodyReceived_ = false;
    httpCli_->SetProxy(Settings().ProxySettings);
    httpCli_->SetAgent(FeedUserAgent());
    const std::string url = BuildFeedUrl(key.Topic, key.Edition, key.Search);
    Downloading = true;
    if (url.empty() || !httpCli_->Get(url)) {
        Downloading = false;
        FailFeedChain(StartFailure());
    }
}

void TMainForm::RefreshShownList(const TListKey& key) {
    // Never beside other work on the list: the start's wait, a request or a reading under way.
    if (StartTimer->isActive() || Downloading || news_->ChainRunning() || !TopicCombo->isEnabled())
        return;
    news_->ChainStarted(key, true);
    StartFeedRequest(key);
}

void TMainForm::ShowNotifiedList(const TListKey& key) {
    OpenRequested();
    if (news_->ShownKey() == key || key.Edition != Settings().SelCountry || !TopicCombo->isEnabled())
        return;
    if (SearchMode == 1)
        SearchEdit->setText(ToQString(key.Search));
    TopicCombo->setCurrentIndex(key.Topic + 1);
    TopicComboSelect();
}

TMainForm::ListView TMainForm::TakeListView() {
    if (!freshRecords_ || !headlines_)
        return {};
    ListView view;
    const QList<QTreeWidgetItem*> selected = FeedList->selectedItems();
    if (!selected.isEmpty())
        view.Selected = RowKey(selected.first(), RssItems);
    view.Top = RowKey(FeedList->itemAt(0, 0), RssItems);
    FeedList->clear();
    RssHead = std::move(freshRecords_->first);
    RssItems = std::move(freshRecords_->second);
    freshRecords_.reset();
    return view;
}

void TMainForm::ListDownloaded(const ListView& view) {
    news_->ListDownloaded(RssHead, *RssItems);
    ShowFailure(this, news_->TakeNotice());
    if (QTreeWidgetItem* top = RowOf(*FeedList, view.Top, RssItems))
        FeedList->scrollToItem(top, QAbstractItemView::PositionAtTop);
    if (QTreeWidgetItem* selected = RowOf(*FeedList, view.Selected, RssItems)) {
        FeedList->setCurrentItem(selected, 0, QItemSelectionModel::ClearAndSelect);
        if (view.Top.empty())
            FeedList->scrollToItem(selected);
    }
}

void TMainForm::MarkSelectedRead() {
    const QList<QTreeWidgetItem*> selected = FeedList->selectedItems();
    auto* row = selected.isEmpty() ? nullptr : dynamic_cast<HeadlineItem*>(selected.first());
    if (row == nullptr || !row->Record() || !RssItems || *row->Record() >= RssItems->size())
        return;
    news_->MarkRead((*RssItems)[*row->Record()], *row, *RssItems);
    ShowFailure(this, news_->TakeNotice());
}

} // namespace quillfox
