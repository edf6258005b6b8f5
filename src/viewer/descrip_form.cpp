#include "viewer/descrip_form.h"

#include "common/gradient_image.h"
#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/screen_areas.h"
#include "common/window_system.h"
#include "controls/progress_cyl.h"
#include "controls/region_bt.h"
#include "controls/title_bar.h"
#include "controls/window_colors.h"
#include "controls/window_font.h"
#include "resources/program_pictures.h"
#include "rss/rss_records.h"
#include "settings/settings_store.h"
#include "viewer/about_page.h"
#include "viewer/descrip_page.h"
#include "viewer/engine_proxy.h"
#include "viewer/generated_pages.h"
#include "viewer/item_page.h"
#include "viewer/page_menu.h"
#include "viewer/page_saving.h"

#include <QAction>
#include <QApplication>
#include <QAuthenticator>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace quillfox {

namespace {

const QColor ProgressFillColor(0, 128, 255);
const QColor ProgressBorderColor(128, 128, 128);
constexpr int TitleBarHeight = TTitleBar::Height;
constexpr int BottomBarHeight = 26;
constexpr int DesignWidth = 350;
constexpr int DesignHeight = 280;

// Flat on the bar: the hot picture and a thin frame mark the button under the mouse.
void MakeFlat(QToolButton* button) {
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid transparent; background: transparent; }"
                       "QToolButton:hover:enabled { border-color: rgb(99, 109, 130); }"
                       "QToolButton:pressed { background: rgb(170, 177, 205); }"));
}

// A tool button of the bottom bar. Raised automatically, it shows the icon's active picture
// while the mouse is over it and the disabled picture while it is disabled.
QToolButton* NavigationButton(QWidget* parent, const char* name, BrowserTool tool, const QString& hint,
                              int left) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setGeometry(left, 1, 24, 24);
    button->setAutoRaise(true);
    button->setIcon(BrowserToolIcon(tool));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(false);
    button->setFocusPolicy(Qt::TabFocus);
    MakeFlat(button);
    return button;
}

// A shortcut of the window; its keys join the button's accessible description after the hint.
QShortcut* ButtonKeys(QWidget* window, QAbstractButton* button, const QKeySequence& keys,
                      const QString& hint) {
    auto* shortcut = new QShortcut(keys, window);
    shortcut->setContext(Qt::WindowShortcut);
    button->setAccessibleName(hint);
    button->setAccessibleDescription(
        QStringLiteral("%1 (%2)").arg(hint, keys.toString(QKeySequence::NativeText)));
    return shortcut;
}

// The small vertical cylinder of the bottom bar: flat, without text or bevels, in the bar's
// colour with a blue fill.
TProgressCyl* LoadProgressBar(QWidget* parent) {
    auto* bar = new TProgressCyl(parent);
    bar->setObjectName(QStringLiteral("ProgressBar"));
    bar->hide();
    bar->setGeometry(75, -2, 20, 30);
    bar->SetOrientation(pbVertical);
    bar->SetMin(0);
    bar->SetMax(100);
    bar->SetPosition(0);
    bar->SetStep(1);
    bar->SetShowText(false);
    bar->SetCylinderEffect(ceMaximum);
    bar->SetForeColor(ProgressFillColor);
    bar->SetColor(kBottomBarColor);
    bar->SetBackColor(kBottomBarColor);
    bar->SetBevelColor(kBottomBarColor);
    bar->SetForeLineColor(kBottomBarColor);
    bar->SetBackBorderColor(ProgressBorderColor);
    bar->SetBevelInner(bvNone);
    bar->SetBevelOuter(bvNone);
    bar->SetBevelWidth(1);
    bar->SetBorderWidth(0);
    TPCColorStyle style;
    style.SetIntensityRGB(255);
    style.SetIntensity(4.0F);
    style.SetIntensityFactor(-1.0F);
    style.SetRangeRGB(255);
    style.SetColorRGB(255);
    style.SetColorFactor(-1.0F);
    style.SetLightAngle(-3.0F);
    bar->SetBackStyle(style);
    bar->SetForeStyle(style);
    bar->SetStopAtMax(true);
    return bar;
}

// The folder of the last page saved in this run, where a new window's save dialog opens.
QString& LastSaveFolder() {
    static QString folder;
    return folder;
}

// Where the save dialog opens when it offers no name of its own: the last folder used, else
// the user's documents folder, else the home folder.
QString SaveStartFolder() {
    for (const QString& folder :
         {LastSaveFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

} // namespace

TDescripForm::TDescripForm(const TSettingsStore& settings, QWidget* owner)
    : TDescripWindow(owner, Qt::Window | Qt::FramelessWindowHint), proxy_(settings.Value().ProxySettings) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Description"));
    FillBackground(this, kWindowColor);
    setFont(WindowTextFont());

    topPanel_ = new TTitleBar(QStringLiteral("Description"), this);
    topImage_ = topPanel_->Image();
    captionLabel_ = topPanel_->CaptionLabel();
    closeBt_ = topPanel_->AddButton("CloseBt", CloseButtonPictures(), QStringLiteral("Close"));
    // The window is deleted later, after the button has finished with the click.
    connect(closeBt_, &TRegionBt::OnClick, this, &QWidget::close);
    connect(topPanel_, &TTitleBar::DoubleClicked, this, &TDescripForm::ToggleEnlarged);

    centerPanel_ = new QFrame(this);
    centerPanel_->setObjectName(QStringLiteral("CenterPanel"));
    centerPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    centerPanel_->setLineWidth(1);
    FillBackground(centerPanel_, kWindowColor);
    browserPlace_ = new QWidget(centerPanel_);
    browserPlace_->setObjectName(QStringLiteral("BrowserPlace"));
    auto* browserLayout = new QVBoxLayout(browserPlace_);
    browserLayout->setContentsMargins(0, 0, 0, 0);

    bottomPanel_ = new QWidget(centerPanel_);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    FillBackground(bottomPanel_, kBottomBarColor);
    backBt_ = NavigationButton(bottomPanel_, "BackBt", BrowserTool::Back, QStringLiteral("Backward"), 1);
    forwBt_ = NavigationButton(bottomPanel_, "ForwBt", BrowserTool::Forward, QStringLiteral("Forward"), 25);
    stopBt_ = NavigationButton(bottomPanel_, "StopBt", BrowserTool::Stop, QStringLiteral("Stop"), 49);
    progressBar_ = LoadProgressBar(bottomPanel_);
    statusLabel_ = new QLabel(bottomPanel_);
    statusLabel_->setObjectName(QStringLiteral("StatusLabel"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->move(97, 6);
    saveBt_ = new QToolButton(bottomPanel_);
    saveBt_->setObjectName(QStringLiteral("SaveBt"));
    saveBt_->setAutoRaise(true);
    saveBt_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    saveBt_->setIconSize(QSize(16, 16));
    saveBt_->setToolTip(QStringLiteral("Save this page..."));
    saveBt_->setFocusPolicy(Qt::TabFocus);
    MakeFlat(saveBt_);
    statusLabel_->setAccessibleName(QStringLiteral("Status"));
    resizeImage_ = new TResizeGrip(ResizeGripIcon(), bottomPanel_);

    connect(backBt_, &QToolButton::clicked, this, [this] {
        if (webBrowser_ != nullptr)
            webBrowser_->back();
    });
    connect(forwBt_, &QToolButton::clicked, this, [this] {
        if (webBrowser_ != nullptr)
            webBrowser_->forward();
    });
    connect(stopBt_, &QToolButton::clicked, this, [this] {
        if (webBrowser_ != nullptr)
            webBrowser_->stop();
    });
    connect(saveBt_, &QToolButton::clicked, this, &TDescripForm::SaveBtClick);

    // The browser's usual keys; each acts only when its button would.
    const auto pressWhenEnabled = [](QToolButton* button) {
        return [button] {
            if (button->isEnabled())
                button->click();
        };
    };
    connect(ButtonKeys(this, backBt_, QKeySequence(Qt::ALT | Qt::Key_Left), QStringLiteral("Backward")),
            &QShortcut::activated, this, pressWhenEnabled(backBt_));
    connect(ButtonKeys(this, forwBt_, QKeySequence(Qt::ALT | Qt::Key_Right), QStringLiteral("Forward")),
            &QShortcut::activated, this, pressWhenEnabled(forwBt_));
    connect(ButtonKeys(this, saveBt_, QKeySequence(QKeySequence::Save), QStringLiteral("Save this page...")),
            &QShortcut::activated, this, pressWhenEnabled(saveBt_));
    stopBt_->setAccessibleName(QStringLiteral("Stop"));
    stopBt_->setAccessibleDescription(QStringLiteral("Stop (Esc)"));
    // Keyboard users close the window as they close a browser window or a small popup; while a
    // page loads, Escape stops it first, as in a browser.
    AddCloseShortcuts(this, [this] {
        if (!loading_ || !stopBt_->isEnabled())
            return false;
        stopBt_->click();
        return true;
    });

    setMinimumSize(MinClientWidth, MinClientHeight);
    resize(DesignWidth, DesignHeight);
    LayOut();
    connect(&settings, &TSettingsStore::Updated, this, &TDescripForm::ApplySettings);
}

TDescripForm::~TDescripForm() {
    // Pages go before the profile they belong to.
    delete webBrowser_;
    delete profile_;
}

void TDescripForm::LayOut() {
    const int width = this->width();
    const int height = this->height();
    topPanel_->setGeometry(0, 0, width, TitleBarHeight);
    centerPanel_->setGeometry(0, TitleBarHeight, width, height - TitleBarHeight);
    const QRect inside = centerPanel_->contentsRect();
    bottomPanel_->setGeometry(inside.left(), inside.bottom() + 1 - BottomBarHeight, inside.width(),
                              BottomBarHeight);
    browserPlace_->setGeometry(inside.left(), inside.top(), inside.width(),
                               inside.height() - BottomBarHeight);
    const int barWidth = bottomPanel_->width();
    statusLabel_->resize(std::max(0, barWidth - 97 - 46), 13);
    saveBt_->setGeometry(barWidth - 39, 2, 20, 22);
    resizeImage_->setGeometry(barWidth - 14, BottomBarHeight - TResizeGrip::Size, TResizeGrip::Size,
                              TResizeGrip::Size);
}

void TDescripForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TDescripForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    firstShown_ = true;
}

void TDescripForm::closeEvent(QCloseEvent* event) {
    // Closing while enlarged keeps the bounds the user chose, not the screen's.
    const QRect bounds = enlarged_ && savedBounds_ ? *savedBounds_ : geometry();
    enlarged_ = false;
    event->accept();
    Q_EMIT ClosedAt(bounds);
}

void TDescripForm::SetCaption(const QString& caption) {
    topPanel_->SetCaption(caption);
    setWindowTitle(caption);
}

QString TDescripForm::Caption() const { return topPanel_->Caption(); }

void TDescripForm::CreateBrowser() {
    // The engine starts with the first view; it must already see the program's proxy. Each
    // window has a profile of its own, kept in memory only, whose network part reads the proxy
    // when it is made, so a new window never uses an earlier window's proxy.
    ApplyEngineProxy(proxy_);
    RegisterGeneratedPageScheme();
    profile_ = new QWebEngineProfile();
    webBrowser_ = new QWebEngineView(browserPlace_);
    webBrowser_->setObjectName(QStringLiteral("WebBrowser"));
    // The view is in the page's colour before the engine draws its first frame, so a new
    // window never flashes white.
    FillBackground(webBrowser_, kWindowColor);
    page_ = new TDescripPage(
        profile_, [this](const std::string& address) { Q_EMIT OpenAddressRequested(address); }, webBrowser_);
    webBrowser_->setPage(page_);
    browserPlace_->layout()->addWidget(webBrowser_);
    webBrowser_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(webBrowser_, &QWidget::customContextMenuRequested, this, &TDescripForm::ShowPageMenu);

    connect(page_, &QWebEnginePage::loadStarted, this, &TDescripForm::OnLoadStarted);
    connect(page_, &QWebEnginePage::loadProgress, this, &TDescripForm::OnLoadProgress);
    connect(page_, &QWebEnginePage::loadFinished, this, &TDescripForm::OnLoadFinished);
    connect(page_, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        status_.LinkHovered(ToUtf8(url));
        ShowStatus();
    });
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // A generated page's address is the data it was given, of no use to the reader.
            status_.LoadStarted(IsGeneratedPageUrl(info.url()) ? std::string()
                                                               : ToUtf8(info.url().toDisplayString()));
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            status_.LoadEnded(TLoadEnd::leDone);
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            status_.LoadEnded(TLoadEnd::leStopped);
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            status_.LoadEnded(TLoadEnd::leFailed, ToUtf8(info.errorString()));
            break;
        }
        ShowStatus();
    });
    QAction* back = page_->action(QWebEnginePage::Back);
    QAction* forward = page_->action(QWebEnginePage::Forward);
    connect(back, &QAction::changed, this, [this, back] { backBt_->setEnabled(back->isEnabled()); });
    connect(forward, &QAction::changed, this, [this, forward] { forwBt_->setEnabled(forward->isEnabled()); });
    connect(page_, &QWebEnginePage::proxyAuthenticationRequired, this,
            [this](const QUrl&, QAuthenticator* authenticator, const QString& proxyHost) {
                // The program offers its credentials once per load; a proxy that asks again has
                // refused them, and the load ends with its refusal.
                if (proxyAnswered_)
                    *authenticator = QAuthenticator(); // refuses
                else
                    proxyAnswered_ = AnswerProxyAuthentication(proxy_, proxyHost, authenticator);
            });
    webBrowser_->show();
}

bool TDescripForm::focusNextPrevChild(bool next) {
    // Tab goes the way the window shows its controls: the close button, the page with its
    // links, then the bottom bar from left to right, and round again; Shift+Tab the other way.
    // The window's own order cannot say so: the widget the engine makes for the page with the
    // first page comes last in it, after the bottom bar.
    QWidget* const page = webBrowser_ != nullptr && webBrowser_->focusProxy() != nullptr
                              ? webBrowser_->focusProxy()
                              : webBrowser_;
    QWidget* const stops[] = {closeBt_, page, backBt_, forwBt_, stopBt_, saveBt_};
    constexpr int count = static_cast<int>(std::size(stops));
    QWidget* const focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (stops[i] != nullptr && focus != nullptr && (focus == stops[i] || stops[i]->isAncestorOf(focus)))
            at = i;
    }
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    for (int step = 1; step < count; ++step) {
        QWidget* const stop = stops[(at + (next ? step : count - step)) % count];
        if (stop != nullptr && stop->isVisible() && stop->isEnabled()) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true; // the control that has the focus is the only stop
}

void TDescripForm::LoadHtml(const std::string& pageUtf8, const std::string& baseAddress) {
    if (webBrowser_ == nullptr)
        CreateBrowser();
    page_->ShowGeneratedPage(pageUtf8, baseAddress);
}

void TDescripForm::ShowStatus() {
    const QString text = ToQString(status_.Text());
    statusLabel_->setText(text);
    statusLabel_->setToolTip(text);
}

void TDescripForm::ShowPageMenu(const QPoint& position) {
    const QWebEngineContextMenuRequest* request = webBrowser_->lastContextMenuRequest();
    if (request == nullptr)
        return;
    QMenu* menu = NewPageMenu(
        page_, *request,
        [self = QPointer<TDescripForm>(this)] {
            if (!self.isNull())
                self->SaveBtClick();
        },
        this);
    menu->popup(webBrowser_->mapToGlobal(position));
}

void TDescripForm::ApplySettings(const TSettings& settings) {
    if (settings.ProxySettings == proxy_)
        return;
    proxy_ = settings.ProxySettings;
    // A window without a browser yet applies the proxy when it makes one.
    if (page_ == nullptr)
        return;
    ApplyEngineProxy(proxy_);
    // The engine looks at the application proxy again only when a request asks it for a proxy,
    // and that request still goes the old way. A request to a closed loopback port makes the
    // engine look now, before the user's next page, and goes nowhere: loopback is never proxied.
    page_->download(QUrl(QStringLiteral("http://127.0.0.1:9/")));
}

void TDescripForm::OnLoadStarted() {
    loading_ = true;
    proxyAnswered_ = false;
    stopBt_->setEnabled(true);
    progressBar_->SetPosition(0);
    progressBar_->show();
    Q_EMIT LoadStarted();
}

void TDescripForm::OnLoadProgress(int percent) {
    if (!loading_)
        return; // a report after the load is complete changes nothing
    const int position = std::clamp(percent, 0, 100);
    progressBar_->SetPosition(position);
    Q_EMIT LoadProgress(position);
}

void TDescripForm::OnLoadFinished(bool ok) {
    loading_ = false;
    stopBt_->setEnabled(false);
    progressBar_->SetPosition(0);
    progressBar_->hide();
    Q_EMIT LoadFinished(ok);
    if (isActiveWindow())
        webBrowser_->setFocus();
}

void TDescripForm::ToggleEnlarged() {
    // The window system maximises the window and brings it back where it can: a Wayland
    // compositor, which does not let the program place its windows, and an X11 window manager,
    // which keeps the window clear of panels. Only a bare X11 display leaves it to the program.
    const bool windowSystemMaximizes = WindowSystemMaximizes();
    if (!enlarged_) {
        enlarged_ = true;
        savedBounds_ = geometry();
        if (windowSystemMaximizes) {
            showMaximized();
            return;
        }
        QScreen* screen = this->screen();
        setGeometry(screen != nullptr ? screen->availableGeometry() : geometry());
        return;
    }
    enlarged_ = false;
    if (windowSystemMaximizes) {
        showNormal();
        savedBounds_.reset();
        return;
    }
    if (savedBounds_) {
        setGeometry(*savedBounds_);
        savedBounds_.reset();
    }
}

void TDescripForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The window system may bring a maximised window back by itself (a key of the desktop's).
    if (event->type() == QEvent::WindowStateChange && enlarged_ && !isMaximized() &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized) != 0) {
        enlarged_ = false;
        savedBounds_.reset();
    }
}

void TDescripForm::SaveBtClick() {
    if (webBrowser_ == nullptr || saving_)
        return;
    const QStringList filters{QString::fromLatin1(WebPageFilter), QString::fromLatin1(TextOnlyFilter)};
    const std::optional<TSaveChoice> choice =
        FileDialogs().ChooseSaveFile(this, filters, SaveStartFolder(), lastSave_);
    if (!choice || choice->FileName.isEmpty())
        return;
    const std::optional<TSaveKind> kind = SaveKindOfFilter(choice->FilterIndex);
    if (!kind)
        return;
    const TSaveTarget target = PlanSave(QFile::encodeName(choice->FileName).toStdString(), *kind);
    const QString targetName = QFile::decodeName(QByteArray::fromStdString(target.FileName));
    lastSave_ = {targetName, choice->FilterIndex};
    LastSaveFolder() = QFileInfo(targetName).absolutePath();
    bool mayReplace = target.MayReplace;
    if (target.AskBeforeReplacing) {
        const QString question =
            QStringLiteral("The file \"%1\" already exists.\nDo you want to replace it?").arg(targetName);
        if (MessageBoxes().Show(this, MessageKind::Confirmation, question) != MessageAnswer::Yes)
            return;
        mayReplace = true;
    }
    WriteBody(*kind, target.FileName, mayReplace);
}

void TDescripForm::WriteBody(TSaveKind kind, const std::string& fileName, bool replaceAllowed) {
    // The isolated world reads the document while the page's own scripts are off, and no page
    // script can change what these lines see.
    const QString script = kind == TSaveKind::skWebPage
                               ? QStringLiteral("document.body ? document.body.innerHTML : null")
                               : QStringLiteral("document.body ? document.body.innerText : null");
    saving_ = true;
    const QPointer<TDescripForm> self(this);
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [self, kind, fileName, replaceAllowed](const QVariant& body) {
                             if (self.isNull())
                                 return; // the window was closed meanwhile
                             self->saving_ = false;
                             if (body.typeId() != QMetaType::QString)
                                 return; // no HTML document or no body: nothing to save
                             const TOutcome written = WriteSavedPage(
                                 fileName, SavedFileBytes(kind, ToUtf8(body.toString())), replaceAllowed);
                             ShowFailure(self, written);
                         });
}

TDescripForm* OpenDescripForm(QPointer<TDescripForm>& form, const TSettingsStore& settings, QWidget* owner) {
    // A closed window is hidden until it is deleted.
    if (!form.isNull() && !form->isHidden()) {
        form->raise();
        form->activateWindow();
        return form;
    }
    form = new TDescripForm(settings, owner);
    // Fitted again: the screens may have changed since the bounds were read.
    const TWindowPositions& positions = settings.Value().WindowPositions;
    const TWindowBounds bounds =
        FitWindowBounds(positions.Descr(), TDescripForm::Limits(), CurrentScreenAreas());
    // Where the window system places windows (Wayland), only the size is the program's to give.
    if (ProgramPlacesWindows())
        form->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
    else
        form->resize(bounds.Width, bounds.Height);
    form->show();
    return form;
}

TDescripWindow* OpenDescripForm(QPointer<TDescripWindow>& window, const TSettingsStore& settings,
                                QWidget* owner) {
    // Once a run: before the first window, whose first page starts the engine.
    static const bool prepared = (PrepareWebEngine(), true);
    (void)prepared;
    QPointer<TDescripForm> form = qobject_cast<TDescripForm*>(window.data());
    window = OpenDescripForm(form, settings, owner);
    return window;
}

void TDescripForm::ShowItem(const TRssItem& item, const std::string& language,
                            const std::string& channelLink) {
    ShowRssItem(*this, item, language, channelLink);
}

void TDescripForm::ShowAbout() { ShowAboutPage(*this); }

void ShowRssItem(TDescripForm& form, const TRssItem& item, const std::string& language,
                 const std::string& channelLink) {
    form.LoadHtml(BuildItemPage(item.Title, item.Description, item.Link, item.PubDate, language),
                  ItemPageBaseAddress(item.Link, channelLink));
}

void ShowAboutPage(TDescripForm& form) {
    form.SetCaption(ToQString(AboutCaption()));
    form.LoadHtml(BuildAboutPage());
}

} // namespace quillfox
