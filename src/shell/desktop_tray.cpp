/*
 * Puts the program into whichever tray the desktop offers: a StatusNotifierItem when the D-Bus
 * watcher reports a host, otherwise an XEmbed icon when some client owns the X11 tray selection.
 * Watcher changes, host signals and selection changes refresh the stored state and then call
 * Update, which picks the tray, applies the shown wish and reports a change of availability.
 * Clicks and menu choices from either kind end in the same two signals, ShowRequested and
 * ExitRequested.
 */
#include "shell/desktop_tray.h"

#include "common/install_facts.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/x11_support.h"
#include "resources/program_pictures.h"
#include "shell/status_notifier_item.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace quillfox {

namespace {

constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
// How long the start may wait for the watcher to say whether a tray host runs.
constexpr int kWatcherAnswerMs = 1000;

// The item gets these ids with its labels and hands the chosen one back in MenuEntryChosen.
enum MenuEntryId { kShowEntry = 1, kExitEntry = 2 };

// The screen of the display the program runs on (DISPLAY's ".n"), whose tray it uses.
int ScreenNumber() {
    // A null name makes xcb read DISPLAY: ":1.2" gives screen 2, ":0" gives screen 0, and text
    // that does not parse falls back to 0.
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    const bool parsed = xcb_parse_display(nullptr, &host, &display, &screen) != 0;
    // xcb allocates the host name for the caller to free; freeing null does nothing.
    std::free(host);
    return parsed ? screen : 0;
}

} // namespace

// Follows the owner of the X11 tray selection (_NET_SYSTEM_TRAY_S<screen>) through the XFixes
// extension's selection events, which the X server sends whenever a tray takes the selection or
// goes away. Without X11 there is never an owner.
class TraySelectionWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // Each early return leaves selection_ and owner_ at none, so OwnerPresent answers false and no
    // filter is installed.
    TraySelectionWatch() {
        connection_ = X11Connection();
        if (connection_ == nullptr)
            return;
        const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
        if (xfixes == nullptr || !xfixes->present)
            return;
        const int screenNumber = ScreenNumber();
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // With two screens and screen number 1, rem goes from 2 to 1 and the iterator stands on
        // the second; a number past the last screen runs it down to 0.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return;
        firstEvent_ = xfixes->first_event;
        selection_ = X11Atom(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        // XFixes expects a client to negotiate the version before its other requests. The reply
        // itself is not needed, only freed.
        std::free(xcb_xfixes_query_version_reply(
            connection_,
            xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Subscribes before asking for the present owner: the other way round, a tray starting
        // between the two requests would go unnoticed. The three masks cover a new owner, a
        // destroyed owner window and an owner whose connection closed, as after a crash.
        xcb_xfixes_select_selection_input(connection_, screens.data->root, selection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_),
                                          nullptr),
            &std::free);
        // A failed request gives a null reply and counts as no tray.
        owner_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    }
    ~TraySelectionWatch() override {
        // The application object may already be gone when this runs during shutdown.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    TraySelectionWatch(const TraySelectionWatch&) = delete;
    TraySelectionWatch& operator=(const TraySelectionWatch&) = delete;

    bool OwnerPresent() const { return owner_ != XCB_WINDOW_NONE; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override {
        // The event type is tested before the cast, since it tells what `message` points to.
        if (eventType != "xcb_generic_event_t" || selection_ == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events another client sent with SendEvent; masking it leaves the type,
        // which the extension counts from its own first event.
        if ((event->response_type & 0x7F) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        // Other code on the same connection may watch other selections, whose notices arrive here
        // too.
        if (notify->selection != selection_)
            return false;
        owner_ = notify->owner;
        // Outside the platform's event handling, which this filter runs inside.
        QMetaObject::invokeMethod(this, &TraySelectionWatch::OwnerChanged, Qt::QueuedConnection);
        return false;
    }

Q_SIGNALS:
    void OwnerChanged();

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t firstEvent_ = 0;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
};

DesktopTray::DesktopTray(QWidget* owner) : QObject(owner) {
    setObjectName("DesktopTray");
    const QString caption = ToQString(ProgramCaption());
    toolTip_ = caption + tr(", click to open...");
    const QString& toolTip = toolTip_;
    const QString showLabel = tr("Show %1").arg(caption);
    const QString exitLabel = tr("Exit");

    // Serves the XEmbed icon only; the item gets the same labels as id and text pairs below.
    menu_ = new QMenu(owner);
    menu_->setObjectName("TrayMenu");
    connect(menu_->addAction(showLabel), &QAction::triggered, this, [this] { Q_EMIT ShowRequested({}); });
    connect(menu_->addAction(exitLabel), &QAction::triggered, this, &DesktopTray::ExitRequested);
    // One icon for both kinds of tray, its pictures read once.
    const QIcon icon = ThemedTrayIcon();
    xembedIcon_ = new QSystemTrayIcon(icon, owner);
    xembedIcon_->setObjectName("TrayIcon");
    xembedIcon_->setToolTip(toolTip);
    xembedIcon_->setContextMenu(menu_);
    connect(xembedIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; the context menu opens through setContextMenu.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT ShowRequested({});
    });

    QDBusConnection bus = QDBusConnection::sessionBus();
    item_ = new StatusNotifierItem(
        bus, {QCoreApplication::applicationName(), caption, QString::fromLatin1(kDesktopId), icon, toolTip},
        {{kShowEntry, showLabel}, {kExitEntry, exitLabel}}, this);
    // The item's own argument is passed on, whereas the other routes to ShowRequested have none
    // and send an empty one.
    connect(item_, &StatusNotifierItem::Activated, this, &DesktopTray::ShowRequested);
    connect(item_, &StatusNotifierItem::MenuEntryChosen, this, [this](int id) {
        if (id == kShowEntry)
            Q_EMIT ShowRequested({});
        else if (id == kExitEntry)
            Q_EMIT ExitRequested();
    });
    if (bus.isConnected()) {
        auto* watcher =
            new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString&, const QString&, const QString& newOwner) {
                    // An empty new owner means that the watcher left the bus.
                    watcherPresent_ = !newOwner.isEmpty();
                    // A new watcher knows nothing of the item: it registers anew.
                    item_->Unregister();
                    ReadStatusNotifierHost();
                    Update();
                });
        // Hosts can come and go while the watcher keeps its owner, so these signals are needed
        // besides the service watcher.
        for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
            bus.connect(kWatcherService, kWatcherPath, kWatcherService, signal, this, SLOT(HostChanged()));
        // The service watcher reports later changes only, so the present state is asked for once
        // here.
        watcherPresent_ = bus.interface() != nullptr && bus.interface()->isServiceRegistered(kWatcherService);
        ReadStatusNotifierHost();
    }

    // Must exist before the first Update, which dereferences it.
    selection_ = std::make_unique<TraySelectionWatch>();
    connect(selection_.get(), &TraySelectionWatch::OwnerChanged, this, [this] {
        // The icon docks anew in the tray that took the selection.
        xembedIcon_->hide();
        // Shows the icon again only if an owner is present and no StatusNotifier host takes
        // precedence.
        Update();
    });
    // Nobody outside can be connected yet, so the creator has to ask Available() for the initial
    // state instead of waiting for AvailabilityChanged.
    Update();
}

// Defined here, where TraySelectionWatch is a complete type, as the unique_ptr needs to delete it.
DesktopTray::~DesktopTray() = default;

void DesktopTray::HostChanged() {
    // Asks again instead of judging by the signal: when one host unregisters, another may remain.
    ReadStatusNotifierHost();
    Update();
}

void DesktopTray::ReadStatusNotifierHost() {
    // Cleared first, so a missing watcher leaves no stale answer behind.
    hostPresent_ = false;
    if (!watcherPresent_)
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    // QDBus::Block waits without running the event loop. An error or no answer within the time
    // limit makes the reply invalid, which counts as no host.
    const QDBusReply<QDBusVariant> reply =
        QDBusConnection::sessionBus().call(get, QDBus::Block, kWatcherAnswerMs);
    hostPresent_ = reply.isValid() && reply.value().variant().toBool();
}

bool DesktopTray::StatusNotifierHostPresent() const { return watcherPresent_ && hostPresent_; }

bool DesktopTray::Available() const { return available_; }

void DesktopTray::SetStatus(const QString& status) {
    // The status goes on a second line below the fixed text; an empty one brings back the fixed
    // text alone.
    const QString toolTip = status.isEmpty() ? toolTip_ : toolTip_ + QLatin1Char('\n') + status;
    xembedIcon_->setToolTip(toolTip);
    item_->SetToolTip(toolTip);
}

QString DesktopTray::ToolTip() const { return xembedIcon_->toolTip(); }

void DesktopTray::SetShown(bool shown) {
    // The wish is remembered even without a tray, so the icon appears once an Update finds one.
    shown_ = shown;
    Update();
}

QRect DesktopTray::IconGeometry() const {
    // Where a StatusNotifier host draws the item is not known here, so that case gives an empty
    // rectangle.
    return xembedIcon_->isVisible() ? xembedIcon_->geometry() : QRect();
}

void DesktopTray::Update() {
    const bool statusNotifier = StatusNotifierHostPresent();
    // The StatusNotifier host wins when both trays exist, so the program does not show two icons.
    const bool xembed = !statusNotifier && selection_->OwnerPresent();
    if (shown_ && statusNotifier)
        (void)item_->Register();
    else
        item_->Unregister();
    if (shown_ && xembed)
        xembedIcon_->show();
    else
        xembedIcon_->hide();
    // Independent of shown_: a tray counts as available while the icon is hidden.
    const bool available = statusNotifier || xembed;
    if (available != available_) {
        // Stored before the signal, so a listener that calls Available() gets the new answer.
        available_ = available;
        Q_EMIT AvailabilityChanged();
    }
}

} // namespace quillfox

#include "desktop_tray.moc"
