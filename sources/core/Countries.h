#pragma once

#include <optional>
#include <string_view>

namespace tw {

// The ISO 3166-1 numeric code of a two-letter country code ("us" gives
// 840, letter case aside), for the countries a search service is commonly
// asked about; nothing for others.
std::optional<int> CountryNumber(std::string_view alpha2);

// The location code of advertising data services for a country: 2000 plus
// its ISO 3166-1 number ("us" gives 2840).
std::optional<int> AdsLocationCode(std::string_view alpha2);

} // namespace tw
