/*
 * Puts a tray icon with a menu on D-Bus, using the StatusNotifierItem and dbusmenu protocols.
 * StatusNotifierItem owns two plain objects, one for each bus path, and an adaptor on each answers
 * the tray's calls from the look and menu entries kept in the item. Register exports both objects,
 * claims a service name and announces it to the watcher; from then on the tray reads properties
 * and sends clicks. Clicks come back to the program as the item's signals, delivered through the
 * event loop after the D-Bus call has returned. The bus types have to be registered before any of
 * this, which the constructor does.
 */
#include "shell/status_notifier_item.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QtEndian>

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace quillfox {

// The order of the fields is the wire format, (iiay) in the protocol: width, height, pixel bytes.
// The reading operator must follow the same order.
QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}
// On the wire this is (sa(iiay)ss), so the pixmap list relies on the SniPixmap operators above.
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}
// On the wire this is (ia{sv}av). The children travel as variants, because a D-Bus signature
// cannot describe a type that contains itself.
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuLayout& layout) {
    out.beginStructure();
    out << layout.id << layout.properties << layout.children;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuLayout& layout) {
    in.beginStructure();
    in >> layout.id >> layout.properties >> layout.children;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuProperties& entry) {
    out.beginStructure();
    out << entry.id << entry.properties;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuProperties& entry) {
    in.beginStructure();
    in >> entry.id >> entry.properties;
    in.endStructure();
    return in;
}
// On the wire this is (isvu): entry id, event name, data and time.
QDBusArgument& operator<<(QDBusArgument& out, const DBusMenuEvent& event) {
    out.beginStructure();
    out << event.id << event.eventId << event.data << event.timestamp;
    out.endStructure();
    return out;
}
const QDBusArgument& operator>>(const QDBusArgument& in, DBusMenuEvent& event) {
    in.beginStructure();
    in >> event.id >> event.eventId >> event.data >> event.timestamp;
    in.endStructure();
    return in;
}

namespace {

// Serves both as the service name and as the interface name in the registration call.
constexpr char kWatcherService[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";
// The tray learns this path from the item's Menu property, so the export and the property must use
// the same constant.
constexpr char kMenuPath[] = "/MenuBar";
// The sizes trays draw their icons at.
constexpr int kPixmapSizes[] = {16, 22, 24, 32, 48, 64};

// The static initialiser runs once however many items are made. Lists need a registration of their
// own besides their element type, or QtDBus cannot marshal a property or argument that holds them.
void RegisterBusTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<QList<SniPixmap>>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<DBusMenuLayout>();
        qDBusRegisterMetaType<DBusMenuProperties>();
        qDBusRegisterMetaType<QList<DBusMenuProperties>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    (void)registered;
}

// Renders the icon once for each size. A null icon gives null images, which are skipped, so the
// list may be empty.
QList<SniPixmap> Pixmaps(const QIcon& icon) {
    QList<SniPixmap> pixmaps;
    for (const int size : kPixmapSizes) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // Uses the size of the image rather than the one asked for, since QIcon does not scale a
        // small icon up. A 22 by 22 image takes 22 * 22 * 4 = 1936 bytes.
        SniPixmap pixmap{image.width(), image.height(), {}};
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<quint32*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            // Format_ARGB32 keeps each pixel as a number in host byte order, while the protocol
            // wants the bytes A, R, G, B. The pixel 0xFF102030 must go out as FF 10 20 30,
            // whatever the machine's byte order.
            const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

} // namespace

// org.kde.StatusNotifierItem on /StatusNotifierItem.
class ItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ Empty)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QString IconName READ IconName)
    Q_PROPERTY(QList<quillfox::SniPixmap> IconPixmap READ IconPixmap)
    Q_PROPERTY(QString OverlayIconName READ Empty)
    Q_PROPERTY(QList<quillfox::SniPixmap> OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ Empty)
    Q_PROPERTY(QList<quillfox::SniPixmap> AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ Empty)
    Q_PROPERTY(quillfox::SniToolTip ToolTip READ ToolTip)

public:
    // The pixmaps are made here once and served from this copy, so a later change to look_.icon
    // would not reach the tray. The other look values are read from the item at each request.
    ItemAdaptor(QObject* object, StatusNotifierItem& item)
        : QDBusAbstractAdaptor(object), item_(item), pixmaps_(Pixmaps(item.look_.icon)) {}

    QString Category() const { return QStringLiteral("ApplicationStatus"); }
    QString Id() const { return item_.look_.id; }
    QString Title() const { return item_.look_.title; }
    QString Status() const { return QStringLiteral("Active"); }
    int WindowId() const { return 0; }
    QString Empty() const { return {}; }
    QDBusObjectPath Menu() const { return QDBusObjectPath(kMenuPath); }
    // False tells the tray that a plain click is an Activate call and not a wish to open the menu.
    bool ItemIsMenu() const { return false; }
    // Trays prefer a themed icon name where they can find it; the pixmaps serve those that cannot.
    QString IconName() const { return item_.look_.iconName; }
    QList<SniPixmap> IconPixmap() const { return pixmaps_; }
    QList<SniPixmap> NoPixmaps() const { return {}; }
    // The tip's text goes into the title field, and the longer description stays empty.
    SniToolTip ToolTip() const { return {item_.look_.iconName, {}, item_.look_.toolTip, {}}; }

public Q_SLOTS:
    // The token is taken when the queued call runs and cleared at once, so it serves a single
    // activation: of two quick clicks after one token, the second signal carries an empty one.
    // With the item as context, Qt drops the queued call if the item is destroyed first.
    void Activate(int /*x*/, int /*y*/) {
        // The call's answer goes out first: what the signal starts may take long.
        QMetaObject::invokeMethod(
            &item_, [this] { Q_EMIT item_.Activated(std::exchange(item_.activationToken_, {})); },
            Qt::QueuedConnection);
    }
    void SecondaryActivate(int x, int y) { Activate(x, y); }
    // Trays that leave the menu to the item ask for it here; the menu is on the bus for them.
    void ContextMenu(int /*x*/, int /*y*/) {}
    void Scroll(int /*delta*/, const QString& /*orientation*/) {}
    // The tray sends this ahead of Activate. The token waits in the item, and a newer one replaces
    // it.
    void ProvideXdgActivationToken(const QString& token) { item_.activationToken_ = token.toUtf8(); }

private:
    StatusNotifierItem& item_;
    QList<SniPixmap> pixmaps_;
};

// com.canonical.dbusmenu on /MenuBar: a root (id 0) with the item's entries as its children.
class MenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    MenuAdaptor(QObject* object, StatusNotifierItem& item) : QDBusAbstractAdaptor(object), item_(item) {}

    uint Version() const { return 3; }
    QString TextDirection() const { return QStringLiteral("ltr"); }
    QString Status() const { return QStringLiteral("normal"); }
    QStringList IconThemePath() const { return {}; }

public Q_SLOTS:
    // QtDBus sends the return value first and the non-const reference after it, which gives the
    // protocol's order of revision, then layout. The menu is one level deep, so a depth of 0
    // leaves out the children and any other depth, -1 included, gives them all. An entry asked for
    // as parent has no children.
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   quillfox::DBusMenuLayout& layout) {
        layout = {parentId, Properties(parentId, propertyNames), {}};
        if (parentId == 0 && recursionDepth != 0) {
            for (const StatusNotifierItem::MenuEntry& entry : item_.menu_)
                layout.children.append(QDBusVariant(
                    QVariant::fromValue(DBusMenuLayout{entry.id, Properties(entry.id, propertyNames), {}})));
        }
        // The revision can stay constant because nothing here changes the entries after
        // construction.
        return kRevision;
    }
    QList<quillfox::DBusMenuProperties> GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
        QList<DBusMenuProperties> result;
        // Unknown ids are left out of the answer rather than reported.
        for (const int id : ids) {
            if (Known(id))
                result.append({id, Properties(id, propertyNames)});
        }
        return result;
    }
    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(Properties(id, {name}).value(name));
    }
    // Trays also report hovering, opening and closing; only a click on an entry of the menu, not
    // on its root, becomes a signal.
    void Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/) {
        if (eventId != QLatin1String("clicked") || id == 0 || !Known(id))
            return;
        // The call's answer goes out first: the entry may end the program.
        QMetaObject::invokeMethod(
            &item_, [this, id] { Q_EMIT item_.MenuEntryChosen(id); }, Qt::QueuedConnection);
    }
    // Runs each event through Event in the order given, so the same filter applies, and returns
    // the ids that match no entry.
    QList<int> EventGroup(const QList<quillfox::DBusMenuEvent>& events) {
        QList<int> unknown;
        for (const DBusMenuEvent& event : events) {
            if (Known(event.id))
                Event(event.id, event.eventId, event.data, event.timestamp);
            else
                unknown.append(event.id);
        }
        return unknown;
    }
    // False means that the layout the tray already has is still good and need not be fetched
    // again.
    bool AboutToShow(int /*id*/) { return false; }
    // The returned list names menus that need a new layout, so it is empty; unknown ids go into
    // idErrors.
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        for (const int id : ids) {
            if (!Known(id))
                idErrors.append(id);
        }
        return {};
    }

private:
    static constexpr uint kRevision = 1;

    // Id 0 is the root, so the entries need ids of their own other than 0. An entry with id 0
    // would be taken for the root and its clicks dropped.
    bool Known(int id) const {
        return id == 0 || std::any_of(item_.menu_.begin(), item_.menu_.end(),
                                      [id](const StatusNotifierItem::MenuEntry& e) { return e.id == id; });
    }
    // The entry's properties, only those named when names are given.
    QVariantMap Properties(int id, const QStringList& names) const {
        // An unknown id leaves this map empty. The root gets only the mark that it has a submenu.
        QVariantMap all;
        if (id == 0) {
            all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        } else {
            for (const StatusNotifierItem::MenuEntry& entry : item_.menu_) {
                if (entry.id == id) {
                    all.insert(QStringLiteral("label"), entry.label);
                    all.insert(QStringLiteral("enabled"), true);
                    all.insert(QStringLiteral("visible"), true);
                }
            }
        }
        // Names the entry does not have are left out: asking an entry for "label" and "icon-name"
        // gives the label alone.
        if (names.isEmpty())
            return all;
        QVariantMap asked;
        for (const QString& name : names) {
            if (all.contains(name))
                asked.insert(name, all.value(name));
        }
        return asked;
    }

    StatusNotifierItem& item_;
};

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, Look look, QList<MenuEntry> menu, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), look_(std::move(look)), menu_(std::move(menu)) {
    RegisterBusTypes();
    // One object for each path, since ExportAdaptors publishes every adaptor attached to an
    // object; a shared object would show both interfaces on both paths. The objects are children
    // of this item and the adaptors children of the objects, so they are deleted along with it.
    itemObject_ = new QObject(this);
    new ItemAdaptor(itemObject_, *this);
    menuObject_ = new QObject(this);
    new MenuAdaptor(menuObject_, *this);
}

// Takes the item off the bus while look_ and menu_, which the adaptors read, still exist; the
// QObject base deletes the adaptors only after that.
StatusNotifierItem::~StatusNotifierItem() { Unregister(); }

// True means that the item is on the bus, not that a tray has accepted it: an error answer from
// the watcher undoes the registration later. Calling it again while registered changes nothing.
bool StatusNotifierItem::Register() {
    if (registered_)
        return true;
    if (!bus_.isConnected())
        return false;
    // Numbers the names within this process, so process 4242 uses
    // org.kde.StatusNotifierItem-4242-1 first and a later attempt gets -2.
    static int instances = 0;
    serviceName_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++instances);
    // The objects go up before the name, so whoever sees the name finds them answering. The chain
    // stops at the first failure, and Unregister then clears whatever had succeeded.
    registered_ = bus_.registerObject(kItemPath, itemObject_, QDBusConnection::ExportAdaptors) &&
                  bus_.registerObject(kMenuPath, menuObject_, QDBusConnection::ExportAdaptors) &&
                  bus_.registerService(serviceName_);
    if (!registered_) {
        Unregister();
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName_;
    // Not waited for: a watcher that does not answer must not stop the program.
    auto* answer = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // Remembers which registration this answer belongs to. If the item has been unregistered and
    // registered again by then, the names differ and a late error does not take the new
    // registration down.
    const QString name = serviceName_;
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer, name] {
        answer->deleteLater();
        if (answer->isError() && registered_ && serviceName_ == name)
            Unregister();
    });
    return true;
}

void StatusNotifierItem::SetToolTip(const QString& toolTip) {
    if (look_.toolTip == toolTip)
        return;
    // Stored before the signal goes out, because NewToolTip carries no text: the tray reads the
    // ToolTip property again in response. An item not on the bus just keeps the text for its next
    // registration.
    look_.toolTip = toolTip;
    if (registered_)
        bus_.send(QDBusMessage::createSignal(kItemPath, QStringLiteral("org.kde.StatusNotifierItem"),
                                             QStringLiteral("NewToolTip")));
}

// Also cleans up after a Register that failed halfway, so it does not depend on registered_. The
// name is given up before the objects, the reverse of Register, and clearing the flag lets
// Register be tried again.
void StatusNotifierItem::Unregister() {
    if (!serviceName_.isEmpty())
        bus_.unregisterService(serviceName_);
    bus_.unregisterObject(kItemPath);
    bus_.unregisterObject(kMenuPath);
    registered_ = false;
}

} // namespace quillfox

#include "status_notifier_item.moc"
