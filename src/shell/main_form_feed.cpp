// The feed chain in the main window: from the topic choice to the listed headlines, one work
// message a stage, and the Show action on a headline. The repair and the parse run on a thread
// of their own (FeedReader) and hand their results back to the window's thread, which posts
// the next stage's message as before; while a feed is read, another topic may be chosen, and
// the reading it replaces never reaches the list.

#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/window_system.h"
#include "config/open_address.h"
#include "controls/progress_cyl.h"
#include "feed/feed_url.h"
#include "feed/http_cli.h"
#include "feed/http_results.h"
#include "rss/rss_reader.h"
#include "rss/xml_document.h"
#include "shell/feed_reader.h"
#include "shell/headline_item.h"
#include "shell/headline_news.h"
#include "shell/main_form.h"
#include "shell/work_messages.h"
#include "viewer/descrip_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace quillfox {

namespace {

// Runs a reading stage away from the window's thread: its result goes to `deliver` on the
// window's thread; a reading that was stopped delivers nothing, and one that failed otherwise
// (memory ran out, for one) delivers what `failed` makes of the error's text.
template <typename Result>
FeedReader::Delivery ReadStage(const std::function<Result()>& read,
                               const std::function<Result(const char* error)>& failed,
                               std::function<void(Result&&)> deliver) {
    auto result = std::make_shared<Result>();
    try {
        *result = read();
    } catch (const FeedReadingStopped&) {
        return {};
    } catch (const std::exception& error) {
        *result = failed(error.what());
    }
    return [result, deliver = std::move(deliver)] { deliver(std::move(*result)); };
}

// The parse stage's result with the headlines' captions.
struct ParsedFeed {
    ParseResult parsed;
    std::optional<HeadlineList> headlines;
};

} // namespace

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
    // A background refresh's failure shows in the list's mark and the tray, in no box.
    if (!news_->ChainFailed(failure))
        ShowFailure(this, failure);
}

void TMainForm::EndFeedChain() {
    TopicCombo->setEnabled(true);
    RefreshBt->setEnabled(true);
    ProgressBar->SetPosition(0);
    ShowWaitText(QString());
    EndCancelableRequest();
}

void TMainForm::FeedDownload(qintptr topicIndex) {
    if (topicIndex == -1)
        return;
    // A feed still being read is given up: this topic replaces it; so is a background refresh.
    feedReader_->Abandon();
    if (Downloading)
        httpCli_->Abort();
    XMLDoc.reset();
    headlines_.reset();
    freshRecords_.reset();
    BeginCancelableRequest();
    FeedList->clear();
    ShowWaitText(tr("downloading..."));
    FreeRssItems(RssItems);
    TopicCombo->setEnabled(false);
    RefreshBt->setEnabled(false);
    const TListKey key{Settings().SelCountry, static_cast<int>(topicIndex), ToUtf8(SearchEdit->text())};
    news_->ChainStarted(key, false);
    // The last list of the topic is shown until the download replaces it.
    ShowStoredList(key);
    StartFeedRequest(key);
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
    auto body = std::make_shared<std::optional<std::string>>();
    if (bodyReceived_)
        *body = httpCli_->TakeBody();
    bodyReceived_ = false;
    // Nothing waits on the server any more: while the feed is read another topic may be chosen.
    TopicCombo->setEnabled(true);
    RefreshBt->setEnabled(true);
    feedReader_->Start([this, body](std::stop_token stop) {
        return ReadStage<LoadResult>(
            [&] {
                LoadResult loaded =
                    LoadFeed(*body ? std::optional<std::string_view>(**body) : std::nullopt, {}, stop);
                body->reset();
                return loaded;
            },
            [](const char* error) {
                LoadResult failed;
                failed.outcome = TOutcome::Failure(error, MessageKind::Error);
                return failed;
            },
            [this](LoadResult&& loaded) { FeedLoaded(std::move(loaded)); });
    });
}

void TMainForm::FeedLoaded(LoadResult&& loaded) {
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
    const std::shared_ptr<LoadResult> loaded(std::move(XMLDoc));
    feedReader_->Start([this, loaded](std::stop_token stop) {
        return ReadStage<ParsedFeed>(
            [&] {
                ParsedFeed feed{ParseFeed(*loaded, stop), std::nullopt};
                if (feed.parsed.outcome.Ok)
                    feed.headlines = ListHeadlines(feed.parsed.items);
                // The document goes only after the captions are made (see ReadFeed), and here
                // rather than on the window's thread.
                loaded->document.reset();
                return feed;
            },
            [](const char* error) {
                ParsedFeed failed;
                failed.parsed.outcome = TOutcome::Failure(error, MessageKind::Error);
                return failed;
            },
            [this](ParsedFeed&& feed) { FeedParsed(std::move(feed.parsed), std::move(feed.headlines)); });
    });
}

void TMainForm::FeedParsed(ParseResult&& parsed, std::optional<HeadlineList>&& headlines) {
    // Rows shown (a stored list, or the list a refresh replaces) keep their records until the
    // fresh rows replace them, and for good when the fresh list fails.
    const bool rowsShown = FeedList->topLevelItemCount() > 0;
    if (!rowsShown) {
        RssHead = std::move(parsed.head);
        RssItems = std::move(parsed.items);
    }
    if (parsed.progressTotal)
        ProgressTotal = *parsed.progressTotal;
    ProgressBar->SetPosition(0);
    if (!parsed.outcome.Ok) {
        FailFeedChain(parsed.outcome);
        return;
    }
    if (rowsShown)
        freshRecords_.emplace(std::move(parsed.head), std::move(parsed.items));
    headlines_ = std::move(headlines);
    PostWorkMessage(this, WorkMessage::FeedList);
}

void TMainForm::FeedListFill() {
    const ListView view = TakeListView();
    if (!RssItems || !headlines_)
        return;
    const TOutcome listed = AddHeadlineRows(*FeedList, *headlines_);
    headlines_.reset();
    ListDownloaded(view);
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
    MarkSelectedRead();
    if (!item.Description.empty()) {
        if (TDescripWindow* window = OpenDescripForm())
            window->ShowItem(item, RssHead.Language, RssHead.Link);
    } else
        OpenWebAddress(std::string(item.Link));
}

void TMainForm::OrbisBtClick() { OpenWebAddress(NewsUrl()); }

void TMainForm::OpenWebAddress(const std::string& address) {
    if (!Values.WebPageProgram)
        Values.WebPageProgram = LookupOpenCommand();
    std::string fault;
    const TOpenOutcome opened = OpenAddress(address, *Values.WebPageProgram, &fault);
    ShowFailure(this, OpenAddressOutcome(opened, address, fault));
}

TDescripWindow* TMainForm::OpenDescripForm() {
    std::string fault;
    TDescripWindow* window = OpenDescripWindow(DescripForm, *settings_, this, fault);
    if (window == nullptr) {
        MessageBoxes().Show(this, MessageKind::Error,
                            tr("The description window cannot be opened: %1").arg(ToQString(fault)));
        return nullptr;
    }
    connect(window, &TDescripWindow::ClosedAt, this, &TMainForm::DescripFormClosed, Qt::UniqueConnection);
    connect(window, &TDescripWindow::OpenAddressRequested, this, &TMainForm::OpenWebAddress,
            Qt::UniqueConnection);
    return window;
}

void TMainForm::DescripFormClosed(const QRect& bounds) {
    settings_->Change([&bounds](TSettings& settings) {
        settings.WindowPositions.KeepDescr({bounds.x(), bounds.y(), bounds.width(), bounds.height()},
                                           !ProgramPlacesWindows());
    });
}

void TMainForm::ShowAbout() {
    if (TDescripWindow* window = OpenDescripForm())
        window->ShowAbout();
}

} // namespace quillfox
