#include "counts/core/EngineAdvice.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

constexpr const char* kYahoo404 = "HTTP/1.1 404 Not Found from search.yahoo.com";
constexpr const char* kConsent =
    "HTTP/1.1 200 OK from consent.google.com\nno count between the markers\npage title: Before you continue";

TEST(EngineAdvice, AColumnAsksTheUsersOwnSourceWhenItsAddressIsNotTheBuiltInOne) {
    EngineProfileSet engines = BuiltInEngines();
    EXPECT_FALSE(AnyOwnSource(engines));
    engines[1].request.host.reset();
    engines[1].request.address = "https://www.mojeek.com/search?q={keyword}";
    EXPECT_FALSE(AsksOwnSource(engines[0]));
    EXPECT_TRUE(AsksOwnSource(engines[1]));
    EXPECT_TRUE(AnyOwnSource(engines));
}

class EngineAdviceRun : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 3; ++i)
            table.AddKeywordRow(i, "golf " + std::to_string(i), "");
    }
    void Asked(int row, int engine, CellResult result, const char* reason, std::uint32_t generation = 1) {
        outcomes.Record(table.IdAt(row), engine, true, result, reason, generation);
    }
    std::string Said(std::uint32_t generation = 1) const {
        return BuiltInEnginesAdvice(table, outcomes, engines, generation).text;
    }
    KeywordTable table;
    CellOutcomes outcomes;
    EngineProfileSet engines = BuiltInEngines();
};

TEST_F(EngineAdviceRun, NamesEachBuiltInEngineThatIsGoneInItsColumnsOrder) {
    Asked(0, 0, CellResult::NoCount, kConsent);
    Asked(0, 1, CellResult::Failed, kYahoo404);
    const Advice advice = BuiltInEnginesAdvice(table, outcomes, engines, 1);
    EXPECT_EQ(advice.text, "consent.google.com sent the page \"Before you continue\" instead of results: the "
                           "built-in Google engine no longer answers programs. search.yahoo.com answered 404 Not "
                           "Found: the built-in Yahoo engine no longer answers programs.");
    EXPECT_EQ(advice.offers, std::vector<Advice::Offer>{Advice::Offer::ChooseSources});
}

TEST_F(EngineAdviceRun, SaysNothingOfAnEngineThatCountedOrAskedWithOtherSettingsOrIsTheUsersOwn) {
    // One count in the run: the engine answers, an empty page is one keyword's.
    Asked(0, 0, CellResult::Counted, "HTTP/1.1 200 OK from www.google.com");
    Asked(1, 0, CellResult::NoCount, kConsent);
    EXPECT_EQ(Said(), "");
    // Cells asked with the settings before.
    outcomes.Clear();
    Asked(0, 1, CellResult::Failed, kYahoo404, 0);
    EXPECT_EQ(Said(1), "");
    // A failure that may pass.
    Asked(0, 2, CellResult::Failed, "HTTP/1.1 503 Service Unavailable from www.bing.com");
    EXPECT_EQ(Said(), "");
    // The user's own source that answers 404 is the user's to mend.
    Asked(1, 1, CellResult::Failed, kYahoo404);
    engines[1].request.host.reset();
    EXPECT_EQ(Said(), "");
    EXPECT_TRUE(BuiltInEnginesAdvice(table, outcomes, engines, 1).offers.empty());
}

} // namespace
} // namespace tw
