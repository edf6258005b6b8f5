// The feed chain in the main window: from the topic choice to the listed headlines, one work
// message a stage, and the Show action on a headline.

#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "config/open_address.h"
#include "controls/progress_cyl.h"
#include "feed/feed_url.h"
#include "feed/http_cli.h"
#include "feed/http_results.h"
#include "rss/rss_reader.h"
#include "rss/xml_document.h"
#include "shell/headline_item.h"
#include "shell/main_form.h"
#include "shell/work_messages.h"
#include "viewer/descrip_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace quillfox {

void TMainForm::TopicComboSelect() {
    FeedList->setFocus();
    if (TopicCombo->currentIndex() < 1)
        return;
    if (!TopicCombo->isEnabled())
        return;
    // A topic chosen before the startup timer fires replaces the start topic and what follows
    // it in this run.
    if (StartTimer->isActive())
        StartTimer->stop();
    PostWorkMessage(this, WorkMessage::FeedDownload, TopicCombo->currentIndex() - 1);
}

void TMainForm::FailFeedChain(const TOutcome& failure) {
    EndFeedChain();
    ShowFailure(this, failure);
}

void TMainForm::EndFeedChain() {
    TopicCombo->setEnabled(true);
    RefreshBt->setEnabled(true);
    ProgressBar->SetPosition(0);
    ShowWaitText(QString());
}

void TMainForm::FeedDownload(qintptr topicIndex) {
    if (topicIndex == -1)
        return;
    FeedList->clear();
    ShowWaitText(tr("downloading..."));
    FreeRssItems(RssItems);
    TopicCombo->setEnabled(false);
    RefreshBt->setEnabled(false);
    bodyReceived_ = false;
    httpCli_->SetProxy(Settings().ProxySettings);
    httpCli_->SetAgent(FeedUserAgent());
    const std::string url =
        BuildFeedUrl(static_cast<int>(topicIndex), Settings().SelCountry, ToUtf8(SearchEdit->text()));
    Downloading = true;
    if (url.empty() || !httpCli_->Get(url)) {
        Downloading = false;
        FailFeedChain(StartFailure());
    }
}

void TMainForm::SetProgress(std::int64_t value) {
    if (const std::optional<int> position = ProgressPosition(value, ProgressTotal))
        ProgressBar->SetPosition(*position);
}

void TMainForm::HttpCliDocBegin(qint64 contentLength) {
    ProgressTotal = ProgressTotalFor(contentLength);
    bodyReceived_ = true;
}

void TMainForm::HttpCliDocData(qint64 rcvdCount) { SetProgress(rcvdCount); }

void TMainForm::HttpCliRequestDone(int errCode, int statusCode) {
    Downloading = false;
    const TOutcome outcome = RequestOutcome(errCode, statusCode);
    if (outcome.Ok) {
        PostWorkMessage(this, WorkMessage::FeedLoad);
        return;
    }
    FailFeedChain(outcome);
}

void TMainForm::FeedLoad() {
    std::optional<std::string> body;
    if (bodyReceived_)
        body = httpCli_->TakeBody();
    bodyReceived_ = false;
    LoadResult loaded = LoadFeed(body ? std::optional<std::string_view>(*body) : std::nullopt);
    body.reset();
    if (!loaded.outcome.Ok || !loaded.document) {
        FailFeedChain(loaded.outcome);
        return;
    }
    XMLDoc = std::make_unique<LoadResult>(std::move(loaded));
    ProgressBar->SetPosition(0);
    PostWorkMessage(this, WorkMessage::FeedParse);
}

void TMainForm::FeedParse() {
    if (!XMLDoc)
        return;
    ParseResult parsed = ParseFeed(*XMLDoc);
    RssHead = std::move(parsed.head);
    RssItems = std::move(parsed.items);
    if (parsed.progressTotal)
        ProgressTotal = *parsed.progressTotal;
    ProgressBar->SetPosition(0);
    XMLDoc.reset();
    if (parsed.outcome.Ok)
        PostWorkMessage(this, WorkMessage::FeedList);
    else
        FailFeedChain(parsed.outcome);
}

void TMainForm::FeedListFill() {
    if (!RssItems)
        return;
    const TOutcome listed = AddHeadlineRows(*FeedList, RssItems);
    EndFeedChain();
    ShowFailure(this, listed);
}

void TMainForm::FeedListSelectionChanged() {
    const bool selected = !FeedList->selectedItems().isEmpty();
    ShowItemBt->setEnabled(selected);
    if (!selected)
        FeedList->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
}

void TMainForm::ShowItemBtClick() {
    if (Values.VersionClosed)
        return;
    const QList<QTreeWidgetItem*> selected = FeedList->selectedItems();
    if (selected.isEmpty() || !RssItems)
        return;
    const auto* row = dynamic_cast<const HeadlineItem*>(selected.first());
    if (row == nullptr || !row->Record() || *row->Record() >= RssItems->size())
        return;
    const TRssItem& item = (*RssItems)[*row->Record()];
    if (!item.Description.empty())
        ShowRssItem(*OpenDescripForm(), item, RssHead.Language, RssHead.Link);
    else
        ShowFailure(this, OpenWebAddress(std::string(item.Link)));
}

void TMainForm::OrbisBtClick() { OpenWebAddress(NewsUrl()); }

TOutcome TMainForm::OpenWebAddress(const std::string& address) {
    return OpenAddressOutcome(OpenAddress(address, Values.WebPageProgram), address);
}

TDescripForm* TMainForm::OpenDescripForm() {
    TDescripForm* form = quillfox::OpenDescripForm(DescripForm, *settings_, this);
    connect(form, &TDescripForm::ClosedAt, this, &TMainForm::DescripFormClosed, Qt::UniqueConnection);
    connect(form, &TDescripForm::OpenAddressRequested, this, &TMainForm::OpenWebAddress,
            Qt::UniqueConnection);
    return form;
}

void TMainForm::DescripFormClosed(const QRect& bounds) {
    settings_->Change([&bounds](TSettings& settings) {
        settings.WindowPositions.DescrX = bounds.x();
        settings.WindowPositions.DescrY = bounds.y();
        settings.WindowPositions.DescrW = bounds.width();
        settings.WindowPositions.DescrH = bounds.height();
    });
}

void TMainForm::ShowAbout() { ShowAboutPage(*OpenDescripForm()); }

} // namespace quillfox
