/*
 * Hands out the program's fixed texts by decoding their stored form, and builds the support
 * address and the feed error message from them. Two addresses consult an environment variable
 * first and decode only when it gives nothing.
 */
#include "common/program_texts.h"

#include "common/code_cript.h"
#include "common/encoded_texts.h"

#include <cstdlib>

namespace quillfox {

namespace {

std::string FromEnvironmentOr(const char* variable, std::string_view encoded) {
    // getenv may return null, so that is tested before the first character is read. The value is
    // copied into the returned string, and a later change of the variable shows at the next call.
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0')
        return value;
    return DecodeText(encoded);
}

} // namespace

std::string ProgramShortName() { return DecodeText(encoded::ProgramShortName); }
std::string ProgramCaption() { return DecodeText(encoded::ProgramCaption); }
std::string ParentFolderName() { return DecodeText(encoded::ParentFolderName); }
std::string FeedQueryFormat() { return DecodeText(encoded::FeedQueryFormat); }
std::string FeedUserAgent() { return DecodeText(encoded::FeedUserAgent); }
std::string DefaultHomeUrl() { return DecodeText(encoded::HomeUrl); }
std::string ClosedVersionMessage() { return DecodeText(encoded::ClosedVersionMessage); }
std::string NewsUrl() { return DecodeText(encoded::News); }
std::string MailUrl() { return DecodeText(encoded::Mail); }
std::string ProductsUrl() { return DecodeText(encoded::Products); }
std::string LogoText() { return DecodeText(encoded::LogoText); }
std::string SmallPrint1() { return DecodeText(encoded::SmallPrint1); }
std::string SmallPrint2() { return DecodeText(encoded::SmallPrint2); }
std::string ContactText() { return DecodeText(encoded::ContactText); }

std::string SupportMailAddress() {
    std::string address = MailUrl();
    constexpr std::string_view kScheme = "mailto:";
    // "mailto:name" becomes "name"; a text without this exact lower-case prefix is returned whole.
    if (address.starts_with(kScheme))
        address.erase(0, kScheme.size());
    return address;
}

std::string TryAgainLaterMessage(std::string_view head) {
    std::string message(head);
    // The constant brings its own blank lines at both ends, so the head needs no trailing line
    // break and the address stands on a line by itself.
    message +=
        "\r\n\r\nplease try again later...\r\nIf this problem persists, please inform us, thanks.\r\n\r\n";
    return message + SupportMailAddress();
}

std::string FeedBaseUrl() { return FromEnvironmentOr("QUILLFOX_FEED_BASE_URL", encoded::FeedBaseUrl); }
std::string UpdateInfoUrl() { return FromEnvironmentOr("QUILLFOX_UPDATE_URL", encoded::UpdateInfoUrl); }

} // namespace quillfox
