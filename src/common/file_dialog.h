#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace quillfox {

// A name chosen in a save dialog and the filter it was chosen under (1 for the first filter).
struct TSaveChoice {
    QString FileName;
    int FilterIndex = 1;
};

// Every file dialog of the program goes through this service, so that tests can answer the
// dialogs without a person.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // Runs a save dialog with `filters`, opened in `folder`, offering the name and filter of
    // `offered`; none when the user cancels. The dialog itself asks before the name the user
    // typed replaces an existing file.
    virtual std::optional<TSaveChoice> ChooseSaveFile(QWidget* parent, const QStringList& filters,
                                                      const QString& folder, const TSaveChoice& offered) = 0;
};

// The service in use: real dialogs unless a test has installed another one.
FileDialogService& FileDialogs();

// Installs `service` (not owned) for the rest of the run; nullptr restores the real dialogs.
void SetFileDialogService(FileDialogService* service);

} // namespace quillfox
