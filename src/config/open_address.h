#pragma once

#include "common/outcome.h"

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

// Opens `address` in the web program `webPageProgram` (an Exec command line, as
// LookupOpenCommand gives it) through GIO's own launcher: the default application for web pages
// when it still has that command line, else an application made from the line alone. GIO puts
// the address in place of the field code, quoted for a shell where the code sits inside a longer
// argument (as in `sh -c "browser %u"`), and starts the program detached, without waiting for it.
// The address is handed over as a valid URI (EncodeForUri). When `webPageProgram` is empty, or
// names a program that takes only files, GIO's default handler of the address's scheme opens it;
// mailto addresses go to that handler first. Only http, https and mailto addresses are opened, and
// a command line whose program is a field code is refused: an address is never run itself.
TOpenOutcome OpenAddress(std::string_view address, std::string_view webPageProgram);

// What opening `address` came to, for the user: success when the program was started, else an
// error naming the address and why it was not opened.
TOutcome OpenAddressOutcome(TOpenOutcome opened, std::string_view address);

} // namespace quillfox
