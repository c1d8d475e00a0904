/*
 * Tests the money side of paid sources. Prices are read as whole millionths of a dollar, sums are
 * written back the way a person writes dollars, and AddSpend merges requests per service into
 * lines for the SpendQuestion asked before a run. It also checks that prices are ordinary request
 * keys.
 */
#include "sources/core/Spending.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(Spending, PricesAreReadAsDollarsAndCents) {
    // One micro-dollar is the smallest unit: "0.000001" is 1 and "0.01" is 10,000. A seventh
    // decimal, a sign, a comma, a trailing dot, "$", an exponent or "12345678" give no value.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"0.01", 10'000},  {"4", 4'000'000}, {"0.0001", 100}, {".5", 500'000}, {"0.000001", 1},
        {"0.0000001", {}}, {"-1", {}},       {"1,5", {}},     {"1.", {}},      {"", {}},
        {"$1", {}},        {"1e3", {}},      {"12345678", {}}};
    for (const auto& [text, micros] : cases)
        EXPECT_EQ(ParseDollars(text), micros) << text;
}

TEST(Spending, SumsAreShownAsAPersonWritesThem) {
    // Going by these cases: below one cent reads "less than $0.01", and cents round (99,994,999
    // gives $99.99). Whole dollars drop ".00", and from $100 only whole dollars show, with
    // thousands commas.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {{0, "$0"},
                                                                     {4'000'000, "$4"},
                                                                     {400'000, "$0.40"},
                                                                     {50'000, "$0.05"},
                                                                     {10'004, "$0.01"},
                                                                     {9'999, "less than $0.01"},
                                                                     {123'456'789, "$123"},
                                                                     {1'250'400'000, "$1,250"},
                                                                     {99'994'999, "$99.99"}};
    for (const auto& [micros, text] : cases)
        EXPECT_EQ(DollarsText(micros), text) << micros;
}

TEST(Spending, OneQuestionNamesEachPricedSourceOnce) {
    SourceRequest serpapi;
    serpapi.preset = "SerpApi (Google)";
    serpapi.pricePerRequest = 10'000;
    SourceRequest free;
    SourceRequest words;
    words.pricePerKeyword = 100;
    std::vector<SourceSpend> spends;
    // A source without any price adds no line.
    AddSpend(spends, free, "Yahoo", 200);
    EXPECT_TRUE(spends.empty()) << "a free source spends nothing";
    EXPECT_EQ(SpendQuestion(spends), "");
    AddSpend(spends, serpapi, "Google", 200);
    AddSpend(spends, serpapi, "Msn", 200);
    // Two columns of one preset merge: 200 + 200 = 400 requests × 10,000 micros = 4,000,000, shown
    // as "$4".
    ASSERT_EQ(spends.size(), 1u) << "two columns of one service are one line";
    EXPECT_EQ(spends[0], (SourceSpend{"SerpApi (Google)", 400, 0, 4'000'000, false}));
    EXPECT_EQ(SpendQuestion(spends),
              "This run asks paid sources:\n400 requests to SerpApi (Google), about $4\n\nGo on?");
    // The extra argument counts keywords: 150 × 100 micros = 15,000, shown as "$0.02".
    AddSpend(spends, words, "Volume", 2, 150);
    // Zero requests change nothing.
    AddSpend(spends, serpapi, "Google", 0);
    // The final flag marks a lower bound, so the line reads "at least 401": 401 × 10,000 gives
    // $4.01. With two lines a total follows: 4,010,000 + 15,000 is about $4.03.
    AddSpend(spends, serpapi, "Google", 1, 0, true);
    EXPECT_EQ(SpendQuestion(spends), "This run asks paid sources:\n"
                                     "at least 401 requests to SerpApi (Google), about $4.01\n"
                                     "2 requests to Volume (150 keywords), about $0.02\n"
                                     "about $4.03 in all\n\nGo on?");
}

TEST(Spending, APriceIsARequestKeyOfEverySource) {
    SourceRequest request;
    std::string value = "0.05";
    EXPECT_EQ(SetRequestKey(request, "PricePerRequest", value, {}), std::string());
    EXPECT_EQ(request.pricePerRequest, 50'000);
    value = "";
    // The key name matches whatever its case, and an empty value sets the price back to free.
    EXPECT_EQ(SetRequestKey(request, "pricePerRequest", value, {}), std::string()) << "empty: free";
    EXPECT_EQ(request.pricePerRequest, 0);
    value = "USD 1";
    // A rejected value returns the message and leaves the field at 0.
    EXPECT_EQ(SetRequestKey(request, "PricePerKeyword", value, {}),
              "PricePerKeyword is not a price in US dollars such as 0.01: \"USD 1\"");
    EXPECT_EQ(request.pricePerKeyword, 0);
}

} // namespace
} // namespace tw
