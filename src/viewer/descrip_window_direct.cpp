#include "viewer/descrip_form.h"
#include "viewer/descrip_window.h"

namespace quillfox {

// Linked into what links the viewer itself, so the window is made in process.
TDescripWindow* OpenDescripWindow(QPointer<TDescripWindow>& window, const TSettingsStore& settings,
                                  QWidget* owner, std::string& /*fault*/) {
    return OpenDescripForm(window, settings, owner);
}

} // namespace quillfox
