#pragma once

#include "viewer/descrip_window.h"

// The one function the viewer module exports: OpenDescripWindow's work, done in the module.
#define QUILLFOX_VIEWER_MODULE_ENTRY QuillfoxOpenDescripWindow

namespace quillfox {

// The module's file name; beside the program in the build tree, in the program's own library
// folder once installed.
inline constexpr char kViewerModuleName[] = "quillfox-viewer.so";

using TViewerModuleEntry = TDescripWindow* (*)(QPointer<TDescripWindow>* window,
                                               const TSettingsStore* settings, QWidget* owner);

} // namespace quillfox
