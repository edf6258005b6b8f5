/*
 * Prints the program's caption and build on one line, ignoring any arguments.
 */
#include "commands.h"

#include "common/program_texts.h"

#include <iostream>

namespace quillfox::cli {

int RunVersion(const Arguments&) {
    std::cout << ProgramCaption() << " build " << ProgramBuild << "\n";
    return 0;
}

} // namespace quillfox::cli
