/*
 * Tests how ParseSuggestions turns the service's HTML result page into keyword rows, and how the
 * request addresses are built. Listed records the row-count text after each parse, so tests can
 * check the text the window would show. Table-driven cases pin the parser's rules for footers,
 * first rows, empty count cells, links and entities. Random pages then compare ParseSuggestions
 * against naive::ParseSuggestions row for row. A large page must arrive with one insert
 * notification.
 */
#include "suggest/core/Suggestions.h"
#include "tests/support/NaiveSuggestions.h"
#include "web/core/UUtils.h"

#include <gtest/gtest.h>
#include <random>

namespace tw {
namespace {

// The count texts the window writes as the parser says, in order.
struct Listed {
    std::vector<std::string> texts;
    void Parse(const std::string& page, KeywordTable& table) {
        // Adds one text only when ParseSuggestions returns true, so a page that adds nothing
        // leaves texts empty.
        if (ParseSuggestions(page, table))
            texts.push_back(KeywordTable::RowCountText(rcItemsListed, table.RowCount()));
    }
    void ParseNaive(const std::string& page, KeywordTable& table) {
        // The naive parser returns a count and gets one text per row, so only the last text can be
        // compared with Parse's.
        for (int n = naive::ParseSuggestions(page, table); n > 0; --n)
            texts.push_back(KeywordTable::RowCountText(rcItemsListed, table.RowCount()));
    }
};

// Columns 0, 1 and 2 hold the row number, the phrase and the searches figure, as the expected rows
// below show.
std::vector<std::array<std::string, 3>> RowsOf(const KeywordTable& table) {
    std::vector<std::array<std::string, 3>> rows;
    for (int r = 0; r < table.RowCount(); ++r)
        rows.push_back(
            {std::string(table.GetCell(r, 0)), std::string(table.GetCell(r, 1)), std::string(table.GetCell(r, 2))});
    return rows;
}

// The count cell comes before the link, and the parser pairs each count with the link text that
// follows it.
std::string Row(const std::string& count, const std::string& phrase) {
    return "<tr><td>" + count + "</td><td><a href=\"/k?q=x\">" + phrase + "</a></td></tr>\n";
}

// The tfoot comes before the tbody; the cases below show that rows are read only after a
// lower-case footer close.
std::string Page(const std::string& rows) {
    return "<html><table><thead><tr><th>Searches</th></tr></thead><tfoot><tr><td>f</td></tr></tfoot>\n<tbody>" + rows +
           "</tbody></table></html>";
}

TEST(RequestAddress, SpacesBecomePlusAndNothingElseChanges) {
    struct Case {
        const char* keyword;
        const char* expected;
    };
    // Only spaces become '+'; '&', '%', '#' and '+' pass through as given, so the last case keeps
    // them in the query.
    const Case cases[] = {
        {"golf", "http://h:81/?seed=golf&adult_filter=remove_offensive&suggest=Hit+Me"},
        {"golf clubs", "http://h:81/?seed=golf+clubs&adult_filter=remove_offensive&suggest=Hit+Me"},
        {"golf  clubs", "http://h:81/?seed=golf++clubs&adult_filter=remove_offensive&suggest=Hit+Me"},
        {" a&b%20+c#", "http://h:81/?seed=+a&b%20+c#&adult_filter=remove_offensive&suggest=Hit+Me"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestionRequestAddress("h:81", c.keyword), c.expected) << c.keyword;
}

TEST(RequestAddress, AnswerCarriesValuesExactlyAsGiven) {
    // Values go in raw, spaces and ampersands included, and empty values still leave their keys in
    // the address.
    EXPECT_EQ(AnswerRequestAddress("svc", " ", "r 1&", "s+2"),
              "http://svc/keyword-suggestion-tool.html?password= &random=r 1&&seed=s+2");
    EXPECT_EQ(AnswerRequestAddress("svc", "", "", ""),
              "http://svc/keyword-suggestion-tool.html?password=&random=&seed=");
}

TEST(SecurityImagePage, CaseSensitiveSubstring) {
    // The match is case-sensitive, so the lower-case sentence is not recognised.
    EXPECT_TRUE(IsSecurityImagePage("x Please enter the characters in the image: y"));
    EXPECT_FALSE(IsSecurityImagePage("please enter the characters in the image"));
    EXPECT_FALSE(IsSecurityImagePage(""));
}

TEST(ParseSuggestions, AppendsRowsNumberedOnFromTheRowCount) {
    KeywordTable table;
    // Three rows exist before the parse, so the two new rows are numbered 4 and 5 from the row
    // count.
    for (int i = 1; i <= 3; ++i)
        table.AddKeywordRow(i, "old" + std::to_string(i), "");
    table.SetRowChecked(1, true);
    Listed listed;
    // The leading and trailing spaces around 900 and the bold tags in the phrase are expected to
    // be removed.
    listed.Parse(Page(Row("1,200", "golf clubs") + Row(" 900 ", "cheap <b>golf</b> clubs")), table);
    const std::vector<std::array<std::string, 3>> expected = {{"1", "old1", ""},
                                                              {"2", "old2", ""},
                                                              {"3", "old3", ""},
                                                              {"4", "golf clubs", "1,200"},
                                                              {"5", "cheap golf clubs", "900"}};
    EXPECT_EQ(RowsOf(table), expected);
    // Row 1's check must survive the append, new rows start unchecked, and columns 3 to 5 of the
    // new row stay empty.
    EXPECT_TRUE(table.IsRowChecked(1));
    EXPECT_FALSE(table.IsRowChecked(3));
    for (int c = 3; c < 6; ++c)
        EXPECT_EQ(table.GetCell(4, c), "");
    ASSERT_FALSE(listed.texts.empty());
    EXPECT_EQ(listed.texts.back(), "5 items listed");
}

// Pages of the service's result table and the rows each one yields.
TEST(ParseSuggestions, TableOfPages) {
    using Rows = std::vector<std::array<std::string, 3>>;
    struct Case {
        const char* name;
        std::string page;
        Rows rows;
    };
    // Closes the footer in lower case, which is the marker the parser needs before it reads any
    // row.
    const std::string head = "<table><tfoot></tfoot>";
    // A first cell that is empty, white space or &nbsp; stops reading. A row without its own link
    // takes the text of the next link, so phrases shift onto earlier rows.
    const Case cases[] = {
        {"no footer", "<tr><td>5</td><a href=\"x\">a</a>", {}},
        {"footer only in capitals", "<TFOOT></TFOOT><tbody>" + Row("5", "a"), {}},
        {"footer in capitals, test is case-sensitive but the cut is not",
         "</TFOOT> </tfoot><tbody>" + Row("5", "a"),
         {{"1", "a", "5"}}},
        {"white space only before the first row skips it",
         head + " \r\n <tr><td>5</td><a href=\"x\">a</a>" + Row("6", "b"),
         {{"1", "b", "6"}}},
        {"a tag before the first row keeps it",
         head + "<tbody>" + Row("5", "a") + Row("6", "b"),
         {{"1", "a", "5"}, {"2", "b", "6"}}},
        {"empty first cell ends the reading",
         head + "<tbody>" + Row("5", "a") + Row("", "b") + Row("7", "c"),
         {{"1", "a", "5"}}},
        {"white space first cell ends the reading", head + "<tbody>" + Row(" \t ", "b") + Row("7", "c"), {}},
        {"&nbsp; first cell ends the reading", head + "<tbody>" + Row("&nbsp;", "b") + Row("7", "c"), {}},
        {"a row without a link takes the next link's text",
         head + "<tbody><tr><td>5</td><td>plain</td></tr>" + Row("6", "b") + Row("7", "c"),
         {{"1", "b", "5"}, {"2", "c", "7"}}},
        {"an empty phrase is kept", head + "<tbody>" + Row("5", "") + Row("6", "b"), {{"1", "", "5"}, {"2", "b", "6"}}},
        {"no link left: empty phrases",
         head + "<tbody><tr><td>5</td></tr><tr><td>6</td></tr>",
         {{"1", "", "5"}, {"2", "", "6"}}},
        {"a link never closed: empty phrases, rows behind it still read",
         head + "<tbody><tr><td>5</td><a href=\"x\">a<tr><td>6</td><a href=\"y\">b",
         {{"1", "", "5"}, {"2", "", "6"}}},
        {"markers of the rows ignore case", head + "<tbody><TR><TD>5</TD><A HREF=\"X\">A</A>", {{"1", "A", "5"}}},
        {"entities and line breaks cleaned",
         head + "<tbody><tr><td>1&amp;2</td><a href=\"x\">golf&nbsp;&#039;n\r\nclubs</a>",
         {{"1", "golf 'n  clubs", "1&2"}}},
        {"a first cell without its closing tag ends the reading", head + "<tbody><tr><td>5", {}},
    };
    for (const auto& c : cases) {
        KeywordTable table;
        Listed listed;
        listed.Parse(c.page, table);
        EXPECT_EQ(RowsOf(table), c.rows) << c.name;
        // A page that gives no rows must give no count text, because ParseSuggestions then returns
        // false.
        if (c.rows.empty()) {
            EXPECT_TRUE(listed.texts.empty()) << c.name;
        } else {
            ASSERT_FALSE(listed.texts.empty()) << c.name;
            EXPECT_EQ(listed.texts.back(), std::to_string(c.rows.size()) + " items listed") << c.name;
        }
    }
}

// Each page draws from its own random subset of the pieces, so that many
// pages lack some marker altogether (links that stop, or never close).
std::string RandomPage(std::mt19937& rng) {
    // The pieces mix lower- and upper-case markers, entities, stray quotes and unclosed links, so
    // pages reach the case-insensitive and broken-link paths.
    static const std::vector<std::string> pieces = {"<tr><td>", "</td>",    "\">", "</a>",      "<TR><TD>", "</A>",
                                                    "</tfoot>", "</TFOOT>", ">",   " ",         "7",        "&nbsp;",
                                                    "<b>",      "x",        "\"",  "<a href=\""};
    std::vector<std::string> subset;
    std::bernoulli_distribution keep(0.6);
    for (const auto& p : pieces)
        if (keep(rng))
            subset.push_back(p);
    // The lower-case footer close is always in the subset, so it can appear in any page. The
    // subset is therefore never empty, which keeps pick's range valid.
    subset.push_back("</tfoot>");
    std::uniform_int_distribution<std::size_t> pick(0, subset.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    std::string page;
    for (int i = length(rng); i > 0; --i)
        page += subset[pick(rng)];
    return page;
}

TEST(ParseSuggestions, EqualsTheLiteralStepsOnGeneratedPages) {
    // A fixed seed gives the same 20000 pages on each run, so a failure repeats. i % 3 puts 0, 1
    // or 2 rows in beforehand, so numbering from the row count is compared too.
    std::mt19937 rng(6);
    for (int i = 0; i < 20000; ++i) {
        const std::string page = RandomPage(rng);
        const int existing = i % 3;
        KeywordTable fast, slow;
        Listed fastListed, slowListed;
        for (int r = 0; r < existing; ++r) {
            fast.AddKeywordRow(r + 1, "k", "");
            slow.AddKeywordRow(r + 1, "k", "");
        }
        fastListed.Parse(page, fast);
        slowListed.ParseNaive(page, slow);
        ASSERT_EQ(RowsOf(fast), RowsOf(slow)) << page;
        // Both must agree on whether anything was listed and on the final count text. Earlier
        // texts differ because the naive side adds one text per row.
        ASSERT_EQ(fastListed.texts.empty(), slowListed.texts.empty()) << page;
        if (!slowListed.texts.empty()) {
            ASSERT_EQ(fastListed.texts.back(), slowListed.texts.back()) << page;
        }
    }
}

TEST(ParseSuggestions, ManyRowsWithOneInsertNotification) {
    // Counts only BeforeInsert calls; every other notification is ignored.
    struct Counter : KeywordTableListener {
        int inserts = 0;
        void BeforeInsert(int, int) override { ++inserts; }
        void AfterInsert() override {}
        void BeforeRemove(int, int) override {}
        void AfterRemove() override {}
        void BeforeReset() override {}
        void AfterReset() override {}
        void CellsChanged(int, int, int, int) override {}
        void BeforeReorder() override {}
        void AfterReorder(const std::vector<int>&) override {}
    } counter;
    std::string rows;
    for (int i = 0; i < 5000; ++i)
        rows += Row(std::to_string(i + 1), "k" + std::to_string(i));
    KeywordTable table;
    table.AddListener(&counter);
    ParseSuggestions(Page(rows), table);
    EXPECT_EQ(table.RowCount(), 5000);
    // All 5000 rows must come in a single insert, not one per row, and the last row is numbered
    // 5000.
    EXPECT_EQ(counter.inserts, 1);
    EXPECT_EQ(table.GetCell(4999, 0), "5000");
    EXPECT_EQ(table.GetCell(4999, 1), "k4999");
}

} // namespace
} // namespace tw
