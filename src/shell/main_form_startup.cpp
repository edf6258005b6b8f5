// The main window's start and end: the run-time half of its creation, the deferred startup,
// the startup timer, a second start's request, and the close path.

#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/screen_areas.h"
#include "common/support.h"
#include "common/window_system.h"
#include "config/shortcuts.h"
#include "feed/feed_tables.h"
#include "feed/http_cli.h"
#include "resources/program_pictures.h"
#include "shell/desktop_tray.h"
#include "shell/headline_news.h"
#include "shell/main_form.h"
#include "shell/window_restore.h"
#include "shell/work_messages.h"
#include "update/update_controller.h"
#include "viewer/descrip_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace quillfox {

namespace {

TScreenSize PrimaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

} // namespace

void TMainForm::Start() {
    Values.TempFolder = TempFolder();
    Values.PopupInfo = TPopups{};
    Values.PopupInfo.HomeUrl = DefaultHomeUrl();
    LaunchedWithWindows = AutostartEntryExists() ? 1 : 0;
    // Started at login, the program waits behind its icon, in a tray that is there or comes.
    if (LaunchedWithWindows == 1)
        TrayIcon->SetShown(true);
    Downloading = false;
    PostWorkMessage(this, WorkMessage::Startup);
}

void TMainForm::Startup() {
    Values.VersionClosed = false;
    settings_->Load(DetectHttpProxy, PrimaryScreenSize());
    const TSettings& settings = Settings();
    if (settings.PasswordUnopened)
        MessageBoxes().Show(this, MessageKind::Error, ToQString(UnopenedPasswordMessage(settings_->File())));
    // The settings' notice has rebuilt the topic selector for the edition read (ApplySettings).
    OpenHeadlineStore();

    // Stored bounds are fitted to the screens before anything uses them: a window never opens
    // larger than its screen's available area, nor with its title bar on no screen, and bounds
    // far beyond the screen are not kept or written back. Where the window system places
    // windows itself (Wayland), the program never learns where they are: only the sizes are
    // fitted and applied, and the stored places stay as they were.
    const std::vector<TScreenArea> screens = CurrentScreenAreas();
    const bool placesWindows = ProgramPlacesWindows();
    settings_->Change([&](TSettings& stored) {
        TWindowPositions& positions = stored.WindowPositions;
        const TWindowBounds main =
            FitWindowBounds(positions.Main(), {minimumWidth(), minimumHeight(), TopPanel->height()}, screens);
        const TWindowBounds descr = FitWindowBounds(positions.Descr(), TDescripWindow::Limits(), screens);
        positions.KeepMain(main, !placesWindows);
        positions.KeepDescr(descr, !placesWindows);
    });
    const TWindowPositions& bounds = Settings().WindowPositions;
    resize(bounds.MainW, bounds.MainH);
    if (placesWindows)
        move(bounds.MainX, bounds.MainY);

    if (IsFirstRun(Settings().Version))
        FirstRun = 1;
    // Written anew from the values just read (the window's bounds as it now stands), so keys
    // this build does not know vanish.
    KeepMainBounds();
    ShowFailure(this, settings_->RewriteIfOtherVersion());

    if (LaunchedWithWindows == 1) {
        ShowWaitText(tr("launching at login, waiting..."));
        StartTimer->setInterval(10000);
    } else {
        StartTimer->setInterval(500);
    }
    StartTimer->start();
    FeedList->setFocus();
    // The window system's window is made during the wait, which is idle: the show at its end
    // then only maps the window, and the window appears, and its feed is asked for, sooner.
    if (LaunchedWithWindows == 0)
        (void)winId();
}

void TMainForm::StartTimerTimer() {
    StartTimer->stop();
    if (LaunchedWithWindows != 0) {
        ShowWaitText(QString());
        // No tray came during the wait: nothing could bring a hidden window back, so it shows.
        if (!TrayIcon->Available()) {
            TrayIcon->SetShown(false);
            show();
        }
    } else {
        show();
    }
    FeedList->setFocus();
    news_->Begin();
    if (TopicCombo->isEnabled()) {
        if (Settings().SelTopic < 0) {
            TopicCombo->setCurrentIndex(0);
        } else {
            TopicCombo->setCurrentIndex(Settings().SelTopic + 1);
            PostWorkMessage(this, WorkMessage::FeedDownload, TopicCombo->currentIndex() - 1);
        }
    }
    PostWorkMessage(this, WorkMessage::UpdateCheck);
    if (FirstRun == 1)
        PostWorkMessage(this, WorkMessage::ShowAbout);
}

void TMainForm::FillTopicCombo() {
    const int remembered = TopicCombo->currentIndex();
    const QSignalBlocker quiet(TopicCombo);
    TopicCombo->clear();
    TopicCombo->addItem(ImageListIcon(kImagePrompt), tr("Select your topic..."));
    shownCountry_ = Settings().SelCountry;
    const int country = KnownCountry(shownCountry_);
    for (int topic = 0; topic < kTopicCount; ++topic)
        TopicCombo->addItem(ImageListIcon(kImageFirstTopic + topic),
                            ToQString(topic == 1 ? CountryCaptions[country] : TopicCaptions[topic]));
    TopicCombo->setCurrentIndex(remembered >= 0 && remembered < TopicCombo->count() ? remembered : 0);
}

void TMainForm::OpenRequested(const OpenRequest& launch) {
    if (isVisible()) {
        // Also an iconified window: it comes back normal and in front.
        BringWindowBack(this, launch);
    } else {
        pendingLaunch_ = launch;
        PostWorkMessage(this, WorkMessage::TraySwitch, 1);
    }
}

void TMainForm::ApplySettings(const TSettings& settings) {
    if (shownCountry_ != settings.SelCountry)
        FillTopicCombo();
    news_->ApplySettings(settings);
}

void TMainForm::KeepMainBounds() {
    settings_->Change([this](TSettings& settings) {
        settings.WindowPositions.KeepMain({x(), y(), width(), height()}, !ProgramPlacesWindows());
    });
}

void TMainForm::SaveCurrentSettings() {
    KeepMainBounds();
    ShowFailure(this, settings_->Save());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        FormCloseQuery();
    }
    event->accept();
    QWidget::closeEvent(event);
    // The window is the program: the run ends with it, also while it hides in the tray.
    QCoreApplication::quit();
}

void TMainForm::FormCloseQuery() {
    if (Downloading)
        httpCli_->Abort();
    Downloading = false;
    updateController_->StopUpdateCheck();
    // An open description window closes as its own close button would close it, so the settings
    // keep where the user left it.
    if (!DescripForm.isNull() && !DescripForm->isHidden())
        DescripForm->close();
    SaveCurrentSettings();
}

} // namespace quillfox
