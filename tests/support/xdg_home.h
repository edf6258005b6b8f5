#pragma once

#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace quillfox::test {

// A temporary home with its own XDG folders, put into the environment (HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR, and XDG_CONFIG_DIRS and XDG_DATA_DIRS so
// that nothing of the machine's own registrations leaks in). The folders of the home are made;
// Desktop is not, so that tests can show what happens without it.
class XdgHome {
public:
    XdgHome() {
        for (const char* folder : {".config", ".local/share", ".cache", "runtime", "etc-xdg", "share"})
            std::filesystem::create_directories(dir_.path() / folder);
        ::chmod((dir_.path() / "runtime").c_str(), 0700);
        Set("HOME", dir_.path());
        Set("XDG_CONFIG_HOME", configHome());
        Set("XDG_DATA_HOME", dataHome());
        Set("XDG_CACHE_HOME", dir_.path() / ".cache");
        Set("XDG_RUNTIME_DIR", runtimeDir());
        Set("XDG_CONFIG_DIRS", dir_.path() / "etc-xdg");
        Set("XDG_DATA_DIRS", dir_.path() / "share");
    }

    const std::filesystem::path& home() const { return dir_.path(); }
    std::filesystem::path configHome() const { return dir_.path() / ".config"; }
    std::filesystem::path dataHome() const { return dir_.path() / ".local/share"; }
    std::filesystem::path runtimeDir() const { return dir_.path() / "runtime"; }
    std::filesystem::path desktop() const { return dir_.path() / "Desktop"; }

private:
    static void Set(const char* name, const std::filesystem::path& value) {
        ::setenv(name, value.c_str(), 1);
    }

    TempDir dir_;
};

} // namespace quillfox::test
