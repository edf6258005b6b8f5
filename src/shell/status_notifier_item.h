#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace quillfox {

// The types of the StatusNotifierItem and com.canonical.dbusmenu interfaces, as the bus writes them.
struct SniPixmap { // (iiay): width, height, ARGB32 pixels in network byte order
    int width = 0;
    int height = 0;
    QByteArray argb;
};
struct SniToolTip { // (sa(iiay)ss): icon name, icon pixmaps, title, text
    QString iconName;
    QList<SniPixmap> pixmaps;
    QString title;
    QString text;
};
struct DBusMenuLayout { // (ia{sv}av): an entry with its properties and its children's layouts
    int id = 0;
    QVariantMap properties;
    QList<QDBusVariant> children;
};
struct DBusMenuProperties { // (ia{sv})
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuEvent { // (isvu): entry, event ("clicked", ...), data, time
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

// The program's item in a StatusNotifierItem tray (KDE Plasma, GNOME with an extension, most
// Wayland desktops): an object on the session bus that the desktop's StatusNotifierWatcher lists
// and the tray shows. It carries the program's name as its title, the installed icon's name
// with its pictures as a fallback, a tool tip, and a menu (com.canonical.dbusmenu) of plain
// entries that the tray shows on a right click.
class StatusNotifierItem : public QObject {
    Q_OBJECT

public:
    struct Look {
        QString id;       // the program's id ("quillfox")
        QString title;    // the program's name, as people know it
        QString iconName; // the icon theme's name of the installed icon
        QIcon icon;       // the same picture, for a tray without that icon
        QString toolTip;
    };
    struct MenuEntry {
        int id = 0; // above 0
        QString label;
    };

    StatusNotifierItem(QDBusConnection bus, Look look, QList<MenuEntry> menu, QObject* parent = nullptr);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Puts the item on the bus under a name of its own and asks the watcher to list it; false
    // when the bus or the watcher refuses. Taking it off the bus removes it from the tray.
    bool Register();
    void Unregister();
    bool Registered() const { return registered_; }
    // The item's bus name, as the watcher lists it.
    QString ServiceName() const { return serviceName_; }

    const Look& Appearance() const { return look_; }
    // Changes the tool tip; the tray hears of it (NewToolTip) while the item is registered.
    void SetToolTip(const QString& toolTip);
    const QList<MenuEntry>& Menu() const { return menu_; }

Q_SIGNALS:
    // The user clicked the item. A tray on Wayland hands over an activation token first, with
    // which the program may bring its window to the front; empty when it gave none.
    void Activated(const QByteArray& activationToken);
    // The user chose a menu entry.
    void MenuEntryChosen(int id);

private:
    friend class ItemAdaptor;
    friend class MenuAdaptor;

    QDBusConnection bus_;
    Look look_;
    QList<MenuEntry> menu_;
    QString serviceName_;
    bool registered_ = false;
    QObject* itemObject_ = nullptr; // /StatusNotifierItem, with its adaptor
    QObject* menuObject_ = nullptr; // /MenuBar, with its adaptor
    QByteArray activationToken_;    // handed over by the tray for the next activation
};

} // namespace quillfox

Q_DECLARE_METATYPE(quillfox::SniPixmap)
Q_DECLARE_METATYPE(quillfox::SniToolTip)
Q_DECLARE_METATYPE(quillfox::DBusMenuLayout)
Q_DECLARE_METATYPE(quillfox::DBusMenuProperties)
Q_DECLARE_METATYPE(quillfox::DBusMenuEvent)
