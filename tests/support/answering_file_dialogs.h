#pragma once

#include "common/file_dialog.h"

#include <QList>

namespace quillfox::test {

// Answers the program's file dialogs in place of a person and records what they offered.
// Installed for as long as the object lives.
class AnsweringFileDialogs final : public FileDialogService {
public:
    struct Offer {
        QStringList filters;
        QString folder;
        TSaveChoice offered;
    };

    AnsweringFileDialogs() { SetFileDialogService(this); }
    ~AnsweringFileDialogs() override { SetFileDialogService(nullptr); }

    std::optional<TSaveChoice> ChooseSaveFile(QWidget*, const QStringList& filters, const QString& folder,
                                              const TSaveChoice& offered) override {
        offers.append({filters, folder, offered});
        return answer;
    }

    // The answer to every save dialog; none answers Cancel.
    std::optional<TSaveChoice> answer;
    QList<Offer> offers;
};

} // namespace quillfox::test
