/*
 * Tests the advice shown when the built-in suggestion service fails, and the question asked before
 * monthly searches are fetched. From these cases, BuiltInSuggestAdvice gives advice for a 404
 * answer and returns empty advice for success, a stopped download and a default outcome. It offers
 * the one-click free source only when the preset is present. RowsWithSearches and
 * RowsToAskSearches pick rows by index from a chosen list, and RefreshSearchesQuestion words the
 * prompt from two counts.
 */
#include "suggest/core/SuggestAdvice.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Offer = Advice::Offer;

TEST(SuggestAdvice, OffersTheFreeSourceWhenTheBuiltInServiceIsGone) {
    DownloadOutcome gone;
    gone.statusLine = "HTTP/1.1 404 Not Found";
    gone.status = 404;
    gone.host = "www.keyword-tool.example";
    // The reason is built from the host and the text after the status code, so both expected
    // advices share this prefix.
    const std::string why = "www.keyword-tool.example answered 404 Not Found: the built-in suggestion service no "
                            "longer answers programs.";
    EXPECT_EQ(BuiltInSuggestAdvice(gone, true), (Advice{why + " Google autocomplete is free and needs no key.",
                                                        {Offer::UseFreeSuggest, Offer::ChooseSources}}));
    // Without the preset beside the program there is nothing to use in one click.
    EXPECT_EQ(BuiltInSuggestAdvice(gone, false), (Advice{why, {Offer::ChooseSources}}));

    DownloadOutcome answered = gone;
    answered.statusLine = "HTTP/1.1 200 OK";
    answered.status = 200;
    answered.succeeded = true;
    DownloadOutcome stopped;
    stopped.error = "the download was stopped";
    // A 200 success, a stopped download and a default outcome must all give empty advice; Describe
    // names the failing case in the message.
    for (const DownloadOutcome& passing : {answered, stopped, DownloadOutcome{}})
        EXPECT_EQ(BuiltInSuggestAdvice(passing, true), Advice{}) << passing.Describe();
}

TEST(SuggestAdvice, GetSearchesAsksForTheRowsWithoutAFigureUnlessToldToRefresh) {
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "880");
    table.AddKeywordRow(2, "golf clubs", "");
    table.AddKeywordRow(3, "golf balls", "1,300");
    table.AddKeywordRow(4, "golf carts", "");
    // Indices 7 and -1 are out of range and are skipped. Of rows 3, 0 and 1, only row 0 ("880")
    // has a figure, so the count is 1. The rows to ask keep the chosen order, and row 0 joins them
    // only when refreshing.
    const std::vector<int> chosen{3, 0, 1, 7, -1};
    EXPECT_EQ(RowsWithSearches(table, chosen), 1);
    EXPECT_EQ(RowsToAskSearches(table, chosen, false), (std::vector<RowId>{table.IdAt(3), table.IdAt(1)}));
    EXPECT_EQ(RowsToAskSearches(table, chosen, true),
              (std::vector<RowId>{table.IdAt(3), table.IdAt(0), table.IdAt(1)}));

    // Three wordings are pinned: some of several, all of several, and a single keyword. Zero rows
    // with figures gives an empty question.
    EXPECT_EQ(RefreshSearchesQuestion(0, 4), "") << "nothing to ask";
    EXPECT_EQ(RefreshSearchesQuestion(2, 4), "2 of the 4 keywords already have their monthly searches. Ask for "
                                             "theirs again too?\n\nYes asks for all 4, No only for the 2 without.");
    EXPECT_EQ(RefreshSearchesQuestion(3, 3), "All 3 keywords already have their monthly searches. Ask for them again?");
    EXPECT_EQ(RefreshSearchesQuestion(1, 1), "This keyword already has its monthly searches. Ask for them again?");
}

} // namespace
} // namespace tw
