#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The Exec command line (with its field codes) of the default application for `contentType`
// as GIO reports it; empty when none is registered. The program keeps the one for "text/html"
// as WebPageProgram.
std::string LookupOpenCommand(std::string_view contentType = "text/html");

// The Exec command line of the default handler for addresses of `scheme` ("https", "mailto");
// empty when none.
std::string LookupSchemeHandler(std::string_view scheme);

enum class TOpenOutcome {
    Started,     // the program was started
    NotAllowed,  // empty, or not an http, https or mailto address: nothing was done
    NoProgram,   // no web program and no handler of the scheme is registered
    StartFailed, // the program could not be started
};

// Opens `address` in the web program: `webPageProgram` (an Exec command line) is split, its
// field codes %u %U %f %F take the address as one argument, and the program is started
// detached with that argument list, never through a shell. When `webPageProgram` is empty, the
// default handler of the address's scheme is used. mailto addresses go to the scheme's handler
// first. Only http, https and mailto addresses are opened; an address is never run itself.
TOpenOutcome OpenAddress(std::string_view address, std::string_view webPageProgram);

} // namespace quillfox
