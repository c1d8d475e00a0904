/*
 * Tests how table cells are turned into typed sheet cells. SheetCellOfFigure turns figure-like
 * text into a number and leaves any other text as written. SheetRow builds the six cells of one
 * table row into a vector it is given, and SheetHeadings gives the column captions.
 */
#include "table/core/SheetCells.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The cases show what counts as a figure: an optional minus, then either plain digits or comma
// groups of exactly three after a first group of one to three digits. An optional dot must be
// followed by at least one digit. A leading zero is not allowed ("007"), and neither are
// exponents, spaces or a 16th digit. Empty text gives the empty SheetCell{}.
TEST(SheetCellsTest, FiguresBecomeNumbersAndEverythingElseStaysAsWritten) {
    struct Case {
        const char* text;
        SheetCell cell;
    };
    const Case cases[] = {
        {"1,340,000,000", SheetCell::Number(1340000000)},
        {"12", SheetCell::Number(12)},
        {"0", SheetCell::Number(0)},
        {"0.25", SheetCell::Number(0.25)},
        {"1,000.5", SheetCell::Number(1000.5)},
        {"-5", SheetCell::Number(-5)},
        {"999,999,999,999,999", SheetCell::Number(999999999999999.0)},
        {"", SheetCell{}},
        // Texts a number would change or that are not figures.
        {"007", SheetCell::Text("007")},
        {"1,23", SheetCell::Text("1,23")},
        {"12,3456", SheetCell::Text("12,3456")},
        {"1234,567", SheetCell::Text("1234,567")},
        {",100", SheetCell::Text(",100")},
        {"100,", SheetCell::Text("100,")},
        {"1.2.3", SheetCell::Text("1.2.3")},
        {"12.", SheetCell::Text("12.")},
        {"1e5", SheetCell::Text("1e5")},
        {" 12", SheetCell::Text(" 12")},
        {"-", SheetCell::Text("-")},
        {"1234567890123456", SheetCell::Text("1234567890123456")},
        {"n/a", SheetCell::Text("n/a")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetCellOfFigure(c.text), c.cell) << c.text;
}

// Column 1 stays text even when it reads as a figure, while the number, searches and engine
// columns are converted. An empty cell gives SheetCell{}.
TEST(SheetCellsTest, ARowKeepsTheKeywordAsTextEvenWhenItIsAFigure) {
    KeywordTable table;
    table.AddKeywordRow(7, "2024", "1,300");
    table.SetCell(0, 3, "45,600");
    std::vector<SheetCell> cells;
    SheetRow(table, 0, cells);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0], SheetCell::Number(7));
    EXPECT_EQ(cells[1], SheetCell::Text("2024"));
    EXPECT_EQ(cells[2], SheetCell::Number(1300));
    EXPECT_EQ(cells[3], SheetCell::Number(45600));
    EXPECT_EQ(cells[4], SheetCell{});
    EXPECT_EQ(SheetHeadings(table), (std::vector<std::string>{"No", "Keywords", "Searches", "Google", "Yahoo", "Msn"}));
}

} // namespace
} // namespace tw
