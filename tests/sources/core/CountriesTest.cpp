/*
 * Checks the country and language lookups. AdsLocationCode turns a two-letter country code, in
 * either letter case, into 2000 plus its ISO number (so "us" gives 2840) and gives nothing for an
 * unknown or three-letter code. CountryCodeOf and LanguageCodeOf accept a code, a name or an entry
 * built by ListEntry, and give back the code; a language keeps its region or script part.
 */
#include "sources/core/Countries.h"

#include <gtest/gtest.h>

namespace tw {

TEST(Countries, AdsLocationCodesAre2000PlusTheIsoNumber) {
    EXPECT_EQ(AdsLocationCode("us"), 2840);
    EXPECT_EQ(AdsLocationCode("GB"), 2826);
    EXPECT_EQ(AdsLocationCode("de"), 2276);
    EXPECT_EQ(AdsLocationCode("at"), 2040);
    // A three-letter code is refused even where a two-letter code for the same country is known.
    EXPECT_FALSE(AdsLocationCode("xx"));
    EXPECT_FALSE(AdsLocationCode("usa"));
}

} // namespace tw

namespace tw {
namespace {

TEST(Countries, ACountryIsTakenByItsCodeItsNameOrItsListEntry) {
    // Matching ignores surrounding spaces and letter case, and "uk" is taken as "gb". A bare
    // prefix of a name, such as "Un", matches nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"gb", "gb"},
        {"GB", "gb"},
        {" uk ", "gb"},
        {"United Kingdom", "gb"},
        {"united kingdom", "gb"},
        {"United Kingdom \xE2\x80\x94 gb", "gb"},
        {"South Korea", "kr"},
        {"am", "am"},
        {"xx", nullptr},
        {"Un", nullptr},
        {"", nullptr},
        {"usa", nullptr},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(CountryCodeOf(text), code ? std::optional<std::string>(code) : std::nullopt) << text;
    // "uk" was sent as an empty location code, which made the body no JSON.
    EXPECT_EQ(AdsLocationCode("uk"), 2826);
    // Takes a code that CountryCodeOf accepts as itself ("am" above) and checks that it gets a
    // location code too.
    EXPECT_EQ(AdsLocationCode("am"), 2051);
    EXPECT_EQ(ListEntry({"gb", "United Kingdom"}), "United Kingdom \xE2\x80\x94 gb");
    EXPECT_GT(CountryNames().size(), 240u);
}

TEST(Countries, ALanguageIsTakenByItsCodeOrNameAndKeepsItsRegion) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"},
        {"English", "en"},
        {"English \xE2\x80\x94 en", "en"},
        {"pt-BR", "pt-BR"},
        {"PT-BR", "pt-BR"},
        {"zh-Hant", "zh-Hant"},
        {"fil", "fil"},
        {"iw", "iw"},
        {"xx", nullptr},
        {"en-", nullptr},
        {"english-us", nullptr},
        {"Klingonish", nullptr},
    };
    // A trailing "-" or a region that is not a known code makes the whole text fail, rather than
    // falling back to the bare language.
    for (const auto& [text, code] : cases)
        EXPECT_EQ(LanguageCodeOf(text), code ? std::optional<std::string>(code) : std::nullopt) << text;
}

} // namespace
} // namespace tw
