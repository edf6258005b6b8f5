#pragma once

// The update check of one run, as the main window owns it: it starts the background download
// of the update information, learns of its end, stops it when the window closes, and reads
// the downloaded file. The main window wires its work messages to it: UpdateCheck calls
// StartUpdateCheck, UpdateInfoReady posts UpdateRead, UpdateRead calls ReadUpdateInfo and
// carries out the result, and the close query calls StopUpdateCheck.

#include "feed/proxy.h"
#include "update/popups.h"
#include "update/srvc_thread.h"
#include "update/update_info.h"

#include <QObject>

#include <memory>
#include <string>

namespace quillfox {

class UpdateController : public QObject {
    Q_OBJECT

public:
    explicit UpdateController(QObject* parent = nullptr);
    // Stops a running check and deletes its file.
    ~UpdateController() override;

    // Starts the download of the update information (UpdateInfoUrl()) into a new temporary
    // file, through `proxy` (a copy is taken). Does nothing while a check runs.
    void StartUpdateCheck(const TProxy& proxy);

    // Stops a running check and waits for its thread (within about 10 ms), then deletes the
    // downloaded file if one is left, whatever happened before. UpdateInfoReady is not emitted
    // afterwards. Meant for the main window's close query; safe to call in any state.
    void StopUpdateCheck();

    // A download thread has been started and has not yet ended or been stopped.
    bool UpdateChecking() const { return updateChecking_; }

    // The temporary file of the current or last check (empty before the first).
    const std::string& UpdateFileName() const { return updateFileName_; }

    // Reads UpdateFileName (and deletes it) with this program's signature and build, the
    // current popups and today's date; the main window then takes the popups, sets its
    // VersionClosed when the result says so, and carries out the actions in order.
    TUpdateInfoResult ReadUpdateInfo(const TPopups& popups) const;

    // Today in the user's locale's short date format, the text DateShown is compared with.
    static std::string TodayText();

Q_SIGNALS:
    // A usable update information has arrived in UpdateFileName (main thread, from the event
    // loop, never after StopUpdateCheck). The main window posts its UpdateRead work message on it.
    void UpdateInfoReady();

private:
    // The completion step of the download thread (main thread, the thread waiting).
    void UpdateDownloaded(bool succeeded);
    // The download thread has ended by itself.
    void UpdateThreadTerminate();

    bool updateChecking_ = false;
    bool readyPending_ = false; // UpdateInfoReady is on its way through the event loop
    std::string updateFileName_;
    std::unique_ptr<TSrvcThread> updateThread_;
};

} // namespace quillfox
