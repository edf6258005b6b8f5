#include "news/headline_notifier.h"

#include "common/install_facts.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "news/new_headlines_text.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace quillfox {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The action a server invokes when the notification itself is clicked.
const QString kDefaultAction = QStringLiteral("default");
// Let the server choose how long the notification shows.
constexpr qint32 kServerTimeout = -1;

} // namespace

HeadlineNotifier::HeadlineNotifier(QObject* parent)
    : HeadlineNotifier(QDBusConnection::sessionBus(), parent) {}

HeadlineNotifier::HeadlineNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    // From any sender (no service name, which Qt would resolve with a call that waits): the
    // slots check the sender against the server that answered.
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(NotificationActionInvoked(uint, QString)));
    bus_.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
}

void HeadlineNotifier::Announce(const TNewHeadlines& news) {
    if (news.Titles.empty())
        return;
    waiting_ = news;
    if (!sending_)
        SendNext();
}

void HeadlineNotifier::SendNext() {
    if (!waiting_)
        return;
    sending_ = std::move(waiting_);
    waiting_.reset();
    if (!Call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
              &HeadlineNotifier::CapabilitiesAnswered))
        sending_.reset(); // no bus: nothing waits, and nothing will show
}

bool HeadlineNotifier::Call(const QDBusMessage& call,
                            void (HeadlineNotifier::*answered)(QDBusPendingCallWatcher*)) {
    const QDBusPendingCall pending = bus_.asyncCall(call);
    // Only a call that could not be sent is over at once (without a connection Qt gives one
    // that never reports its end).
    if (pending.isFinished())
        return false;
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, answered);
    return true;
}

void HeadlineNotifier::CapabilitiesAnswered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<QStringList> capabilities = *watcher;
    if (capabilities.isError()) { // no server: this announcement goes unseen
        sending_.reset();
        SendNext();
        return;
    }
    const bool markup = capabilities.value().contains(QStringLiteral("body-markup"));
    const TNewHeadlinesText text = NewHeadlinesText(sending_->Place, sending_->Titles);
    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QString program = QString::fromLatin1(kDesktopId);
    const QVariantMap hints = {{QStringLiteral("desktop-entry"), program}};
    notify << ToQString(ProgramCaption()) << shownId_ << program << ToQString(text.Summary)
           << ToQString(NoticeBody(text.Body, markup)) << QStringList{kDefaultAction, QStringLiteral("Show")}
           << hints << kServerTimeout;
    if (!Call(notify, &HeadlineNotifier::NotifyAnswered)) {
        sending_.reset();
        SendNext();
    }
}

void HeadlineNotifier::NotifyAnswered(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    const QDBusPendingReply<uint> id = *watcher;
    if (!id.isError()) {
        server_ = id.reply().service();
        shownId_ = id.value();
        shownList_ = sending_->List;
    }
    sending_.reset();
    SendNext();
}

bool HeadlineNotifier::IsAboutShown(uint id) const {
    return shownId_ != 0 && id == shownId_ && calledFromDBus() && message().service() == server_;
}

void HeadlineNotifier::NotificationActionInvoked(uint id, const QString& action) {
    if (IsAboutShown(id) && action == kDefaultAction)
        Q_EMIT Activated(shownList_);
}

void HeadlineNotifier::NotificationClosed(uint id, uint /*reason*/) {
    if (IsAboutShown(id))
        shownId_ = 0;
}

} // namespace quillfox
