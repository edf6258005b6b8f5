// The entry of the program's viewer module, which holds the description window and the web
// engine it links; the program loads the module when it opens its first description window.

#include "viewer/viewer_module.h"
#include "viewer/descrip_form.h"

extern "C" Q_DECL_EXPORT quillfox::TDescripWindow*
QUILLFOX_VIEWER_MODULE_ENTRY(QPointer<quillfox::TDescripWindow>* window,
                             const quillfox::TSettingsStore* settings, QWidget* owner) {
    return quillfox::OpenDescripForm(*window, *settings, owner);
}
