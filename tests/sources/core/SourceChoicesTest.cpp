/*
 * Checks that WriteSourceChoices changes a settings text only where the before and after choices
 * differ. It keeps hand-written comments, untouched keys and unrelated sections as they stand, and
 * adds any missing line or section at the end.
 */
#include "sources/core/SourceChoices.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SourceChoices, OnlyWhatChangedIsWrittenAndEverythingElseStays) {
    const std::string file =
        "; written by hand\n[Google]\nPauseMs=3000\nApiKey=old\n\n[Network]\nProxy=socks5://127.0.0.1:1080\n";
    // Each source entry is name, preset, key, followed by country and language; Msn starts with
    // preset "Mojeek", which the file never mentions.
    SourceChoices before{{{"Google", "", "old"}, {"Yahoo", "", ""}, {"Msn", "Mojeek", ""}}, "us", "en"};
    SourceChoices after = before;
    // Equal choices must return the input byte for byte.
    EXPECT_EQ(WriteSourceChoices(file, before, after), file);

    after.sources[0].preset = "SerpApi (Google)";
    after.sources[0].key = "new key";
    after.sources[2].preset = "";
    after.country = "de";
    // The key is replaced in place and Preset is appended to [Google]. Msn's cleared preset writes
    // nothing, since it has no section. The country needs a [Search] section, which is added at
    // the end.
    EXPECT_EQ(WriteSourceChoices(file, before, after),
              "; written by hand\n[Google]\nPauseMs=3000\nApiKey=new key\nPreset=SerpApi (Google)\n\n[Network]\n"
              "Proxy=socks5://127.0.0.1:1080\n\n[Search]\nCountry=de\n");

    after = before;
    after.sources[0].key = "";
    // Clearing a key drops its line rather than writing "ApiKey=".
    EXPECT_EQ(WriteSourceChoices(file, before, after),
              "; written by hand\n[Google]\nPauseMs=3000\n\n[Network]\nProxy=socks5://127.0.0.1:1080\n");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST(SourceChoices, KeysKeptAsideGoToTheirOwnSectionOnlyWhereTheyDiffer) {
    const std::string file = "[Google]\nPreset=Mojeek\nApiKey=mk\n\n[Keys]\nserpapi-google=sk\n";
    SourceChoices before{{{"Google", "Mojeek", "mk"}}, "us", "en", {{"serpapi-google", "sk"}}};
    EXPECT_EQ(WriteSourceChoices(file, before, before), file);
    SourceChoices after = before;
    // The Mojeek key leaves [Google] and is appended under [Keys] after the unchanged
    // serpapi-google entry.
    after.sources[0] = {"Google", "DataForSEO", ""};
    after.keys["mojeek"] = "mk";
    EXPECT_EQ(WriteSourceChoices(file, before, after),
              "[Google]\nPreset=DataForSEO\n\n[Keys]\nserpapi-google=sk\nmojeek=mk\n");
}

} // namespace
} // namespace tw
