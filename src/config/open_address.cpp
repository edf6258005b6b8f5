#include "config/open_address.h"

#include "common/qt_text.h"
#include "config/desktop_entry.h"

#include <QProcess>
#include <QStringList>

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillfox {

namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectRelease>;

std::string CommandLineOf(const AppInfo& app) {
    if (!app)
        return {};
    const char* commandLine = g_app_info_get_commandline(app.get());
    return commandLine == nullptr ? std::string() : std::string(commandLine);
}

bool StartDetached(const std::vector<std::string>& command) {
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i)
        arguments.append(ToQString(command[i]));
    return QProcess::startDetached(ToQString(command.front()), arguments);
}

} // namespace

std::string LookupOpenCommand(std::string_view contentType) {
    const std::string type(contentType);
    return CommandLineOf(AppInfo(g_app_info_get_default_for_type(type.c_str(), FALSE)));
}

std::string LookupSchemeHandler(std::string_view scheme) {
    if (scheme.empty())
        return {};
    const std::string name(scheme);
    return CommandLineOf(AppInfo(g_app_info_get_default_for_uri_scheme(name.c_str())));
}

TOpenOutcome OpenAddress(std::string_view address, std::string_view webPageProgram) {
    if (!IsOpenableAddress(address))
        return TOpenOutcome::NotAllowed;
    const std::string scheme = AddressScheme(address);
    std::string commandLine;
    if (scheme == "mailto")
        commandLine = LookupSchemeHandler(scheme);
    if (commandLine.empty())
        commandLine = std::string(webPageProgram);
    if (commandLine.empty())
        commandLine = LookupSchemeHandler(scheme);
    if (commandLine.empty())
        return TOpenOutcome::NoProgram;

    const std::optional<std::vector<std::string>> command = ExpandExecLine(commandLine, address);
    if (!command)
        return TOpenOutcome::NoProgram;
    return StartDetached(*command) ? TOpenOutcome::Started : TOpenOutcome::StartFailed;
}

} // namespace quillfox
