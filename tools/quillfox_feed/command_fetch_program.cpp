/*
 * Replaces the running process with the separate fetch program, passing the arguments on. On
 * success the exit status is that program's own; status 2 from here means it could not be started.
 */
#include "commands.h"

#include "common/companion_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace quillfox::cli {

int RunFetchProgram(const Arguments& arguments) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Beside the tool in the build tree; in the program's own libexec folder once installed.
    const std::filesystem::path program =
        CompanionFilePath(self.parent_path(), QUILLFOX_FETCH_DIR_FROM_BINDIR, kFetchProgramName);
    std::vector<std::string> words = {std::string(kFetchProgramName)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // execv needs writable pointers and a null at the end. They point into `words`, which must not
    // change from here on.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!error)
        ::execv(program.c_str(), argv.data());
    // Reached only on failure, since a successful execv does not return.
    std::cerr << "quillfox-feed: cannot run " << program.string() << ": "
              << (error ? error.message() : std::string(std::strerror(errno))) << "\n";
    return 2;
}

} // namespace quillfox::cli
