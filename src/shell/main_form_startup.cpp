// The main window's start and end: the run-time half of its creation, the deferred startup,
// the startup timer, a second start's request, and the close path.

#include "common/message_box.h"
#include "common/program_texts.h"
#include "common/qt_text.h"
#include "common/screen_areas.h"
#include "common/support.h"
#include "config/open_address.h"
#include "config/shortcuts.h"
#include "feed/feed_tables.h"
#include "feed/http_cli.h"
#include "resources/program_pictures.h"
#include "shell/main_form.h"
#include "shell/window_restore.h"
#include "shell/work_messages.h"
#include "update/update_controller.h"
#include "viewer/descrip_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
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
    Values.WebPageProgram = LookupOpenCommand();
    Values.PopupInfo = TPopups{};
    Values.PopupInfo.HomeUrl = DefaultHomeUrl();
    LaunchedWithWindows = AutostartEntryExists() ? 1 : 0;
    if (LaunchedWithWindows == 1 && QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon->show();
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

    // Stored bounds are fitted to the screens before anything uses them: a window never opens
    // larger than its screen's available area, nor with its title bar on no screen, and bounds
    // far beyond the screen are not kept or written back.
    const std::vector<TScreenArea> screens = CurrentScreenAreas();
    settings_->Change([&](TSettings& stored) {
        TWindowPositions& positions = stored.WindowPositions;
        const TWindowBounds main =
            FitWindowBounds({positions.MainX, positions.MainY, positions.MainW, positions.MainH},
                            {minimumWidth(), minimumHeight(), TopPanel->height()}, screens);
        const TWindowBounds descr =
            FitWindowBounds({positions.DescrX, positions.DescrY, positions.DescrW, positions.DescrH},
                            TDescripForm::Limits(), screens);
        positions = {main.Left,  main.Top,  main.Width,  main.Height,
                     descr.Left, descr.Top, descr.Width, descr.Height};
    });
    const TWindowPositions& bounds = Settings().WindowPositions;
    resize(bounds.MainW, bounds.MainH);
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
}

void TMainForm::StartTimerTimer() {
    StartTimer->stop();
    if (LaunchedWithWindows != 0) {
        ShowWaitText(QString());
        // Without a tray the window would be unreachable: it waits iconified instead.
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            showMinimized();
    } else {
        show();
    }
    FeedList->setFocus();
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

void TMainForm::OpenRequested() {
    if (isVisible()) {
        // Also an iconified window: it comes back normal and in front.
        BringWindowBack(this);
    } else {
        PostWorkMessage(this, WorkMessage::TraySwitch, 1);
    }
}

void TMainForm::ApplySettings(const TSettings& settings) {
    if (shownCountry_ != settings.SelCountry)
        FillTopicCombo();
}

void TMainForm::KeepMainBounds() {
    settings_->Change([this](TSettings& settings) {
        settings.WindowPositions.MainX = x();
        settings.WindowPositions.MainY = y();
        settings.WindowPositions.MainW = width();
        settings.WindowPositions.MainH = height();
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
    SaveCurrentSettings();
}

} // namespace quillfox
