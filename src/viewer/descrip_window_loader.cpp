// The program's description window comes from its viewer module, loaded when the first window
// opens: the web engine's libraries and the graphics context it shares with the widgets cost
// more than the rest of the start together, and a run that shows no page needs neither.

#include "common/companion_file.h"
#include "common/install_facts.h"
#include "common/qt_text.h"
#include "viewer/descrip_window.h"
#include "viewer/viewer_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's own setter of the context every OpenGL context of the program shares with; Qt's modules
// (the web engine among them) declare it the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace quillfox {

namespace {

QOpenGLContext* SharedContext = nullptr;

void DeleteSharedContext() {
    if (qt_gl_global_share_context() == SharedContext)
        qt_gl_set_global_share_context(nullptr);
    delete SharedContext;
    SharedContext = nullptr;
}

// The web engine draws its pages in a context that shares with the widgets'. Qt makes that
// context while the application starts when the engine is linked; loaded later, the engine
// finds it made here, as it would have made it.
void ShareGraphicsContext() {
    if (qt_gl_global_share_context() != nullptr)
        return;
    SharedContext = new QOpenGLContext;
    SharedContext->setFormat(QSurfaceFormat::defaultFormat());
    SharedContext->create();
    qAddPostRoutine(DeleteSharedContext);
    qt_gl_set_global_share_context(SharedContext);
}

// Loads the module once a run; a failure is remembered with its reason.
TViewerModuleEntry ModuleEntry(std::string& fault) {
    static std::string loadFault;
    static const TViewerModuleEntry entry = [] {
        ShareGraphicsContext();
        // Beside the program in the build tree; in the program's own library folder once installed.
        const std::filesystem::path path =
            CompanionFilePath(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                              kViewerModuleDirFromBinDir, kViewerModuleName);
        QLibrary module(QFile::decodeName(QByteArray::fromStdString(path.string())));
        // Every symbol is bound now, so a module that does not fit this program fails here
        // with a reason, not later with a crash.
        module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!module.load()) {
            loadFault = ToUtf8(module.errorString());
            return TViewerModuleEntry{};
        }
        auto found =
            reinterpret_cast<TViewerModuleEntry>(module.resolve(QT_STRINGIFY(QUILLFOX_VIEWER_MODULE_ENTRY)));
        if (found == nullptr)
            loadFault = ToUtf8(module.errorString());
        return found;
    }();
    if (entry == nullptr)
        fault = loadFault;
    return entry;
}

} // namespace

TDescripWindow* OpenDescripWindow(QPointer<TDescripWindow>& window, const TSettingsStore& settings,
                                  QWidget* owner, std::string& fault) {
    const TViewerModuleEntry entry = ModuleEntry(fault);
    return entry != nullptr ? entry(&window, &settings, owner) : nullptr;
}

} // namespace quillfox
