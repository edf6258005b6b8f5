/*
 * Holds the captions and codes of topics and editions in parallel arrays, so that one index
 * selects both a caption and the code that BuildFeedUrl puts into the feed address.
 */
#include "feed/feed_tables.h"

namespace quillfox {

const std::array<std::string_view, kTopicCount> TopicCaptions = {
    "World",         "[ your country ]", "Business",     "Science & technology", "Sports",
    "Entertainment", "Health",           "Most popular", "Top Stories",
};

// Entry i belongs to TopicCaptions[i], so both tables must be reordered together.
const std::array<std::string_view, kTopicCount> TopicCodes = {"w", "n", "b", "t", "s", "e", "m", "po", "h"};

const std::array<std::string_view, kCountryCount> CountryCaptions = {
    "Argentina",       "Australia",    "België",   "Belgique",   "Brasil",         "Canada English",
    "Canada Français", "Chile",        "Colombia", "Cuba",       "Deutschland",    "España",
    "Estados Unidos",  "France",       "India",    "Ireland",    "Italia",         "México",
    "Nederland",       "New Zealand",  "Norge",    "Österreich", "Perú",           "Portugal",
    "Schweiz",         "South Africa", "Suisse",   "Sverige",    "United Kingdom", "United States",
    "Venezuela",
};

// Paired by index with CountryCaptions: 10 is "Deutschland" and "de". kDefaultCountry (29) must
// keep landing on "us"; a missing entry would compile and leave an empty code at the end.
const std::array<std::string_view, kCountryCount> CountryCodes = {
    "es_ar", "au",       "nl_be", "fr_be", "pt-BR_br", "ca",    "fr_ca", "es_cl", "es_co", "es_cu", "de",
    "es",    "es_us",    "fr",    "in",    "en_ie",    "it",    "es_mx", "nl_nl", "nz",    "no_no", "de_at",
    "es_pe", "pt-PT_pt", "de_ch", "en_za", "fr_ch",    "sv_se", "uk",    "us",    "es_ve",
};

} // namespace quillfox
