#pragma once

#include "common/outcome.h"

#include <QString>

class QWidget;

namespace quillfox {

enum class MessageAnswer { Ok, Yes, No };

// A window that draws a title bar of its own at its top names the bar's height in this
// property; a box shown for the window is centred on it but never covers that bar.
inline constexpr const char* kOwnTitleBarHeightProperty = "quillfoxOwnTitleBarHeight";

// Every message box of the program, titled with the program's caption, goes through this service, so that
// tests can answer the boxes and read their texts without a person.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MessageAnswer Show(QWidget* parent, MessageKind kind, const QString& text) = 0;
};

// The service in use: real message boxes unless a test has installed another one.
MessageBoxService& MessageBoxes();

// Shows a failed outcome's message in the outcome's kind of box; a success shows nothing.
void ShowFailure(QWidget* parent, const TOutcome& outcome);

// Installs `service` (not owned) for the rest of the run; nullptr restores the real boxes.
void SetMessageBoxService(MessageBoxService* service);

} // namespace quillfox
