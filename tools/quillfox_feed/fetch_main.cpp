// quillfox-feed-fetch: the fetch command of quillfox-feed, which runs it. It is a program of its
// own because it needs the platform layer (Qt Core, libcurl and their libraries), whose loading
// would otherwise slow down the start of every inspection command.

#include "commands.h"

int main(int argc, char** argv) {
    return quillfox::cli::RunFetch(quillfox::cli::Arguments(argv + 1, argv + argc));
}
