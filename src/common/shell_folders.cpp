/*
 * Maps three fixed names to Qt's standard locations and returns a path to which a file name can be
 * appended directly.
 */
#include "common/shell_folders.h"

#include "common/qt_text.h"

#include <QDir>
#include <QStandardPaths>

namespace quillfox {

std::string GetShellFolder(std::string_view name) {
    QStandardPaths::StandardLocation location;
    if (name == "Desktop")
        location = QStandardPaths::DesktopLocation;
    else if (name == "Programs")
        location = QStandardPaths::ApplicationsLocation;
    else if (name == "AppData")
        location = QStandardPaths::GenericConfigLocation;
    else
        return {};
    const QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return {};
    std::string result = ToUtf8(QDir::cleanPath(folder));
    // cleanPath drops a trailing slash except for the root, so "/home/u/Desktop/" needs its slash
    // again while "/" must not get a second.
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

} // namespace quillfox
