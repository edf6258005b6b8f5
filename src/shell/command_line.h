#pragma once

#include <string>

namespace quillfox {

// What the program's own options ask for. They are answered before Qt starts, so they work
// without a display; every other argument is left to Qt, as it always was.
enum class CommandLineRequest {
    Run,     // start the program
    Help,    // -h or --help: print HelpText() and end
    Version, // --version: print VersionText() and end
};

// The first of the program's own options among argv[1 .. argc-1]; arguments after "--" are
// not looked at.
CommandLineRequest ReadCommandLine(int argc, const char* const* argv);

// The usage, the options, the files, the environment variables and the exit status, as the
// manual page quillfox(1) gives them.
std::string HelpText();

// "<caption> <version> (build <build>)" and a line break.
std::string VersionText();

} // namespace quillfox
