/*
 * Opens a web or mail address in a program registered on the desktop, through GIO. OpenAddress
 * refuses what is not openable, encodes the rest and chooses between the given web program and the
 * handler of the scheme. WebProgram and LaunchWithSchemeHandler find the application, and
 * MayTakeAddress checks a found application's command line before LaunchWith hands it the address.
 * `fault` is filled only along with UnsafeProgram, and OpenAddressOutcome turns outcome and fault
 * into the message for the user.
 */
#include "config/open_address.h"

#include "config/web_address.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <vector>

namespace quillfox {

namespace {

// unique_ptr runs its deleter only on a non-null pointer, so an AppInfo may hold the null that GIO
// returns when no application is found.
struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectRelease>;

struct KeyFileRelease {
    void operator()(GKeyFile* keyFile) const { g_key_file_unref(keyFile); }
};

struct ErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorRelease>;

std::string CommandLineOf(GAppInfo* app) {
    if (app == nullptr)
        return {};
    // The string belongs to `app`, so it is copied before the caller can release the application.
    const char* commandLine = g_app_info_get_commandline(app);
    return commandLine == nullptr ? std::string() : std::string(commandLine);
}

// Whether the program word of an Exec line holds a field code, which would make the address the
// program to run; a line that cannot be split has no program word to trust either.
bool ProgramWordIsUnsafe(const std::string& commandLine) {
    gint count = 0;
    gchar** words = nullptr;
    if (!g_shell_parse_argv(commandLine.c_str(), &count, &words, nullptr))
        return true;
    // A successful split yields at least one word, because GLib reports an empty line as an error.
    const std::string program = words[0];
    g_strfreev(words);
    // Steps over "%%" as a pair: "a%%b" passes, while "%u" and a lone "%" at the end of the word
    // are refused.
    for (std::size_t at = program.find('%'); at != std::string::npos; at = program.find('%', at + 2)) {
        if (at + 1 >= program.size() || program[at + 1] != '%')
            return true;
    }
    return false;
}

// The application that `commandLine` starts: the default one for web pages when it has exactly
// that line (so its other keys, such as the working folder or D-Bus activation, apply too),
// otherwise one that GIO builds from the line. Nothing when GIO cannot find the program.
AppInfo WebProgram(const std::string& commandLine) {
    // This may hold null; its command line then reads as empty and does not equal the non-empty
    // line that OpenAddress passes.
    AppInfo current(g_app_info_get_default_for_type("text/html", FALSE));
    if (CommandLineOf(current.get()) == commandLine)
        return current;
    if (ProgramWordIsUnsafe(commandLine))
        return nullptr;
    const std::unique_ptr<GKeyFile, KeyFileRelease> entry(g_key_file_new());
    g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_TYPE,
                          G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
    g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, "Web browser");
    g_key_file_set_string(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC,
                          commandLine.c_str());
    GDesktopAppInfo* built = g_desktop_app_info_new_from_keyfile(entry.get());
    return AppInfo(built == nullptr ? nullptr : G_APP_INFO(built));
}

// The entry behind `app` for a message: its name and file, or the command line alone where no
// file has it.
std::string EntryOf(GAppInfo* app, const std::string& commandLine) {
    // An application built from a key file in memory has no file name, so the message can only
    // quote its command line.
    const char* file =
        G_IS_DESKTOP_APP_INFO(app) ? g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(app)) : nullptr;
    const char* name = g_app_info_get_name(app);
    if (file == nullptr)
        return "the web browser command line \"" + commandLine + "\"";
    return "the web browser entry \"" + std::string(name == nullptr ? "" : name) + "\" (" + file +
           ", Exec=" + commandLine + ")";
}

// Whether `app` may be given an address; otherwise `fault`, when given, learns why.
bool MayTakeAddress(GAppInfo* app, std::string* fault) {
    const std::string commandLine = CommandLineOf(app);
    if (!PutsAddressInQuotes(commandLine))
        return true;
    if (fault != nullptr) {
        *fault = "The address was not opened: " + EntryOf(app, commandLine) +
                 " puts the address inside quotes, where it could run as commands. Choose another "
                 "default web browser, or correct that entry so that its field code (such as %u) "
                 "stands alone.";
    }
    return false;
}

TOpenOutcome LaunchWith(GAppInfo* app, const std::string& uri) {
    // A list of one element on the stack: zero-initialising it leaves no neighbours, and it
    // borrows the text of `uri`, which outlives the call.
    GList uris{};
    uris.data = const_cast<char*>(uri.c_str());
    GError* error = nullptr;
    const bool started = g_app_info_launch_uris(app, &uris, nullptr, &error);
    // Takes over the error so that it is freed on return; after a successful start it is null and
    // nothing is freed.
    Error released(error);
    return started ? TOpenOutcome::Started : TOpenOutcome::StartFailed;
}

// A registered handler is fetched here instead of being left to GIO, so that its command line can
// be checked before the launch. GIO's own default launch is tried only when there is no handler to
// check.
TOpenOutcome LaunchWithSchemeHandler(const std::string& uri, const std::string& scheme, std::string* fault) {
    const AppInfo handler(g_app_info_get_default_for_uri_scheme(scheme.c_str()));
    if (handler) {
        if (!MayTakeAddress(handler.get(), fault))
            return TOpenOutcome::UnsafeProgram;
        return LaunchWith(handler.get(), uri);
    }
    GError* error = nullptr;
    const bool started = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    Error released(error);
    if (started)
        return TOpenOutcome::Started;
    // The handler is looked up again only to tell the two failures apart: none registered, or one
    // that did not start.
    return LookupSchemeHandler(scheme).empty() ? TOpenOutcome::NoProgram : TOpenOutcome::StartFailed;
}

} // namespace

std::string LookupOpenCommand(std::string_view contentType) {
    // GIO needs a null-terminated string, which a string_view does not promise.
    const std::string type(contentType);
    return CommandLineOf(AppInfo(g_app_info_get_default_for_type(type.c_str(), FALSE)).get());
}

std::string LookupSchemeHandler(std::string_view scheme) {
    if (scheme.empty())
        return {};
    const std::string name(scheme);
    return CommandLineOf(AppInfo(g_app_info_get_default_for_uri_scheme(name.c_str())).get());
}

// Splits the line into words that keep their quotes and backslashes, then looks for a word holding
// both an address field code and one of those characters. GLib's own splitter would strip the very
// characters that are being looked for.
bool PutsAddressInQuotes(std::string_view commandLine) {
    // The words as GLib splits the line, each as written, quotes and backslashes included.
    std::vector<std::string> words(1);
    // The quote character that is open at this point, or 0 outside quotes.
    char quote = 0;
    for (std::size_t at = 0; at < commandLine.size(); ++at) {
        const char c = commandLine[at];
        if (quote == 0 && (c == ' ' || c == '\t' || c == '\n')) {
            // A run of blanks must not add empty words; a blank at the end may leave one, which
            // holds no field code.
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        words.back() += c;
        // An escaped character is taken together with its backslash, so \" neither opens nor
        // closes a quote. Inside single quotes a backslash is an ordinary character and has no
        // such branch.
        if (quote == 0 && c == '\\' && at + 1 < commandLine.size())
            words.back() += commandLine[++at];
        else if (quote == '"' && c == '\\' && at + 1 < commandLine.size())
            words.back() += commandLine[++at];
        else if (quote == 0 && (c == '\'' || c == '"'))
            quote = c;
        else if (c == quote)
            quote = 0;
    }
    if (quote != 0)
        return true;
    for (const std::string& word : words) {
        bool fieldCode = false;
        // Advancing by two keeps "%%u" from being read as a field code: the first pair is "%%",
        // and the search goes on at the "u".
        for (std::size_t at = word.find('%'); at != std::string::npos && at + 1 < word.size();
             at = word.find('%', at + 2)) {
            const char code = word[at + 1];
            fieldCode = fieldCode || code == 'u' || code == 'U' || code == 'f' || code == 'F';
        }
        // The quotes need not surround the code: --url="%u" is caught, while "my browser" %u
        // passes because its quotes belong to another word.
        if (fieldCode && word.find_first_of("'\"\\") != std::string::npos)
            return true;
    }
    return false;
}

TOpenOutcome OpenAddress(std::string_view address, std::string_view webPageProgram, std::string* fault) {
    if (!IsOpenableAddress(address))
        return TOpenOutcome::NotAllowed;
    const std::string uri = EncodeForUri(address);
    const std::string scheme = AddressScheme(address);
    // A mailto address without a mail handler goes on to the web program.
    if (webPageProgram.empty() || (scheme == "mailto" && !LookupSchemeHandler(scheme).empty()))
        return LaunchWithSchemeHandler(uri, scheme, fault);

    const AppInfo program = WebProgram(std::string(webPageProgram));
    if (!program)
        return TOpenOutcome::StartFailed;
    // A line such as `browser %f` accepts files only, so the scheme's handler takes over.
    if (!g_app_info_supports_uris(program.get()))
        return LaunchWithSchemeHandler(uri, scheme, fault);
    if (!MayTakeAddress(program.get(), fault))
        return TOpenOutcome::UnsafeProgram;
    return LaunchWith(program.get(), uri);
}

TOutcome OpenAddressOutcome(TOpenOutcome opened, std::string_view address, std::string_view fault) {
    const std::string quoted = "\"" + std::string(address) + "\"";
    // There is no default label, so the compiler can warn when a new outcome is not handled here.
    switch (opened) {
    case TOpenOutcome::Started:
        return TOutcome::Success();
    case TOpenOutcome::NotAllowed:
        if (address.empty())
            return TOutcome::Failure("There is no address to open.");
        return TOutcome::Failure("The address " + quoted +
                                 " is not opened: only http, https and mailto addresses are.");
    case TOpenOutcome::NoProgram:
        return TOutcome::Failure("No web browser is set up to open " + quoted + ".");
    case TOpenOutcome::StartFailed:
        return TOutcome::Failure("The web browser could not be started to open " + quoted + ".");
    case TOpenOutcome::UnsafeProgram:
        if (!fault.empty())
            return TOutcome::Failure(std::string(fault));
        return TOutcome::Failure("The web browser's command line would put " + quoted +
                                 " inside quotes: it is not opened.");
    }
    return TOutcome::Success();
}

} // namespace quillfox
