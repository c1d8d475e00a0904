/*
 * Tests ApplySourceFile, which reads INI-style text into SourceSettings. A [Suggest] section sets
 * the suggestion source and a [Volume] section the search volume source; keys in other sections
 * produce no problem. Unusable lines are collected in problems with their file and line number,
 * and the setting keeps its default. A PresetLibrary holds named presets with a Kind; a section's
 * Preset key takes one of its own kind, and the section's other keys then apply over it.
 */
#include "suggest/core/SourceProfiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SourceProfiles, SuggestAndVolumeKeys) {
    SourceSettings s;
    // Fresh settings count as not configured for either source.
    EXPECT_FALSE(s.suggest.Configured());
    EXPECT_FALSE(s.volume.Configured());
    // Section names and keys match regardless of case ([suggest], address). The [Google] section's
    // CountFrom raises no problem. Booleans accept no, off, yes, 0 and false.
    ApplySourceFile(s, "engines.ini",
                    "[Google]\nCountFrom=x\n"
                    "[suggest]\n"
                    "address=https://suggestqueries.google.com/complete/search?client=firefox&q={keyword}\n"
                    "ListPath=[1][]\nPauseMs=250\nJitterMs=50\nConcurrency=4\nHeader1=Accept-Language: de\n"
                    "Letters=no\nDigits=off\nQuestions=yes\nPrepositions=0\nDepth=2\nCap=50\nSeedWords=false\n"
                    "[Volume]\nAddress=https://api.dataforseo.com/v3/keywords_data/google_ads/search_volume/live?"
                    "k={keywords}\nName=DataForSEO\nKeywordsPerRequest=1000\nItemsPath=tasks[0].result[]\n"
                    "KeywordPath=keyword\nSearchesPath=search_volume\nErrorPath=tasks[0].status_message\n");
    EXPECT_TRUE(s.problems.empty()) << s.problems.front().what;
    EXPECT_TRUE(s.suggest.Configured());
    EXPECT_EQ(s.suggest.listPath, "[1][]");
    EXPECT_EQ(s.suggest.request.pauseMs, 250);
    EXPECT_EQ(s.suggest.request.jitterMs, 50);
    // PaceOf gives pause, jitter and concurrency; the unset volume source gets 0, 0 and 1.
    EXPECT_EQ(PaceOf(s.suggest.request), (SourcePace{250, 50, 4}));
    EXPECT_EQ(PaceOf(s.volume.request), (SourcePace{0, 0, 1}));
    EXPECT_EQ(s.suggest.request.headers[0], "Accept-Language: de");
    // In key order Letters, Digits, Questions, Prepositions, Depth, Cap, SeedWords: no, off, yes
    // and 0 read false, false, true, false, then 2, 50 and false.
    ExpansionSettings expected{false, false, true, false, 2, 50, false};
    EXPECT_EQ(s.suggest.expansion, expected);
    EXPECT_EQ(s.volume.name, "DataForSEO");
    EXPECT_EQ(s.volume.keywordsPerRequest, 1000u);
    EXPECT_EQ(s.volume.itemsPath, "tasks[0].result[]");
    EXPECT_EQ(s.volume.keywordPath, "keyword");
    EXPECT_EQ(s.volume.searchesPath, "search_volume");
    EXPECT_EQ(s.volume.request.errorPath, "tasks[0].status_message");
}

TEST(SourceProfiles, LinesThatCannotBeUsedAreNamedAndChangeNothing) {
    SourceSettings s;
    ApplySourceFile(s, "f.ini",
                    "[Suggest]\nDepth=4\nCap=0\nLetters=maybe\nCountFrom=x\nPauseMs=-1\nDepth=2\nListPath\n"
                    "[Volume]\nKeywordsPerRequest=1001\nName=\nConcurrency=33\n");
    std::vector<std::pair<int, std::string>> got;
    for (const ProfileProblem& p : s.problems) {
        EXPECT_EQ(p.file, "f.ini");
        got.emplace_back(p.line, p.what);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "Depth is not a whole number from 1 to 3: \"4\""},
        {3, "Cap is not a whole number from 1 to 100000: \"0\""},
        {4, "Letters is not yes or no: \"maybe\""},
        {5, "unknown key \"CountFrom\" in [Suggest]; the keys are Preset, Address, Method, Body, ContentType, Login, "
            "ApiKey, PauseMs, JitterMs, Concurrency, UserAgent, Header1 to Header9, ListPath, ErrorPath, ErrorUnless, "
            "Letters, "
            "Digits, Questions, Prepositions, Depth, Cap, SeedWords, PricePerRequest and PricePerKeyword"},
        {6, "PauseMs is not a number of milliseconds from 0 to 3600000: \"-1\""},
        {7, "Depth stands twice in [Suggest]; the first one counts"},
        {8, "the line has no \"=\""},
        {10, "KeywordsPerRequest is not a whole number from 1 to 1000: \"1001\""},
        {11, "Name is empty"},
        {12, "Concurrency is not a number of requests from 1 to 32: \"33\""},
    };
    EXPECT_EQ(got, expected);
    // Every refused value leaves its default: expansion is untouched and both KeywordsPerRequest
    // and Concurrency stay 1.
    EXPECT_EQ(s.suggest.expansion, ExpansionSettings{});
    EXPECT_EQ(s.volume.keywordsPerRequest, 1u);
    EXPECT_EQ(s.volume.request.concurrency, 1);
}

// A preset of the section's kind starts it afresh; the section's own keys
// then apply over it, and a batch source must ask for "{keywords}".
TEST(SourceProfiles, PresetsOfTheirKindThenTheSectionsOwnKeys) {
    // Presets are found by Name regardless of case; "google autocomplete" below selects "Google
    // autocomplete".
    PresetLibrary presets;
    presets.Add("presets/g.ini", "Name=Google autocomplete\nKind=suggest\n"
                                 "Address=https://suggestqueries.google.com/complete/search?q={keyword}\n"
                                 "ListPath=[1][]\nPauseMs=1000\n");
    presets.Add("presets/d.ini", "Name=DataForSEO search volume\nKind=volume\n"
                                 "Address=https://api.dataforseo.com/v3/x\nMethod=POST\n"
                                 "Body=[{\"keywords\":{keywords}}]\nKeywordsPerRequest=1000\nLogin={apikey}\n"
                                 "ItemsPath=tasks[0].result[]\nSearchesPath=search_volume\n");
    // Kind counts fits neither section, so [Suggest] cannot use it and it is left out of the list
    // of presets in the error.
    presets.Add("presets/c.ini", "Name=Counts\nKind=counts\nAddress=https://x.example/?q={keyword}\n");
    SourceSettings s;
    // Depth and ApiKey set before the Preset line still hold afterwards, and PauseMs=50 after it
    // replaces the preset's 1000.
    ApplySourceFile(s, "engines.ini",
                    "[Suggest]\nDepth=2\nPreset=google autocomplete\nPauseMs=50\n"
                    "[Volume]\nApiKey=me:secret\nPreset=DataForSEO search volume\n",
                    presets);
    EXPECT_TRUE(s.problems.empty()) << s.problems.front().what;
    EXPECT_EQ(s.suggest.request.preset, "Google autocomplete");
    EXPECT_EQ(s.suggest.listPath, "[1][]");
    EXPECT_EQ(s.suggest.request.pauseMs, 50);
    EXPECT_EQ(s.suggest.expansion.depth, 2);
    EXPECT_EQ(s.volume.request.method, "POST");
    // Login keeps the "{apikey}" placeholder as written; the key itself is stored apart, in
    // apiKey.
    EXPECT_EQ(s.volume.request.login, "{apikey}");
    EXPECT_EQ(s.volume.request.apiKey, "me:secret");
    EXPECT_EQ(s.volume.keywordsPerRequest, 1000u);

    SourceSettings wrong;
    ApplySourceFile(wrong, "f.ini",
                    "[Suggest]\nPreset=Counts\n[Volume]\nKeywordsPerRequest=10\n"
                    "Address=https://api.example.com/v?q={keyword}\n",
                    presets);
    std::vector<std::pair<int, std::string>> got;
    for (const ProfileProblem& p : wrong.problems)
        got.emplace_back(p.line, p.what);
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "no preset is named \"Counts\"; the presets are \"Google autocomplete\""},
        {5, "Address must hold {keywords} (or the Body must)"},
    };
    EXPECT_EQ(got, expected);
    // A refused preset or address leaves its source unconfigured.
    EXPECT_FALSE(wrong.suggest.Configured());
    EXPECT_FALSE(wrong.volume.Configured());
}

} // namespace
} // namespace tw
