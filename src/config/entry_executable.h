#pragma once

#include "common/install_facts.h"

#include <string>

namespace quillfox {

// The program the desktop, menu and autostart entries start. When the running program is the
// installed one (the same file, also when it was reached through a symbolic link or a linked
// prefix), the entry names `installedExecutable`, the path the installation gave it, so that it
// keeps working after the file behind that path is replaced. Otherwise (a build tree, an
// unpacked package, an installation under another prefix) it names `runningExecutable`.
std::string EntryExecutable(const std::string& runningExecutable,
                            const std::string& installedExecutable = kInstalledExecutable);

} // namespace quillfox
