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
    Started,       // the program was started
    NotAllowed,    // empty, or not an http, https or mailto address: nothing was done
    NoProgram,     // no web program and no handler of the scheme is registered
    StartFailed,   // the program could not be started
    UnsafeProgram, // the program's command line would not keep the address one argument
};

// Whether an Exec command line puts an address field code (%u, %U, %f, %F) into an argument
// that uses quotes or backslashes, such as `sh -c 'browser %u'`. The desktop entry format
// forbids it, and there GIO's own quoting of the address is undone: the quotes of the entry
// and of GIO close each other, and a shell that reads the argument runs what the address
// holds. A line that cannot be split counts as such a line too.
bool PutsAddressInQuotes(std::string_view commandLine);

// Opens `address` in the web program `webPageProgram` (an Exec command line, as
// LookupOpenCommand gives it) through GIO's own launcher: the default application for web pages
// when it still has that command line, else an application made from the line alone. GIO puts
// the address in place of the field code and starts the program detached, without waiting for it.
// The address is handed over as a valid URI (EncodeForUri). When `webPageProgram` is empty, or
// names a program that takes only files, GIO's default handler of the address's scheme opens it;
// mailto addresses go to that handler first. Only http, https and mailto addresses are opened, and
// a command line whose program is a field code is refused: an address is never run itself.
// Neither is a program (the web program or the scheme's handler) whose command line puts the
// address in quotes (PutsAddressInQuotes): the outcome is UnsafeProgram, and `fault`, when
// given, receives a message for the user that names the entry at fault (its name and file, or
// the command line where no entry has it) and what to do.
TOpenOutcome OpenAddress(std::string_view address, std::string_view webPageProgram,
                         std::string* fault = nullptr);

// What opening `address` came to, for the user: success when the program was started, else an
// error naming the address and why it was not opened (for UnsafeProgram, `fault` as OpenAddress
// gave it).
TOutcome OpenAddressOutcome(TOpenOutcome opened, std::string_view address, std::string_view fault = {});

} // namespace quillfox
