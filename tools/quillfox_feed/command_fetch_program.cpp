#include "commands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <unistd.h>

namespace quillfox::cli {

namespace {

// Beside the tool in the build tree; in the installed layout, in the program's own libexec folder.
std::filesystem::path FetchProgramPath(const std::filesystem::path& toolFolder) {
    std::filesystem::path program = toolFolder / kFetchProgramName;
    std::error_code error;
    if (std::filesystem::exists(program, error))
        return program;
    return (toolFolder / QUILLFOX_FETCH_DIR_FROM_BINDIR / kFetchProgramName).lexically_normal();
}

} // namespace

int RunFetchProgram(const Arguments& arguments) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path program = FetchProgramPath(self.parent_path());
    std::vector<std::string> words = {std::string(kFetchProgramName)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (!error)
        ::execv(program.c_str(), argv.data());
    std::cerr << "quillfox-feed: cannot run " << program.string() << ": "
              << (error ? error.message() : std::string(std::strerror(errno))) << "\n";
    return 2;
}

} // namespace quillfox::cli
