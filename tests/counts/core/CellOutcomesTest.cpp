/*
 * Checks CellOutcomes, which keeps one outcome per row identity and column: a later Record for the
 * same cell replaces the earlier one, Find gives an empty result for any cell never recorded, and
 * Clear drops them all. It also checks DescribeOutcome, whose text is the request address with the
 * key masked, then a newline, then the recorded reason.
 */
#include "counts/core/CellOutcomes.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CellOutcomes, KeepsTheLastOutcomeOfEachAskedCellByRowIdentity) {
    CellOutcomes outcomes;
    EXPECT_FALSE(outcomes.Find(0, 0));
    outcomes.Record(1000, 0, true, CellResult::Counted, "HTTP/1.1 200 OK from www.google.com");
    outcomes.Record(1000, 2, false, CellResult::Failed, "HTTP/1.1 429 Too Many Requests from search.msn.com");
    outcomes.Record(7, 1, false, CellResult::NoCount, "HTTP/1.1 200 OK from search.yahoo.com");
    // The second record for identity 1000, column 0 replaces the first, so Find sees its precise,
    // result and reason.
    outcomes.Record(1000, 0, false, CellResult::NoCount, "HTTP/1.1 200 OK from www.google.com");
    // A record for column 3 is not kept: Find(5, 3) misses below.
    outcomes.Record(5, 3, false, CellResult::Counted, "no such engine");

    const auto google = outcomes.Find(1000, 0);
    ASSERT_TRUE(google);
    EXPECT_FALSE(google->precise);
    EXPECT_EQ(google->result, CellResult::NoCount);
    EXPECT_EQ(google->reason, "HTTP/1.1 200 OK from www.google.com");
    const auto msn = outcomes.Find(1000, 2);
    ASSERT_TRUE(msn);
    EXPECT_EQ(msn->result, CellResult::Failed);
    EXPECT_EQ(msn->reason, "HTTP/1.1 429 Too Many Requests from search.msn.com");
    ASSERT_TRUE(outcomes.Find(7, 1));
    EXPECT_EQ(outcomes.Find(7, 1)->result, CellResult::NoCount);
    EXPECT_FALSE(outcomes.Find(1000, 1)) << "never asked";
    // Identities 500 and 2000 lie around the recorded ones but were never recorded, so lookup is
    // by exact identity, not by position.
    EXPECT_FALSE(outcomes.Find(500, 0));
    EXPECT_FALSE(outcomes.Find(5, 3));
    EXPECT_FALSE(outcomes.Find(2000, 0));

    outcomes.Clear();
    EXPECT_FALSE(outcomes.Find(1000, 0));
}

TEST(CellOutcomes, KeepsTheGenerationOfTheSettingsThatAsked) {
    CellOutcomes outcomes;
    outcomes.Record(1, 0, true, CellResult::Counted, "same reason", 0);
    // The generation is stored as given. Two outcomes with the same reason differ only in the
    // generation of the settings that asked.
    outcomes.Record(2, 0, true, CellResult::Counted, "same reason", 3);
    ASSERT_TRUE(outcomes.Find(1, 0) && outcomes.Find(2, 0));
    EXPECT_EQ(outcomes.Find(1, 0)->generation, 0u);
    EXPECT_EQ(outcomes.Find(2, 0)->generation, 3u);
    EXPECT_EQ(outcomes.Find(2, 0)->reason, "same reason");
}

TEST(CellOutcomes, TheTooltipNamesTheAddressWithoutItsKeyAndTheReason) {
    const EngineProfile google = BuiltInEngines()[0];
    // The expected texts are built from RequestAddress itself, so these checks cover only the
    // join: address, a newline, then the reason.
    const std::string address = RequestAddress(google.request, true, "golf clubs");
    EXPECT_EQ(DescribeOutcome(google, "golf clubs",
                              {true, CellResult::NoCount, "HTTP/1.1 200 OK from h\nno count between the markers"}),
              address + "\nHTTP/1.1 200 OK from h\nno count between the markers");
    EXPECT_EQ(DescribeOutcome(google, "golf clubs", {true, CellResult::Failed, "Connection refused"}),
              address + "\nConnection refused");

    EngineProfile api;
    // The key's slash would show as %2F if the key were filled in. The description replaces the
    // whole key with the mask, and the keyword stays unquoted because the address has no {quote}.
    api.request.address = "https://serpapi.com/search.json?q={keyword}&api_key={apikey}";
    api.request.apiKey = "k/1";
    EXPECT_EQ(DescribeOutcome(api, "golf", {false, CellResult::Counted, "HTTP/1.1 200 OK from serpapi.com"}),
              "https://serpapi.com/search.json?q=golf&api_key=\xE2\x80\xA6\nHTTP/1.1 200 OK from serpapi.com");
}

} // namespace
} // namespace tw
