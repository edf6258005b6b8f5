/*
 * Hands out save dialogs through one replaceable pointer: while it is null, callers get the Qt
 * service, which builds a new dialog for each question.
 */
#include "common/file_dialog.h"

#include <QFileDialog>

namespace quillfox {

namespace {

class QtFileDialogService final : public FileDialogService {
public:
    std::optional<TSaveChoice> ChooseSaveFile(QWidget* parent, const QStringList& filters,
                                              const QString& folder, const TSaveChoice& offered) override {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters(filters);
        // Filter numbers start at 1 and list positions at 0: FilterIndex 2 picks filters[1], and a
        // number out of range falls back to the first filter.
        dialog.selectNameFilter(filters.value(offered.FilterIndex - 1, filters.value(0)));
        dialog.setDirectory(folder);
        if (!offered.FileName.isEmpty())
            dialog.selectFile(offered.FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // A filter missing from the list gives indexOf -1 and so FilterIndex 0.
        return TSaveChoice{dialog.selectedFiles().first(),
                           static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
    }
};

FileDialogService* installed = nullptr;

} // namespace

FileDialogService& FileDialogs() {
    static QtFileDialogService real;
    return installed != nullptr ? *installed : real;
}

void SetFileDialogService(FileDialogService* service) { installed = service; }

} // namespace quillfox
