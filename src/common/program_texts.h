#pragma once

#include <string>
#include <string_view>

namespace quillfox {

// The build identifier; the settings file carries it as its version and the update check
// compares against it, both as text.
inline constexpr const char* ProgramBuild = "010000";

// The program's fixed texts. Each call decodes the stored form again; nothing keeps the plain
// text around.
std::string ProgramShortName();
std::string ProgramCaption();
std::string ParentFolderName();
std::string FeedQueryFormat();
std::string FeedUserAgent();
std::string DefaultHomeUrl();
std::string ClosedVersionMessage();
std::string NewsUrl();
std::string MailUrl();
std::string ProductsUrl();
std::string LogoText();
std::string SmallPrint1();
std::string SmallPrint2();
std::string ContactText();

// The support mail address that ends the feed error messages (Mail without its "mailto:").
std::string SupportMailAddress();

// A feed error message: `head`, then "\r\n\r\nplease try again later...\r\nIf this problem
// persists, please inform us, thanks.\r\n\r\n" and the support mail address.
std::string TryAgainLaterMessage(std::string_view head);

// The two addresses that demonstrations and tests may replace through the environment
// variables QUILLFOX_FEED_BASE_URL and QUILLFOX_UPDATE_URL (when set and not empty).
std::string FeedBaseUrl();
std::string UpdateInfoUrl();

} // namespace quillfox
