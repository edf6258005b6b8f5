// A feed request the user can stop, and topics chosen by stepping through the selector.
//
// A server that accepts the connection and never answers would hold the window in
// "downloading..." until the stall time-out. Escape gives the request up at any stage of its
// chain: the download is aborted, a reading under way is abandoned, stages already posted are
// withdrawn, and the list shows again the rows it showed when the request started. No message
// follows a cancel the user asked for.
//
// Stepping through the closed topic selector with the keyboard or the wheel would start a
// request at every step, disable the selector and take the focus away from it. A step starts
// its topic only once the user has stopped stepping, and the focus comes back to the selector
// when the request ends; every topic chosen so still makes exactly one request.

#include "shell/feed_reader.h"
#include "shell/headline_news.h"
#include "shell/main_form.h"
#include "shell/topic_selector.h"
#include "shell/work_messages.h"

#include "feed/http_cli.h"
#include "rss/rss_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace quillfox {

namespace {

// How long the selector waits after a step before it fetches the topic stepped to: long enough
// for the next press of a key held or tapped, short enough to feel like an answer to the last.
constexpr int kTopicStepPauseMs = 600;

} // namespace

struct TMainForm::ShownFeed {
    std::vector<std::unique_ptr<QTreeWidgetItem>> rows;
    int currentRow = -1;
    TRssHead head;
    quillfox::RssItems items;
};

void TMainForm::CreateRequestControls() {
    cancelKeys_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancelKeys_->setObjectName(QStringLiteral("CancelKeys"));
    cancelKeys_->setContext(Qt::WindowShortcut);
    cancelKeys_->setEnabled(false); // Escape belongs to the controls while nothing runs
    connect(cancelKeys_, &QShortcut::activated, this, [this] { CancelFeedRequest(); });
    WaitPanel->setToolTip(tr("Press Esc to stop"));
    WaitPanel->setAccessibleDescription(tr("Press Esc to stop"));

    topicStepTimer_ = new QTimer(this);
    topicStepTimer_->setObjectName(QStringLiteral("TopicStepTimer"));
    topicStepTimer_->setSingleShot(true);
    topicStepTimer_->setInterval(kTopicStepPauseMs);
    connect(topicStepTimer_, &QTimer::timeout, this, &TMainForm::TopicStepTimerTimer);
    // The selector is disabled while its request runs, and the focus moves on: where it went
    // is noted, so that it can come back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (topicFocusToReturn_ && old == TopicCombo && !TopicCombo->isEnabled())
            focusTakenFromTopics_ = now;
    });
}

void TMainForm::BeginCancelableRequest() {
    topicStepTimer_->stop();
    cancelKeys_->setEnabled(true);
    if (feedChainRunning_)
        return; // a request that replaces a running one: what was shown before that stays kept
    feedChainRunning_ = true;
    shownFeed_ = std::make_shared<ShownFeed>();
    if (QTreeWidgetItem* current = FeedList->currentItem())
        shownFeed_->currentRow = FeedList->indexOfTopLevelItem(current);
    shownFeed_->rows.reserve(static_cast<std::size_t>(FeedList->topLevelItemCount()));
    for (QTreeWidgetItem* row : FeedList->invisibleRootItem()->takeChildren())
        shownFeed_->rows.emplace_back(row);
    shownFeed_->head = std::move(RssHead);
    shownFeed_->items = std::move(RssItems);
    RssHead = {};
    RssItems.reset();
}

void TMainForm::EndCancelableRequest() {
    feedChainRunning_ = false;
    shownFeed_.reset();
    cancelKeys_->setEnabled(false);
    if (!std::exchange(topicFocusToReturn_, false))
        return;
    // Back to the selector, unless the user has put the focus somewhere else meanwhile.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus == focusTakenFromTopics_ || focus == this)
        TopicCombo->setFocus(Qt::OtherFocusReason);
    focusTakenFromTopics_.clear();
}

bool TMainForm::CancelFeedRequest() {
    if (!feedChainRunning_)
        return false;
    httpCli_->Abort(); // delivers no further event
    Downloading = false;
    bodyReceived_ = false;
    httpCli_->TakeBody();
    feedReader_->Abandon();
    // Stages posted before the cancel, and a topic chosen meanwhile, are withdrawn with it.
    for (const WorkMessage stage :
         {WorkMessage::FeedDownload, WorkMessage::FeedLoad, WorkMessage::FeedParse, WorkMessage::FeedList})
        QCoreApplication::removePostedEvents(this, EventTypeOf(stage));
    XMLDoc.reset();
    headlines_.reset();
    freshRecords_.reset();
    FeedList->clear();
    FreeRssItems(RssItems);
    news_->ChainCancelled();

    const std::shared_ptr<ShownFeed> shown = shownFeed_;
    RssHead = std::move(shown->head);
    RssItems = std::move(shown->items);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(shown->rows.size()));
    for (std::unique_ptr<QTreeWidgetItem>& row : shown->rows)
        rows.append(row.release());
    FeedList->addTopLevelItems(rows);
    if (shown->currentRow >= 0 && shown->currentRow < FeedList->topLevelItemCount())
        FeedList->setCurrentItem(FeedList->topLevelItem(shown->currentRow));
    EndFeedChain();
    return true;
}

void TMainForm::TopicComboActivated() {
    if (!topicSelector_->Stepping()) {
        topicStepTimer_->stop();
        TopicComboSelect();
        return;
    }
    topicStepTimer_->start();
}

void TMainForm::TopicStepTimerTimer() {
    if (TopicCombo->currentIndex() < 1 || !TopicCombo->isEnabled())
        return;
    if (StartTimer->isActive())
        StartTimer->stop();
    topicFocusToReturn_ = TopicCombo->hasFocus();
    PostWorkMessage(this, WorkMessage::FeedDownload, TopicCombo->currentIndex() - 1);
}

} // namespace quillfox
