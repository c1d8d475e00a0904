#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A country or language as a list shows it: its name and its code.
struct PlaceName {
    std::string code;
    std::string name;
};

// Every ISO 3166-1 country, by code ("gb", "United Kingdom").
std::vector<PlaceName> CountryNames();
// Every language with an ISO 639-1 code ("en", "English").
std::vector<PlaceName> LanguageNames();

// How a list shows one: "United Kingdom — gb".
std::string ListEntry(const PlaceName& place);

// The two-letter code of the country text names, in letter case aside: its
// code ("GB"), a list entry ("United Kingdom — gb"), its name ("united
// kingdom"), or "uk", the usual guess for gb. Nothing for anything else.
std::optional<std::string> CountryCodeOf(std::string_view text);

// The language code text names: a list entry ("English — en"), a name, or a
// code such as en, fil or pt-BR whose language is known (plus the old codes
// iw, in, ji and jw some services still take); a region after it is kept as
// written. Nothing for anything else.
std::optional<std::string> LanguageCodeOf(std::string_view text);

// The ISO 3166-1 numeric code of a two-letter country code ("us" gives
// 840, letter case aside, "uk" as gb); nothing for others.
std::optional<int> CountryNumber(std::string_view alpha2);

// The location code of advertising data services for a country: 2000 plus
// its ISO 3166-1 number ("us" gives 2840).
std::optional<int> AdsLocationCode(std::string_view alpha2);

} // namespace tw
