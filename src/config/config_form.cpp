#include "config/config_form.h"

#include "common/gradient_image.h"
#include "common/message_box.h"
#include "common/qt_text.h"
#include "config/shortcuts.h"
#include "controls/region_bt.h"
#include "controls/title_bar.h"
#include "controls/window_colors.h"
#include "controls/window_font.h"
#include "feed/feed_tables.h"
#include "feed/system_proxy.h"
#include "news/refresh_interval.h"
#include "resources/program_pictures.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>

namespace quillfox {

namespace {

constexpr int kTitleHeight = TTitleBar::Height;
const QColor kEditColor(228, 231, 237);

const char* const kDesktopFolder = "Desktop";
const char* const kMenuFolder = "Programs";

// Shows every character of a password as '*'.
class StarPasswordStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A check box of the design's height and width; it may grow into `room` when its text needs
// more than the design gave it. Without a width it takes what its text needs.
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0,
                     int room = 0) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(name);
    check->setCursor(Qt::PointingHandCursor);
    const int needed = check->sizeHint().width();
    check->setGeometry(left, top, width > 0 ? std::max(width, std::min(needed, room)) : needed, 17);
    return check;
}

// A flat edit field of the window's light colour; its label names it for keyboard users.
QLineEdit* MakeEdit(QWidget* parent, const char* name, QLabel* label, int left, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, kEditColor);
    edit->setPalette(palette);
    edit->setGeometry(left, top, 121, 19);
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
    return edit;
}

// A white drop-down list: the user picks, never types.
QComboBox* MakeList(QWidget* parent, const char* name, const QString& accessibleName, int left, int top) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setIconSize(QSize(16, 16));
    combo->setGeometry(left, top, 160, 22);
    QPalette palette = combo->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    combo->setPalette(palette);
    combo->setAccessibleName(accessibleName);
    return combo;
}

// The same pictures for the selected and hovered entry as for the others, which the style
// would otherwise tint.
QIcon SameWhenSelected(const QIcon& icon) {
    QIcon result;
    for (const QSize& size : icon.availableSizes()) {
        const QPixmap picture = icon.pixmap(size, 1.0);
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            result.addPixmap(picture, mode);
    }
    return result;
}

void SetText(QLineEdit* edit, const std::string& text) { edit->setText(ToQString(text)); }

// A group box drawn in one piece, whatever the style: an etched frame whose top line runs
// through the middle of the caption, the caption on the line with the window's colour behind
// it. Styles that set the caption above the frame leave the controls at the top of the group
// on a frame line of their own.
class CaptionOnFrameGroupBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // The height of the frame's top line within the box.
    int FrameLineY() const { return fontMetrics().height() / 2; }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        const QRect frame = rect().adjusted(0, FrameLineY(), -2, -2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        const QFontMetrics metrics = fontMetrics();
        const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().color(backgroundRole()));
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
    }

private:
    static constexpr int kCaptionLeft = 8;
};

} // namespace

TConfigForm::TConfigForm(const TSettings& settings, TShortcutTarget shortcutTarget, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), opening_(settings),
      shortcutTarget_(std::move(shortcutTarget)) {
    setObjectName(QStringLiteral("ConfigForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Configuration"));
    FillBackground(this, kWindowColor);
    setFont(WindowTextFont());
    setFixedSize(ClientWidth, ClientHeight);

    CreateControls();
    FormCreate();
}

TConfigForm::~TConfigForm() = default;

void TConfigForm::CreateControls() {
    auto* titleBar = new TTitleBar(tr("Configuration"), this);
    titleBar->setGeometry(0, 0, ClientWidth, kTitleHeight);
    TopPanel = titleBar;
    TopImage = titleBar->Image();
    CaptionLabel = titleBar->CaptionLabel();
    CloseBt = titleBar->AddButton("CloseBt", CloseButtonPictures(), tr("Close"));
    connect(CloseBt, &TRegionBt::OnClick, this, &QWidget::close);

    CenterPanel = new QFrame(this);
    CenterPanel->setObjectName(QStringLiteral("CenterPanel"));
    FillBackground(CenterPanel, kWindowColor);
    CenterPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    CenterPanel->setLineWidth(1);
    CenterPanel->setGeometry(0, kTitleHeight, ClientWidth, ClientHeight - kTitleHeight);

    Label1 = MakeLabel(CenterPanel, "Label1", tr("Specify your default topic"), 15, 25);
    TopicCombo = MakeList(CenterPanel, "TopicCombo", Label1->text(), 19, 40);
    Label1->setBuddy(TopicCombo);
    Label2 = MakeLabel(CenterPanel, "Label2", tr("Specify your country"), 15, 70);
    CountryCombo = MakeList(CenterPanel, "CountryCombo", Label2->text(), 19, 85);
    Label2->setBuddy(CountryCombo);

    // The boxes may grow up to the proxy group, 10 pixels short of it.
    constexpr int room = 200 - 30 - 10;
    DeskshortCheck =
        MakeCheck(CenterPanel, "DeskshortCheck", tr("Install Desktop shortcut"), 30, 125, 160, room);
    StartshortCheck =
        MakeCheck(CenterPanel, "StartshortCheck", tr("Install menu shortcut"), 30, 150, 160, room);
    LaunchWinCheck = MakeCheck(CenterPanel, "LaunchWinCheck", tr("Launch at login"), 30, 175, 160, room);

    ProxyGroup = new CaptionOnFrameGroupBox(tr(" HTTP Proxy "), CenterPanel);
    ProxyGroup->setObjectName(QStringLiteral("ProxyGroup"));
    ProxyGroup->setGeometry(200, 17, 235, 185);
    PAutodetCheck = MakeCheck(ProxyGroup, "PAutodetCheck", tr("Autodetect"), 137, 9);
    PEnableCheck = MakeCheck(ProxyGroup, "PEnableCheck", tr("Use proxy"), 28, 27);
    Label15 = MakeLabel(ProxyGroup, "Label15", tr("Address"), 28, 54);
    PAddressEdit = MakeEdit(ProxyGroup, "PAddressEdit", Label15, 90, 50);
    Label16 = MakeLabel(ProxyGroup, "Label16", tr("Port"), 28, 79);
    PPortEdit = MakeEdit(ProxyGroup, "PPortEdit", Label16, 90, 75);
    PAuthCheck = MakeCheck(ProxyGroup, "PAuthCheck", tr("Authenticate"), 28, 102);
    Label17 = MakeLabel(ProxyGroup, "Label17", tr("Username"), 28, 127);
    PUserEdit = MakeEdit(ProxyGroup, "PUserEdit", Label17, 90, 123);
    Label18 = MakeLabel(ProxyGroup, "Label18", tr("Password"), 28, 152);
    PPassEdit = MakeEdit(ProxyGroup, "PPassEdit", Label18, 90, 148);
    auto* passwordStyle = new StarPasswordStyle;
    passwordStyle->setParent(PPassEdit);
    PPassEdit->setStyle(passwordStyle);
    PPassEdit->setEchoMode(QLineEdit::Password);

    CreateNewsRow();

    QWidget* const tabOrder[] = {TopicCombo,     CountryCombo,  DeskshortCheck, StartshortCheck,
                                 LaunchWinCheck, PAutodetCheck, PEnableCheck,   PAddressEdit,
                                 PPortEdit,      PAuthCheck,    PUserEdit,      PPassEdit,
                                 RefreshCheck,   RefreshSpin,   NotifyNewCheck};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    setTabOrder(NotifyNewCheck, CloseBt);
    TopicCombo->setFocus();

    // The user's own choices only: `activated` and `clicked` are not emitted when code sets the
    // selection or the state.
    connect(TopicCombo, &QComboBox::activated, this, &TConfigForm::TopicComboSelect);
    connect(CountryCombo, &QComboBox::activated, this, &TConfigForm::CountryComboSelect);
    connect(DeskshortCheck, &QCheckBox::clicked, this, &TConfigForm::DeskshortCheckClick);
    connect(StartshortCheck, &QCheckBox::clicked, this, &TConfigForm::StartshortCheckClick);
    connect(LaunchWinCheck, &QCheckBox::clicked, this, &TConfigForm::LaunchWinCheckClick);
    connect(PAutodetCheck, &QCheckBox::clicked, this, &TConfigForm::PAutodetCheckClick);

    AddCloseShortcuts(this);
}

void TConfigForm::CreateNewsRow() {
    // Below the left column and the proxy group, across the window.
    constexpr int top = 212;
    RefreshCheck = MakeCheck(CenterPanel, "RefreshCheck", tr("Check for new headlines every"), 19, top + 2);
    RefreshCheck->setAccessibleName(tr("Check for new headlines every N minutes"));
    RefreshSpin = new QSpinBox(CenterPanel);
    RefreshSpin->setObjectName("RefreshSpin");
    RefreshSpin->setRange(kMinRefreshMinutes, kMaxRefreshMinutes);
    RefreshSpin->setAccelerated(true);
    // A number typed outside the range becomes the nearest it allows, not the one before.
    RefreshSpin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    RefreshSpin->setAccessibleName(tr("Minutes between checks for new headlines"));
    const int spinWidth = RefreshSpin->sizeHint().width();
    RefreshSpin->setGeometry(RefreshCheck->geometry().right() + 4, top, spinWidth, 21);
    RefreshUnitLabel = MakeLabel(CenterPanel, "RefreshUnitLabel", tr("minutes"), 0, 0);
    RefreshUnitLabel->move(RefreshSpin->geometry().right() + 5, top + (21 - RefreshUnitLabel->height()) / 2);
    RefreshUnitLabel->setBuddy(RefreshSpin);
    NotifyNewCheck = MakeCheck(CenterPanel, "NotifyNewCheck", tr("Notify of new headlines"), 0, top + 2);
    NotifyNewCheck->setAccessibleDescription(
        tr("Announce new headlines found while the window is hidden or minimized"));
    // Right-aligned with the proxy group, or right after the unit where the texts are wider.
    NotifyNewCheck->move(std::max(435 - NotifyNewCheck->width(), RefreshUnitLabel->geometry().right() + 12),
                         top + 2);
    connect(RefreshCheck, &QCheckBox::toggled, this, &TConfigForm::ApplyNewsEnableRule);
}

void TConfigForm::ShowNewsValues() {
    const int minutes = KnownRefreshMinutes(opening_.RefreshMinutes);
    RefreshCheck->setChecked(minutes != kRefreshOff);
    // Off shows the half hour a user would most likely pick.
    RefreshSpin->setValue(minutes != kRefreshOff ? minutes : 30);
    NotifyNewCheck->setChecked(opening_.NotifyNew);
    ApplyNewsEnableRule();
}

void TConfigForm::ApplyNewsEnableRule() {
    RefreshSpin->setEnabled(RefreshCheck->isChecked());
    RefreshUnitLabel->setEnabled(RefreshCheck->isChecked());
    // New headlines are found only by the check.
    NotifyNewCheck->setEnabled(RefreshCheck->isChecked());
}

void TConfigForm::FormCreate() {
    firstShown_ = false;
    ShowNewsValues();
    PAutodetCheck->setChecked(opening_.ProxySettings.Autodetect);
    ShowProxyValues(opening_.ProxySettings);
    ApplyEnableRule();

    TopicCombo->addItem(SameWhenSelected(ImageListIcon(kImagePrompt)), tr("--- none ---"));
    for (int topic = 0; topic < kTopicCount; ++topic)
        TopicCombo->addItem(SameWhenSelected(ImageListIcon(kImageFirstTopic + topic)),
                            ToQString(TopicCaptions[topic]));
    const QIcon editionIcon = SameWhenSelected(ImageListIcon(kImageEdition));
    for (int country = 0; country < kCountryCount; ++country)
        CountryCombo->addItem(editionIcon, ToQString(CountryCaptions[country]));
}

void TConfigForm::ShowProxyValues(const TProxy& proxy) {
    PEnableCheck->setChecked(proxy.Enabled);
    SetText(PAddressEdit, proxy.Address);
    SetText(PPortEdit, proxy.Port);
    PAuthCheck->setChecked(proxy.Authenticate);
    SetText(PUserEdit, proxy.Username);
    // From here the password is also Qt's text in the field, which no guarded memory covers.
    PPassEdit->setText(ToQString(proxy.Password.View()));
}

TProxy TConfigForm::ShownProxy() const {
    TProxy proxy = opening_.ProxySettings;
    proxy.Autodetect = PAutodetCheck->isChecked();
    proxy.Enabled = PEnableCheck->isChecked();
    proxy.Address = ToUtf8(PAddressEdit->text());
    proxy.Port = ToUtf8(PPortEdit->text());
    proxy.Authenticate = PAuthCheck->isChecked();
    proxy.Username = ToUtf8(PUserEdit->text());
    QByteArray typed = PPassEdit->text().toUtf8();
    proxy.Password = TSecretText(std::string_view(typed.constData(), static_cast<std::size_t>(typed.size())));
    WipeBytes(typed.data(), static_cast<std::size_t>(typed.size()));
    return proxy;
}

void TConfigForm::ApplyEnableRule() {
    const bool typed = !PAutodetCheck->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(PEnableCheck), static_cast<QWidget*>(PAddressEdit),
                             static_cast<QWidget*>(PPortEdit), static_cast<QWidget*>(PAuthCheck),
                             static_cast<QWidget*>(PUserEdit), static_cast<QWidget*>(PPassEdit)})
        control->setEnabled(typed);
}

void TConfigForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        CentreOnScreen();
    QWidget::showEvent(event);
    if (!firstShown_)
        FormShow();
}

void TConfigForm::CentreOnScreen() {
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void TConfigForm::FormShow() {
    firstShown_ = true;
    // The boxes show what the disk holds now, not what any setting says.
    DeskshortCheck->setChecked(ShortcutExists(kDesktopFolder));
    StartshortCheck->setChecked(ShortcutExists(kMenuFolder));
    LaunchWinCheck->setChecked(AutostartEntryExists());
    TopicCombo->setCurrentIndex(KnownTopic(opening_.SelTopic) + 1); // 0: none
    CountryCombo->setCurrentIndex(KnownCountry(opening_.SelCountry));
}

void TConfigForm::TopicComboSelect(int index) { Q_EMIT TopicPicked(index - 1); }

void TConfigForm::CountryComboSelect(int index) { Q_EMIT CountryPicked(index); }

// A shortcut that cannot be written or removed is reported, and the box shows what the disk
// holds, as the next opening of the window would.
void TConfigForm::DeskshortCheckClick(bool checked) {
    SwitchShortcut(DeskshortCheck, kDesktopFolder, checked);
}

void TConfigForm::StartshortCheckClick(bool checked) {
    SwitchShortcut(StartshortCheck, kMenuFolder, checked);
}

void TConfigForm::SwitchShortcut(QCheckBox* box, const char* shellFolderName, bool checked) {
    const TOutcome switched =
        SetShortcut(shellFolderName, checked, shortcutTarget_.ExecutablePath, shortcutTarget_.IconFile);
    if (switched.Ok)
        return;
    box->setChecked(ShortcutExists(shellFolderName));
    ShowFailure(this, switched);
}

void TConfigForm::LaunchWinCheckClick(bool checked) {
    ShowFailure(this, SetAutostart(checked, shortcutTarget_.ExecutablePath));
}

void TConfigForm::PAutodetCheckClick(bool checked) {
    ApplyEnableRule();
    if (checked) {
        TProxy detected = ShownProxy();
        TakeDetectedProxy(detected, DetectSystemProxy("http"));
        ShowProxyValues(detected);
    } else {
        // Back to the values in force when the window opened; what was typed since is dropped.
        ShowProxyValues(opening_.ProxySettings);
    }
}

void TConfigForm::closeEvent(QCloseEvent* event) {
    if (!closed_)
        FormClose();
    closed_ = true;
    event->accept();
}

void TConfigForm::FormClose() {
    RefreshSpin->interpretText();
    Q_EMIT NewsChosen(RefreshCheck->isChecked() ? RefreshSpin->value() : kRefreshOff,
                      NotifyNewCheck->isChecked());
    Q_EMIT Closed(ShownProxy());
}

} // namespace quillfox
