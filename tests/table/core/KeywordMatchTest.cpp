/*
 * Tests the keyword helpers that work across many rows of a KeywordTable: finding duplicate
 * keywords, searching keywords for a part, turning rows into tab-separated text, and checking or
 * deleting many rows at once. Each test builds its table with WithKeywords. It then compares the
 * helper's result with a hand-written expectation, often over a table of cases, so a failing case
 * prints its own input.
 */
#include "table/core/KeywordMatch.h"
#include "table/core/RowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// Numbers each row with the row count before it plus one, so column 0 reads "1", "2", "3" and so
// on. The searches column is left empty. The tab-text expectations below rely on this numbering.
KeywordTable WithKeywords(const std::vector<std::string>& keywords) {
    KeywordTable table;
    for (const auto& k : keywords)
        table.AddKeywordRow(table.RowCount() + 1, k, "");
    return table;
}

// A row counts as a duplicate when its keyword, with spaces cut from both ends, equals the keyword
// of an earlier row; the first such row is kept. For example, "golf", "  golf ", "golf  " gives
// {1, 2}. Only spaces are cut, so "golf\t" stays distinct, letter case counts, and inner spaces
// are kept. "" and blank keywords all cut down to "", which gives {1, 3}. Bytes above 127 are
// compared as they stand.
TEST(DuplicateKeywordRows, KeepsTheFirstOfEachKeywordAfterTrimmingSpaces) {
    const struct {
        std::vector<std::string> keywords;
        std::vector<int> duplicates;
    } cases[] = {
        {{}, {}},
        {{"golf", "soccer"}, {}},
        {{"golf", "soccer", "golf", "golf"}, {2, 3}},
        {{"golf", "  golf ", "golf  "}, {1, 2}},
        {{"golf", "Golf", "golf\t", "go lf"}, {}},
        {{"", " ", "a", "   "}, {1, 3}},
        {{"\xE9t\xE9", "\xE9t\xE9 "}, {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DuplicateKeywordRows(WithKeywords(c.keywords)), c.duplicates) << testing::PrintToString(c.keywords);
}

// The search ignores letter case for ASCII letters only. Rows 3 and 4 differ only in a first byte
// above 127, so that part finds row 4 alone. " " finds every keyword holding a space, and a part
// longer than a keyword ("cheaper") finds nothing.
TEST(RowsWithKeywordContaining, FoldsAsciiLettersOnly) {
    const KeywordTable table = WithKeywords({"Golf clubs", "mini GOLF", "gol f", "\xC9t\xE9", "\xE9t\xE9", "Cheap"});
    const struct {
        std::string part;
        std::vector<int> rows;
    } cases[] = {
        {"golf", {0, 1}}, {"GoLf C", {0}}, {" ", {0, 1, 2}}, {"\xE9t", {4}}, {"heap", {5}}, {"cheaper", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowsWithKeywordContaining(table, c.part), c.rows) << c.part;
}

// Each row becomes its six cells joined by tabs and ended by "\n". A cell is wrapped in double
// quotes only when it holds a tab, a line break or a double quote, and inner quotes are doubled. A
// comma, as in "1,234", needs no quotes. KeywordsAsLines writes the bare keywords with no quoting
// at all, and an empty row list gives "".
TEST(RowsText, TabsBetweenCellsAndQuotesOnlyWhereACellNeedsThem) {
    KeywordTable table = WithKeywords({"golf", "a\tb", "two\r\nlines", "say \"hi\""});
    table.SetCell(0, 3, "1,234");
    EXPECT_EQ(RowsAsTabText(table, {0, 1}), "1\tgolf\t\t1,234\t\t\n"
                                            "2\t\"a\tb\"\t\t\t\t\n");
    EXPECT_EQ(RowsAsTabText(table, {2, 3}), "3\t\"two\r\nlines\"\t\t\t\t\n"
                                            "4\t\"say \"\"hi\"\"\"\t\t\t\t\n");
    EXPECT_EQ(KeywordsAsLines(table, {0, 3}), "golf\nsay \"hi\"\n");
    EXPECT_EQ(RowsAsTabText(table, {}), "");
}

// SetRowsChecked marks only the positions it is given. Row 2 was never listed and stays unmarked.
TEST(KeywordTableBulk, SetRowsCheckedLeavesTheOthers) {
    KeywordTable table = WithKeywords({"a", "b", "c", "d"});
    table.SetRowChecked(0, true);
    table.SetRowsChecked({1, 3}, true);
    EXPECT_TRUE(table.IsRowChecked(0));
    EXPECT_TRUE(table.IsRowChecked(1));
    EXPECT_FALSE(table.IsRowChecked(2));
    EXPECT_TRUE(table.IsRowChecked(3));
}

TEST(KeywordTableBulk, DeleteRowsKeepsTheRestInOrderWithTheirMarks) {
    // Few runs go one by one, many scattered ones in one pass: both must agree.
    for (const int rowCount : {6, 200}) {
        std::vector<std::string> keywords;
        for (int i = 0; i < rowCount; ++i)
            keywords.push_back("k" + std::to_string(i));
        KeywordTable table = WithKeywords(keywords);
        std::vector<int> doomed;
        // Every even position is deleted, so surviving row r must hold keyword "k" + (2r + 1).
        // That means 3 of 6 rows remain, or 100 of 200.
        for (int i = 0; i < rowCount; i += 2)
            doomed.push_back(i);
        // Row 1 is marked and then becomes row 0 once row 0 is deleted, so the mark has to move
        // with its row.
        table.SetRowChecked(1, true);
        int removedCalls = 0;
        table.OnRowsRemoved = [&] { ++removedCalls; };
        table.DeleteRows(doomed);
        ASSERT_EQ(table.RowCount(), rowCount / 2);
        for (int r = 0; r < table.RowCount(); ++r)
            EXPECT_EQ(table.GetCell(r, 1), "k" + std::to_string(2 * r + 1));
        EXPECT_TRUE(table.IsRowChecked(0));
        EXPECT_FALSE(table.IsRowChecked(1));
        // OnRowsRemoved fires once for each DeleteRows call, however many rows it removes.
        EXPECT_EQ(removedCalls, 1);
    }
}

} // namespace
} // namespace tw
