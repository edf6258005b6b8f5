#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace quillfox {

class TrayAnimation;

// The main window: a borderless window with a painted title bar, the headline list, a bottom
// bar with the topic selector and buttons, an optional search row, and a wait panel with a
// progress bar over the middle of the list while work runs. It stages its work as posted
// work messages (work_messages.h), one handler each.
class TMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Shows the wait panel with `text` above the list, or hides it when `text` is empty.
    void ShowWaitText(const QString& text);

    // The controls, by their names, for the handlers and for tests.
    QFrame* TopPanel = nullptr;
    QLabel* TopImage = nullptr;
    QLabel* CaptionLabel = nullptr;
    QFrame* CenterPanel = nullptr;
    QTreeWidget* FeedList = nullptr;
    QFrame* BottomPanel = nullptr;
    QToolButton* DownBt = nullptr;
    QComboBox* TopicCombo = nullptr;
    QToolButton* ShowItemBt = nullptr;
    QToolButton* ConfigBt = nullptr;
    QToolButton* OrbisBt = nullptr;
    QToolButton* AboutBt = nullptr;
    QLabel* SearchLabel = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QToolButton* RefreshBt = nullptr;
    QLabel* ResizeImage = nullptr;
    QFrame* WaitPanel = nullptr;
    QLabel* WImage1 = nullptr;
    QLabel* WaitLabel = nullptr;
    QSystemTrayIcon* TrayIcon = nullptr;

    // 1 while the search row is open.
    int SearchMode = 0;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void LayoutControls();
    void DownBtClick();
    void FeedListResize();
    void TraySwitch(qintptr wParam);
    void TrayIconClick();
    void MinimizeBtClick();

    // Runs one work message; an error that escapes a handler is shown in an error box and
    // the program goes on.
    void HandleWorkMessage(const class WorkMessageEvent& message);

    bool Resizing = false;
    QPoint waitPanelCentreOffset_;
    TrayAnimation* trayAnimation_ = nullptr;
};

} // namespace quillfox
