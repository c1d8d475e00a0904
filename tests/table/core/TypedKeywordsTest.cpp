/*
 * Checks RowsFromTypedLines, which turns typed or pasted text into numbered keyword rows and
 * counts the lines it refuses, and RowsNamed, which words a count of rows with up to three of
 * their keywords in quotes.
 */
#include "table/core/TypedKeywords.h"
#include "table/core/RowsText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// Each row as "number:keyword", from cells 0 and 1.
std::vector<std::string> Keywords(const KeywordRows& rows) {
    std::vector<std::string> keywords;
    for (std::size_t i = 0; i < rows.size(); ++i)
        keywords.push_back(std::string(rows[i].Cell(0)) + ":" + std::string(rows[i].Cell(1)));
    return keywords;
}

TEST(TypedKeywords, LinesBecomeRowsNumberedOnAndBadLinesAreCounted) {
    struct Case {
        std::string text;
        std::vector<std::string> rows;
        std::size_t refused;
    };
    // Covers CRLF and lone CR breaks, blank lines skipped, spaces kept, a line with a NUL refused,
    // and a line one byte over kMostTypedKeywordBytes refused while one at the limit is kept.
    const Case cases[] = {
        {"golf\ntennis", {"4:golf", "5:tennis"}, 0},
        {"golf\r\n\r\n\ntennis\r\n", {"4:golf", "5:tennis"}, 0},
        {"lone\rcr", {"4:lone", "5:cr"}, 0},
        {"\n\n\r\n", {}, 0},
        {" spaced  ", {"4: spaced  "}, 0},
        {std::string("nul\0here", 8) + "\nkept", {"4:kept"}, 1},
        {std::string(kMostTypedKeywordBytes + 1, 'x') + "\n" + std::string(kMostTypedKeywordBytes, 'y'),
         {"4:" + std::string(kMostTypedKeywordBytes, 'y')},
         1},
    };
    for (const Case& c : cases) {
        // Numbering starts at 4 and counts only kept lines, so blank and refused lines leave no
        // gap.
        const TypedRows typed = RowsFromTypedLines(c.text, 4);
        EXPECT_EQ(Keywords(typed.rows), c.rows) << c.text.substr(0, 40);
        EXPECT_EQ(typed.refused, c.refused) << c.text.substr(0, 40);
        // Problem text is given exactly when some line was refused.
        EXPECT_EQ(typed.problem.empty(), c.refused == 0) << c.text.substr(0, 40);
    }
}

TEST(RowsNamed, SaysHowManyAndNamesUpToThree) {
    KeywordTable table;
    for (const char* k : {"golf", "tennis", "chess", "polo"})
        table.AddKeywordRow(table.RowCount() + 1, k, "");
    table.AddKeywordRow(5, "two\nlines and a keyword far longer than forty characters", "");
    EXPECT_EQ(RowsNamed(table, {}, "ticked"), "0 ticked rows.");
    EXPECT_EQ(RowsNamed(table, {1}, "highlighted"), "1 highlighted row: \"tennis\".");
    EXPECT_EQ(RowsNamed(table, {0, 1}, ""), "2 rows: \"golf\" and \"tennis\".");
    EXPECT_EQ(RowsNamed(table, {0, 1, 2}, "ticked"), "3 ticked rows: \"golf\", \"tennis\" and \"chess\".");
    // With more than three rows only the count is given.
    EXPECT_EQ(RowsNamed(table, {0, 1, 2, 3}, "ticked"), "4 ticked rows.");
    // The line break becomes a space and the keyword is cut after forty characters, followed by
    // the marker bytes.
    EXPECT_EQ(RowsNamed(table, {4}, ""), "1 row: \"two lines and a keyword far longer than \xE2\x80\xA6\".");
}

} // namespace
} // namespace tw
