// quillfox-feed: the reading chain of Quillfox Reader on the command line, for users who want
// to see why a feed does or does not load, and for scripts.

#include "commands.h"

#include <iostream>
#include <string_view>

namespace {

// One row of the command table: name is compared with the first argument, usage is printed as it
// stands, and the result of run becomes the exit status.
struct Command {
    std::string_view name;
    std::string_view usage;
    int (*run)(const quillfox::cli::Arguments&);
};

// Help and dispatch both walk this table, so a new row is enough to add a command, and help lists
// the rows in this order. Without QUILLFOX_FEED_FETCH there is no fetch row, and that name ends as
// an unknown command with status 2.
constexpr Command kCommands[] = {
    {"version", "version                 print the program's caption and build", quillfox::cli::RunVersion},
    {"repair",
     "repair [FILE|-]         write the repaired feed text; exit status 0, 1 or 2 as the repair ended",
     quillfox::cli::RunRepair},
    {"read", "read [FILE|-]           read a feed as the program does and write the outcome as JSON",
     quillfox::cli::RunRead},
    {"plain", "plain                   write standard input's HTML text as one line of plain text",
     quillfox::cli::RunPlain},
#ifdef QUILLFOX_FEED_FETCH
    {"fetch",
     "fetch [--edition N] [--topic N] [--search TEXT] [--json]\n"
     "                          download a feed as the program does and print its headlines (or JSON)",
     quillfox::cli::RunFetchProgram},
#endif
};

int Usage(std::ostream& out, int status) {
    out << "usage: quillfox-feed COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const auto& command : kCommands)
        out << "  " << command.usage << "\n";
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(std::cerr, 2);
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help")
        return Usage(std::cout, 0);
    for (const auto& command : kCommands) {
        // The handler gets just the words after its name: for "repair a.xml" argc is 3 and the
        // range holds a.xml; for "repair" alone it is empty.
        if (command.name == name)
            return command.run(quillfox::cli::Arguments(argv + 2, argv + argc));
    }
    std::cerr << "quillfox-feed: unknown command '" << name << "'\n";
    return Usage(std::cerr, 2);
}
