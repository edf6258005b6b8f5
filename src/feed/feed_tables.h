#pragma once

#include <array>
#include <string_view>

namespace quillfox {

// The topics of the news service, indexed by the topic index 0 to 8 that the main window's
// FeedDownload work message carries and `SelTopic` stores. Topic 1 is the national news of the
// chosen edition.
inline constexpr int kTopicCount = 9;
extern const std::array<std::string_view, kTopicCount> TopicCaptions;
extern const std::array<std::string_view, kTopicCount> TopicCodes;

// The national editions, indexed by `SelCountry`. Captions are UTF-8; codes are the service's
// edition parameter and are sent unchanged.
inline constexpr int kCountryCount = 31;
inline constexpr int kDefaultCountry = 29; // United States
extern const std::array<std::string_view, kCountryCount> CountryCaptions;
extern const std::array<std::string_view, kCountryCount> CountryCodes;

// A stored topic index as the tables know it: any index outside them is -1, no topic.
inline int KnownTopic(int topic) { return topic >= 0 && topic < kTopicCount ? topic : -1; }
// A stored edition index as the tables know it: any index outside them is the default edition.
inline int KnownCountry(int country) {
    return country >= 0 && country < kCountryCount ? country : kDefaultCountry;
}

} // namespace quillfox
