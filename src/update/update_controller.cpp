#include "update/update_controller.h"

#include "common/program_texts.h"
#include "common/support.h"

#include <QDate>
#include <QLocale>

#include <unistd.h>

namespace quillfox {

UpdateController::UpdateController(QObject* parent) : QObject(parent) {}

UpdateController::~UpdateController() { StopUpdateCheck(); }

void UpdateController::StartUpdateCheck(const TProxy& proxy) {
    if (updateChecking_)
        return;
    updateChecking_ = true;
    updateFileName_ = NewTempDataFile(TempFolder());

    TSrvcInfo info{UpdateInfoUrl(), updateFileName_, proxy};
    // Calls from the download thread are queued to this object, so they are dropped with it;
    // its destructor stops the thread first, which serves a pending completion step itself.
    MainThreadPost post = [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    };
    updateThread_ = std::make_unique<TSrvcThread>(
        std::move(info), std::move(post), [this](bool succeeded) { UpdateDownloaded(succeeded); },
        [this] { UpdateThreadTerminate(); });
    updateThread_->Start(/*lowerPriority=*/true);
}

void UpdateController::UpdateDownloaded(bool succeeded) {
    if (!succeeded || ::access(updateFileName_.c_str(), F_OK) != 0)
        return;
    // Announced from the event loop, not from inside the step: the download thread is waiting
    // here, and whoever listens may want to stop the check or close the program.
    readyPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!readyPending_)
                return;
            readyPending_ = false;
            Q_EMIT UpdateInfoReady();
        },
        Qt::QueuedConnection);
}

void UpdateController::UpdateThreadTerminate() {
    // The thread has returned or is about to; joining it here takes no time.
    updateThread_.reset();
    updateChecking_ = false;
}

void UpdateController::StopUpdateCheck() {
    readyPending_ = false;
    if (updateThread_) {
        updateThread_->Stop();
        updateThread_.reset();
    }
    updateChecking_ = false;
    if (!updateFileName_.empty())
        ::unlink(updateFileName_.c_str());
}

TUpdateInfoResult UpdateController::ReadUpdateInfo(const TPopups& popups) const {
    return quillfox::ReadUpdateInfo(updateFileName_, ProgramShortName(), ProgramBuild, popups, TodayText());
}

std::string UpdateController::TodayText() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

} // namespace quillfox
