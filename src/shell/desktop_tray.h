#pragma once

#include <QByteArray>
#include <QObject>
#include <QRect>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace quillfox {

class StatusNotifierItem;
class TraySelectionWatch;

// The program's icon in whichever tray the desktop has, for the whole run: a StatusNotifierItem
// where a StatusNotifierWatcher with a host runs on the session bus (KDE Plasma, GNOME with an
// extension, most Wayland desktops), else an XEmbed icon where an X11 tray owns the tray
// selection. Both are watched all the time: a tray that appears later is used from then on, and
// an icon that is to be shown moves to whichever tray there is.
//
// The icon carries a menu with two entries, one that shows the program's window and one that
// ends the program.
class DesktopTray : public QObject {
    Q_OBJECT

public:
    // `owner` is the main window; the XEmbed icon is its child named "TrayIcon".
    explicit DesktopTray(QWidget* owner);
    ~DesktopTray() override;

    // A tray is there to show the icon.
    bool Available() const;
    // Whether the icon is to be shown; it is, in whichever tray is there, as long as one is.
    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    // The icon's tool tip: the program's caption and how to open it, then `status` on a line of
    // its own when it is not empty.
    void SetStatus(const QString& status);
    QString ToolTip() const;

    // The icon's place on the screen where the tray tells it; empty otherwise.
    QRect IconGeometry() const;

Q_SIGNALS:
    // The user clicked the icon or chose the menu's entry that shows the window.
    // `activationToken` is what a Wayland tray handed over for raising the window.
    void ShowRequested(const QByteArray& activationToken);
    // The user chose the menu's entry that ends the program.
    void ExitRequested();
    // A tray appeared or went away.
    void AvailabilityChanged();

private Q_SLOTS:
    // The watcher says that a tray host came or went.
    void HostChanged();

private:
    bool StatusNotifierHostPresent() const;
    void ReadStatusNotifierHost();
    void Update();

    QSystemTrayIcon* xembedIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    StatusNotifierItem* item_ = nullptr;
    std::unique_ptr<TraySelectionWatch> selection_;
    bool watcherPresent_ = false;
    bool hostPresent_ = false;
    bool shown_ = false;
    bool available_ = false;
    QString toolTip_; // without a status
};

} // namespace quillfox
