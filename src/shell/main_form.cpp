/*
 * Builds a borderless main window, keeps its parts in place as its size changes, and turns user
 * input and posted work messages into calls of their handlers. The constructor makes the settings
 * store, the controls, the timer and the network helpers in an order in which later steps use what
 * earlier ones made. Slower or nested actions are not run inside a signal but posted, so they come
 * back through event() into HandleWorkMessage, where an exception ends in an error box. SearchMode
 * is shared between DownBtClick, which changes it, and LayoutControls, which reads it for the
 * height of the bottom bar. Moving into the tray and back goes through TraySwitch.
 */
#include "shell/main_form.h"

#include "common/gradient_image.h"
#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "controls/accessible_roles.h"
#include "controls/progress_cyl.h"
#include "controls/region_bt.h"
#include "controls/title_bar.h"
#include "controls/window_colors.h"
#include "controls/window_font.h"
#include "feed/http_cli.h"
#include "resources/program_pictures.h"
#include "rss/rss_reader.h"
#include "shell/button_glyphs.h"
#include "shell/desktop_tray.h"
#include "shell/feed_reader.h"
#include "shell/headline_delegate.h"
#include "shell/topic_selector.h"
#include "shell/tray_animation.h"
#include "shell/window_restore.h"
#include "shell/work_messages.h"
#include "update/update_controller.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

namespace quillfox {

namespace {

constexpr int kMinimumClientWidth = 380;
constexpr int kMinimumClientHeight = 250;
constexpr int kTitleHeight = TTitleBar::Height;
constexpr int kBottomHeight = 26;
// Room for both rows: the search row starts at y 27 and is 21 high, so it ends at 48. With the
// closed height of 26 that row lies wholly below the bar's edge.
constexpr int kBottomHeightWithSearch = 50;

// Makes a frame filled with one colour. The parent owns it and deletes it, which is why the form
// can keep plain pointers to its panels.
QFrame* MakePanel(QWidget* parent, const QColor& colour, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    FillBackground(panel, colour);
    return panel;
}

// Makes a tool button whose hint serves three times: as tooltip, accessible name and accessible
// description. A text set later does not change what screen readers say, so a button made with an
// empty hint needs its accessible texts set by the caller.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& hint, bool flat) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(hint);
    button->setAutoRaise(flat);
    // Tab reaches the button, but a mouse click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void SetAccessible(QWidget* widget, const QString& name, const QString& description) {
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
}

} // namespace

// Without a system frame the window has no caption, buttons or sizing border of its own; TTitleBar
// and TResizeGrip stand in for them. Nothing here shows the window.
TMainForm::TMainForm(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("MainForm");
    setMinimumSize(kMinimumClientWidth, kMinimumClientHeight);
    resize(kMinimumClientWidth, kMinimumClientHeight);
    // Set before the controls are made, because CreateBottomBar measures SearchLabel, whose size
    // hint depends on the font it inherits from the window.
    setFont(WindowTextFont());
    FillBackground(this, kWindowColor);

    // The settings file belongs to the executable, so it is known from the window's creation
    // on; Start() reads it through the deferred startup.
    settings_ = new TSettingsStore(SettingsFilePath(ToUtf8(QCoreApplication::applicationFilePath())), this);
    connect(settings_, &TSettingsStore::Updated, this, &TMainForm::ApplySettings);

    CreateControls();
    // Needs the controls of the line before. The call is explicit because a hidden window gets its
    // resize event only when it is about to be shown, and the controls should have their places
    // before that.
    LayoutControls();
    CreateHeadlineNews();
    trayAnimation_ = new TrayAnimation(this);

    // Made here but not started. While it is active the window is hidden on purpose, and
    // TrayAvailabilityChanged leaves it so; being single-shot, it is inactive again once it has
    // fired.
    StartTimer = new QTimer(this);
    StartTimer->setObjectName("StartTimer");
    StartTimer->setSingleShot(true);
    connect(StartTimer, &QTimer::timeout, this, &TMainForm::StartTimerTimer);

    feedReader_ = new FeedReader(this);
    // One HTTP client for the whole run; the cookie it keeps lives as long as it does.
    httpCli_ = new HttpCli(this);
    connect(httpCli_, &HttpCli::DocBegin, this, &TMainForm::HttpCliDocBegin);
    connect(httpCli_, &HttpCli::DocData, this, &TMainForm::HttpCliDocData);
    connect(httpCli_, &HttpCli::RequestDone, this, &TMainForm::HttpCliRequestDone);
    updateController_ = new UpdateController(this);
    // Posted instead of read at once: the controller's signal returns first, and an error while
    // reading is caught in HandleWorkMessage.
    connect(updateController_, &UpdateController::UpdateInfoReady, this,
            [this] { PostWorkMessage(this, WorkMessage::UpdateRead); });
}

// Defined here and not in the header, where LoadResult is only declared: destroying the unique_ptr
// XMLDoc needs the complete type.
TMainForm::~TMainForm() = default;

// The window is made region by region, top to bottom, as it appears; LayoutControls places
// the regions for the window's size, the rectangles below are the controls' places within them.
void TMainForm::CreateControls() {
    const QString caption = ToQString(ProgramCaption());
    setWindowTitle(caption);
    CreateTitleBar(caption);
    // Comes before the bottom bar and the wait panel, since it makes CenterPanel, the parent of
    // both. The wait panel is made after the list and so starts out above it.
    CreateHeadlineList();
    CreateBottomBar();
    CreateWaitPanel();
    CreateTrayIcon();
    // Needs the title bar's buttons, the list and the bottom bar's controls to exist, as it
    // connects them and puts them in one Tab order.
    ConnectControls();
    CreateRequestControls();
    // Matches SearchMode, which starts at 0.
    ShowSearchRow(false);
}

void TMainForm::CreateTitleBar(const QString& caption) {
    titleBar_ = new TTitleBar(caption, this);
    TopPanel = titleBar_;
    TopImage = titleBar_->Image();
    CaptionLabel = titleBar_->CaptionLabel();
    CloseBt = titleBar_->AddButton("CloseBt", CloseButtonPictures(), tr("Exit"));
    MinimizeBt = titleBar_->AddButton("MinimizeBt", MinimizeButtonPictures(), tr("Minimize"));
    connect(MinimizeBt, &TRegionBt::OnClick, this, &TMainForm::MinimizeBtClick);
    // The button, the Quit shortcut and the tray's Exit all go through close(), so each of them
    // passes closeEvent.
    connect(CloseBt, &TRegionBt::OnClick, this, &TMainForm::close);
    // The keyboard's way to the title bar's buttons, besides Tab.
    auto* quitKeys = new QShortcut(QKeySequence(QKeySequence::Quit), this);
    connect(quitKeys, &QShortcut::activated, this, &TMainForm::close);
    auto* minimizeKeys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(minimizeKeys, &QShortcut::activated, this, &TMainForm::MinimizeBtClick);
    // The key is written the way the platform shows it: where Quit is Ctrl+Q, the untranslated
    // text reads "Exit (Ctrl+Q)".
    CloseBt->setAccessibleDescription(
        tr("Exit (%1)").arg(quitKeys->key().toString(QKeySequence::NativeText)));
    MinimizeBt->setAccessibleDescription(
        tr("Minimize (%1)").arg(minimizeKeys->key().toString(QKeySequence::NativeText)));
}

void TMainForm::CreateHeadlineList() {
    CenterPanel = MakePanel(this, kWindowColor, "CenterPanel");
    CenterPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CenterPanel->setLineWidth(1);

    FeedList = new QTreeWidget(CenterPanel);
    FeedList->setObjectName("FeedList");
    FeedList->setColumnCount(1);
    FeedList->setHeaderHidden(true);
    // Screen readers still meet the hidden header as the list's column header: it names the
    // column instead of numbering it.
    FeedList->setHeaderLabels({tr("Headline")});
    // Otherwise the only column would be stretched to the list's width, and the width set by
    // FeedListResize would have no effect.
    FeedList->header()->setStretchLastSection(false);
    FeedList->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for the others, so HeadlineDelegate must
    // give rows of equal height.
    FeedList->setUniformRowHeights(true);
    FeedList->setFrameShape(QFrame::NoFrame);
    FeedList->setSelectionMode(QAbstractItemView::SingleSelection);
    FeedList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FeedList->setSortingEnabled(false);
    FeedList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selected row stays marked when the list loses the focus.
    QPalette listPalette = FeedList->palette();
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Active, QPalette::Highlight));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Active, QPalette::HighlightedText));
    FeedList->setPalette(listPalette);
    // The view does not take ownership of a delegate; passing the list as its parent is what gets
    // it deleted.
    FeedList->setItemDelegate(new HeadlineDelegate(FeedList));
    SetAccessible(FeedList, tr("Headlines"), tr("The headlines of the chosen topic"));
}

// The bottom bar: the topic row, the search row below it (open or not), the resize grip.
void TMainForm::CreateBottomBar() {
    BottomPanel = MakePanel(CenterPanel, kBottomBarColor, "BottomPanel");
    DownBt = MakeSpeedButton(BottomPanel, "DownBt", tr("Search for specific news..."), false);
    DownBt->setCheckable(true);
    UseToggleButtonRole(DownBt);
    DownBt->setGeometry(3, 3, 22, 21);
    DownBt->setIcon(SearchGlyph());
    // Two pointers to one object: TopicCombo serves for what any combo box can do, topicSelector_
    // for what only a TopicSelector has. They must be changed together.
    topicSelector_ = new TopicSelector(BottomPanel);
    TopicCombo = topicSelector_;
    TopicCombo->setObjectName("TopicCombo");
    TopicCombo->setGeometry(31, 2, 175, 22);
    TopicCombo->setIconSize(QSize(16, 16));
    // Its name is the topic it shows, as screen readers read a drop-down list.
    TopicCombo->setAccessibleDescription(tr("Topic: the topic whose headlines are shown"));
    ShowItemBt = MakeSpeedButton(BottomPanel, "ShowItemBt", tr("Show item content"), false);
    ShowItemBt->setText(tr("Show"));
    ShowItemBt->setGeometry(212, 3, 60, 21);
    ShowItemBt->setEnabled(false);
    ConfigBt = MakeSpeedButton(BottomPanel, "ConfigBt", tr("Configuration"), false);
    ConfigBt->setGeometry(278, 3, 22, 21);
    ConfigBt->setIcon(ConfigGlyph());
    OrbisBt = MakeSpeedButton(BottomPanel, "OrbisBt", tr("Open Orbis News webpage"), true);
    OrbisBt->setGeometry(306, 3, 22, 21);
    OrbisBt->setIcon(GlobeGlyph());
    AboutBt = MakeSpeedButton(BottomPanel, "AboutBt", tr("About..."), true);
    AboutBt->setGeometry(334, 3, 22, 21);
    AboutBt->setIcon(InfoGlyph());

    SearchLabel = new QLabel(tr("search news"), BottomPanel);
    SearchLabel->setObjectName("SearchLabel");
    SearchLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned against the field; a face wider than the design's takes room on the left.
    const int searchLabelWidth = std::clamp(SearchLabel->sizeHint().width(), 60, 66);
    // The right edge stays at x 68, four pixels before the field at 72. A hint of 64 gives x 4 and
    // width 64; a hint of 90 is cut to 66 and gives x 2, so the label never starts left of the
    // bar.
    SearchLabel->setGeometry(68 - searchLabelWidth, 27, searchLabelWidth, 21);
    SearchEdit = new QLineEdit(BottomPanel);
    SearchEdit->setObjectName("SearchEdit");
    SearchEdit->setGeometry(72, 27, 200, 21);
    // Enabled and disabled by DownBtClick together with the search row.
    SearchEdit->setEnabled(false);
    SearchLabel->setBuddy(SearchEdit);
    SetAccessible(SearchEdit, tr("search news"), tr("Words to look for in the chosen topic"));
    // Brings the field's key presses to eventFilter, which handles Escape and Enter.
    SearchEdit->installEventFilter(this);
    // An empty hint means no tooltip; the accessible texts are set below instead.
    RefreshBt = MakeSpeedButton(BottomPanel, "RefreshBt", QString(), false);
    RefreshBt->setText(tr("Search"));
    RefreshBt->setAccessibleName(tr("Search"));
    RefreshBt->setAccessibleDescription(tr("Search the chosen topic for the words"));
    RefreshBt->setGeometry(278, 27, 80, 21);
    RefreshBt->setEnabled(false);

    ResizeImage = new TResizeGrip(ResizeGripIcon(), BottomPanel);
}

void TMainForm::CreateWaitPanel() {
    WaitPanel = MakePanel(CenterPanel, QColor(0xDD, 0xDD, 0xE6), "WaitPanel");
    // The size is fixed here; LayoutControls only moves the panel.
    WaitPanel->resize(180, 50);
    WImage1 = new QLabel(WaitPanel);
    WImage1->setObjectName("WImage1");
    WImage1->setGeometry(1, 1, 75, 32);
    PaintGradient(RgbColor{0xFF, 0xFF, 0xFF}, WaitPanel, WImage1);
    WaitLabel = new QLabel(WaitPanel);
    WaitLabel->setObjectName("WaitLabel");
    WaitLabel->setGeometry(3, 4, 175, 29);
    WaitLabel->setAlignment(Qt::AlignCenter);
    // The text is shown as it stands, with no markup interpreted.
    WaitLabel->setTextFormat(Qt::PlainText);
    // The label lies over WImage1, made before it, and lets that picture show through.
    WaitLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    ProgressBar = new TProgressCyl(WaitPanel);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setGeometry(2, 34, 175, 14);
    ProgressBar->SetMax(100);
    ProgressBar->SetPosition(0);
    ProgressBar->SetShowText(false);
    WaitPanel->hide();
    // At design size the panel's centre lies 10 pixels above the centre of its parent; it keeps
    // that place relative to the centre when the window is resized.
    waitPanelCentreOffset_ = QPoint(0, -10);
}

void TMainForm::CreateTrayIcon() {
    // Windows take the application's icon, which the program's start has set; read once.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(ThemedProgramIcon());
    TrayIcon = new DesktopTray(this);
    connect(TrayIcon, &DesktopTray::ShowRequested, this,
            [this](const QByteArray& activationToken) { TrayIconClick(activationToken); });
    connect(TrayIcon, &DesktopTray::ExitRequested, this, &TMainForm::close);
    connect(TrayIcon, &DesktopTray::AvailabilityChanged, this, &TMainForm::TrayAvailabilityChanged);
}

void TMainForm::ConnectControls() {
    connect(DownBt, &QToolButton::clicked, this, &TMainForm::DownBtClick);
    // activated is sent for a choice by the user only, so filling the selector or setting its
    // entry from code starts no request.
    connect(TopicCombo, &QComboBox::activated, this, &TMainForm::TopicComboActivated);
    connect(RefreshBt, &QToolButton::clicked, this, &TMainForm::TopicComboSelect);
    connect(ShowItemBt, &QToolButton::clicked, this, &TMainForm::ShowItemBtClick);
    connect(OrbisBt, &QToolButton::clicked, this, &TMainForm::OrbisBtClick);
    // Posted, so that the click has been dealt with before the About action runs.
    connect(AboutBt, &QToolButton::clicked, this, [this] { PostWorkMessage(this, WorkMessage::ShowAbout); });
    connect(FeedList, &QTreeWidget::itemSelectionChanged, this, &TMainForm::FeedListSelectionChanged);
    // The mouse's way to the Show action; eventFilter gives Enter the same effect.
    connect(FeedList, &QTreeWidget::itemDoubleClicked, this, &TMainForm::ShowItemBtClick);
    FeedList->installEventFilter(this);
    connect(ConfigBt, &QToolButton::clicked, this, &TMainForm::ConfigBtClick);

    // Each call puts a control right after the one before it, so the pairs must be set from first
    // to last. Qt passes over hidden or disabled controls, so the closed search row needs no order
    // of its own.
    QWidget* const tabOrder[] = {FeedList, TopicCombo, SearchEdit, RefreshBt,  ShowItemBt, ConfigBt,
                                 OrbisBt,  AboutBt,    DownBt,     MinimizeBt, CloseBt};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TMainForm::ShowSearchRow(bool open) {
    // The closed row lies outside the bottom bar: its controls are hidden, so that none of
    // them takes the focus or a key unseen.
    for (QWidget* control : {static_cast<QWidget*>(SearchLabel), static_cast<QWidget*>(SearchEdit),
                             static_cast<QWidget*>(RefreshBt)})
        control->setVisible(open);
}

// Places the regions for the current window size and SearchMode, so it must run after either
// changes. Title bar and centre panel use window coordinates; the list, bottom bar and wait panel
// use those of the centre panel.
void TMainForm::LayoutControls() {
    const int width = this->width();
    const int height = this->height();
    TopPanel->setGeometry(0, 0, width, kTitleHeight);
    CenterPanel->setGeometry(0, kTitleHeight, width, height - kTitleHeight);

    const QRect inner = CenterPanel->contentsRect();
    const int bottomHeight = SearchMode == 1 ? kBottomHeightWithSearch : kBottomHeight;
    // QRect::bottom() is top + height - 1, hence the + 1. In a centre panel 200 high with its
    // one-pixel frame, inner runs from 1 to 198: the closed bar starts at 199 - 26 = 173, and the
    // list, 172 high, ends at 172, just above it.
    BottomPanel->setGeometry(inner.left(), inner.bottom() + 1 - bottomHeight, inner.width(), bottomHeight);
    FeedList->setGeometry(inner.left(), inner.top(), inner.width(), inner.height() - bottomHeight);
    ResizeImage->move(BottomPanel->width() - 14, BottomPanel->height() - 12);

    const QPoint centre =
        QPoint(CenterPanel->width() / 2, CenterPanel->height() / 2) + waitPanelCentreOffset_;
    // For a centre panel of 380 by 200 the centre is (190, 100), moved to (190, 90); half of 180
    // by 50 taken off puts the panel at (100, 65).
    WaitPanel->move(centre.x() - WaitPanel->width() / 2, centre.y() - WaitPanel->height() / 2);
    FeedListResize();
}

// LayoutControls uses the controls without testing them. The constructor's own resize comes before
// they exist, but the window is still hidden then and Qt holds the event back.
void TMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}

// Keeps the column 26 pixels narrower than the list, such as 352 for a list 378 wide, and never
// below 0 when the list is very narrow.
void TMainForm::FeedListResize() { FeedList->setColumnWidth(0, std::max(0, FeedList->width() - 26)); }

void TMainForm::ShowWaitText(const QString& text) {
    if (text.isEmpty()) {
        // The next piece of work then starts with an empty bar.
        ProgressBar->SetPosition(0);
        WaitPanel->hide();
        WaitLabel->clear();
        return;
    }
    WaitLabel->setText(text);
    WaitPanel->show();
    WaitPanel->raise();
}

// Opens or closes the search row. A click has already toggled the checkable button, so its state
// is set explicitly to agree with SearchMode; setChecked sends no clicked signal and does not lead
// back here.
void TMainForm::DownBtClick() {
    if (SearchMode == 1) {
        SearchEdit->clear();
        SearchEdit->setEnabled(false);
        DownBt->setChecked(false);
        SearchMode = 0;
        ShowSearchRow(false);
        // Must follow the change of SearchMode, from which the bar's height is taken.
        LayoutControls();
        FeedList->setFocus();
    } else {
        SearchEdit->setEnabled(true);
        DownBt->setChecked(true);
        SearchMode = 1;
        ShowSearchRow(true);
        LayoutControls();
        SearchEdit->setFocus();
    }
}

// Returning true ends the key press here, so the control itself does not see it; other keys go on
// to it unchanged.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SearchEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            SearchEdit->clear();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TopicComboSelect();
            return true;
        }
    } else if (watched == FeedList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // With no row selected, Enter is left to the list.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !FeedList->selectedItems().isEmpty()) {
            ShowItemBtClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Parameter 0 asks TraySwitch to put the window away.
void TMainForm::MinimizeBtClick() { PostWorkMessage(this, WorkMessage::TraySwitch, 0); }

// A click on the tray icon does what a second start of the program does.
void TMainForm::TrayIconClick(const QByteArray& activationToken) { OpenRequested({activationToken, {}}); }

void TMainForm::TrayAvailabilityChanged() {
    // The tray went away while the window hid in it (after the login wait): without the icon
    // nothing could bring the window back, so it comes back now.
    if (!TrayIcon->Available() && TrayIcon->Shown() && !isVisible() && !StartTimer->isActive()) {
        TrayIcon->SetShown(false);
        // Called directly, without the animation of TraySwitch, as there is no icon left for it to
        // start from.
        BringWindowBack(this);
    }
}

// 0 puts the window into the tray, 1 brings it back, and other values do nothing.
void TMainForm::TraySwitch(qintptr wParam) {
    // Taken in screen coordinates before the window is hidden; both directions of the animation
    // use it.
    const QRect titleRect(TopPanel->mapToGlobal(QPoint(0, 0)), TopPanel->size());
    if (wParam == 0) {
        if (!TrayIcon->Available()) {
            // Without a tray there would be no way back: iconify instead of hiding.
            showMinimized();
            return;
        }
        hide();
        TrayIcon->SetShown(true);
        // The icon has only just been shown, so its place is passed as a function and asked for
        // when the animation needs it.
        trayAnimation_->Run(titleRect, [this] { return TrayIcon->IconGeometry(); }, {});
    } else if (wParam == 1) {
        // A hidden icon has no place any more: take it first.
        const QRect iconRect = TrayIcon->IconGeometry();
        TrayIcon->SetShown(false);
        // pendingLaunch_ is taken and emptied when the last function runs, not when it is made: a
        // launch stored in the meantime is the one used, and it is used once.
        trayAnimation_->Run(
            iconRect, [titleRect] { return titleRect; },
            [this] { BringWindowBack(this, std::exchange(pendingLaunch_, {})); });
    }
}

// Work messages are handled here and go no further; for other events From gives null and QWidget
// handles them.
bool TMainForm::event(QEvent* event) {
    if (const WorkMessageEvent* message = WorkMessageEvent::From(event)) {
        HandleWorkMessage(*message);
        return true;
    }
    return QWidget::event(event);
}

void TMainForm::HandleWorkMessage(const WorkMessageEvent& message) {
    // An exception must not pass through Qt's event loop, so it is stopped here.
    try {
        // With no default branch, a compiler that warns about unhandled enumerators points out a
        // new message that lacks a case.
        switch (message.message()) {
        case WorkMessage::TraySwitch:
            TraySwitch(message.wParam());
            break;
        case WorkMessage::Startup:
            Startup();
            break;
        case WorkMessage::FeedDownload:
            FeedDownload(message.wParam());
            break;
        case WorkMessage::FeedLoad:
            FeedLoad();
            break;
        case WorkMessage::FeedParse:
            FeedParse();
            break;
        case WorkMessage::FeedList:
            FeedListFill();
            break;
        case WorkMessage::ShowAbout:
            ShowAbout();
            break;
        case WorkMessage::UpdateCheck:
            StartUpdateCheck();
            break;
        case WorkMessage::UpdateRead:
            ReadUpdateInfo();
            break;
        case WorkMessage::End:
            break; // never posted
        }
    } catch (const std::exception& error) {
        MessageBoxes().Show(this, MessageKind::Error, QString::fromUtf8(error.what()));
    }
}

} // namespace quillfox
