#include "suggest/core/SourceProfiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SourceProfiles, SuggestAndVolumeKeys) {
    SourceSettings s;
    EXPECT_FALSE(s.suggest.Configured());
    EXPECT_FALSE(s.volume.Configured());
    ApplySourceFile(s, "engines.ini",
                    "[Google]\nCountFrom=x\n"
                    "[suggest]\n"
                    "address=https://suggestqueries.google.com/complete/search?client=firefox&q={keyword}\n"
                    "ListPath=[1][]\nPauseMs=250\nJitterMs=50\nHeader1=Accept-Language: de\n"
                    "Letters=no\nDigits=off\nQuestions=yes\nPrepositions=0\nDepth=2\nCap=50\nSeedWords=false\n"
                    "[Volume]\nAddress=https://api.dataforseo.com/v3/keywords_data/google_ads/search_volume/live?"
                    "k={keyword}\nName=DataForSEO\nKeywordsPerRequest=1000\nItemsPath=tasks[0].result[]\n"
                    "KeywordPath=keyword\nSearchesPath=search_volume\nErrorPath=tasks[0].status_message\n");
    EXPECT_TRUE(s.problems.empty()) << s.problems.front().what;
    EXPECT_TRUE(s.suggest.Configured());
    EXPECT_EQ(s.suggest.listPath, "[1][]");
    EXPECT_EQ(s.suggest.request.pauseMs, 250);
    EXPECT_EQ(s.suggest.request.jitterMs, 50);
    EXPECT_EQ(s.suggest.request.headers[0], "Accept-Language: de");
    ExpansionSettings expected{false, false, true, false, 2, 50, false};
    EXPECT_EQ(s.suggest.expansion, expected);
    EXPECT_EQ(s.volume.name, "DataForSEO");
    EXPECT_EQ(s.volume.keywordsPerRequest, 1000u);
    EXPECT_EQ(s.volume.itemsPath, "tasks[0].result[]");
    EXPECT_EQ(s.volume.keywordPath, "keyword");
    EXPECT_EQ(s.volume.searchesPath, "search_volume");
    EXPECT_EQ(s.volume.errorPath, "tasks[0].status_message");
}

TEST(SourceProfiles, LinesThatCannotBeUsedAreNamedAndChangeNothing) {
    SourceSettings s;
    ApplySourceFile(s, "f.ini",
                    "[Suggest]\nDepth=4\nCap=0\nLetters=maybe\nCountFrom=x\nPauseMs=-1\nDepth=2\nListPath\n"
                    "[Volume]\nKeywordsPerRequest=1001\nName=\n");
    std::vector<std::pair<int, std::string>> got;
    for (const ProfileProblem& p : s.problems) {
        EXPECT_EQ(p.file, "f.ini");
        got.emplace_back(p.line, p.what);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "Depth is not a whole number from 1 to 3: \"4\""},
        {3, "Cap is not a whole number from 1 to 100000: \"0\""},
        {4, "Letters is not yes or no: \"maybe\""},
        {5, "unknown key \"CountFrom\" in [Suggest]; the keys are Address, PauseMs, JitterMs, UserAgent, Header1 to "
            "Header9, ListPath, ErrorPath, Letters, Digits, Questions, Prepositions, Depth, Cap and SeedWords"},
        {6, "PauseMs is not a number of milliseconds from 0 to 3600000: \"-1\""},
        {7, "Depth stands twice in [Suggest]; the first one counts"},
        {8, "\"ListPath\" has no \"=\""},
        {10, "KeywordsPerRequest is not a whole number from 1 to 1000: \"1001\""},
        {11, "Name is empty"},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(s.suggest.expansion, ExpansionSettings{});
    EXPECT_EQ(s.volume.keywordsPerRequest, 1u);
}

TEST(SourceProfiles, TheEngineReaderLeavesTheseSectionsAlone) {
    EngineSettings engines;
    ApplyEngineFile(engines, "f.ini", "[Suggest]\nListPath=[1][]\n[Volume]\nName=x\n[Other]\n");
    ASSERT_EQ(engines.problems.size(), 1u);
    EXPECT_EQ(engines.problems[0].line, 5);
}

} // namespace
} // namespace tw
