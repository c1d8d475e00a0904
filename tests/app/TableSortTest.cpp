/*
 * Checks how clicking a column heading sorts the rows. The first click sorts ascending and each
 * repeat on that column reverses it. A different column keeps the current direction. Rows added
 * after a sort stay at the end until the next click. Headings do nothing while sorting is off.
 */
#include "tests/app/TableFixture.h"

namespace tw {
namespace {

class TableSortTest : public test::TableWindowTest {
protected:
    // Writes the given texts into column 3, one per row, starting at row 0.
    void SetGoogle(const test::Cells& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i)
            Items().SetCell(static_cast<int>(i), 3, counts[i]);
    }
};
using test::Cells;

TEST_F(TableSortTest, ARepeatedClickReversesTheOrder) {
    AddRows(4);
    SetGoogle({"987", "1,234", "", "5"});
    EXPECT_EQ(Driver().Sort().SortColumn, -1);
    EXPECT_TRUE(Driver().Sort().SortAscending);
    ClickHeading(3);
    // The blank cell comes first and "1,234" follows "987", so the cells compare as numbers with
    // the comma ignored.
    EXPECT_EQ(Column(3), (Cells{"", "5", "987", "1,234"}));
    ClickHeading(3);
    EXPECT_EQ(Column(3), (Cells{"1,234", "987", "5", ""}));
    ClickHeading(3);
    EXPECT_EQ(Column(3), (Cells{"", "5", "987", "1,234"}));
    EXPECT_EQ(Driver().Sort().SortColumn, 3);
}

TEST_F(TableSortTest, TheDirectionCarriesToTheNextColumn) {
    AddRows(3);
    SetGoogle({"2", "3", "1"});
    ClickHeading(1);
    ClickHeading(1);
    EXPECT_EQ(Column(1), (Cells{"k3", "k2", "k1"}));
    // After two clicks column 1 is descending, and column 3 starts descending too.
    ClickHeading(3);
    EXPECT_FALSE(Driver().Sort().SortAscending);
    EXPECT_EQ(Column(3), (Cells{"3", "2", "1"}));
}

TEST_F(TableSortTest, RowsAddedAfterASortGoToTheEndAndSortInNextTime) {
    AddRows(2);
    SetGoogle({"20", "10"});
    ClickHeading(3);
    Items().AddKeywordRow(3, "new", "");
    Items().SetCell(2, 3, "15");
    // The new row stays last even though "15" falls between the others.
    EXPECT_EQ(Column(3), (Cells{"10", "20", "15"}));
    ClickHeading(3);
    EXPECT_EQ(Column(3), (Cells{"20", "15", "10"}));
}

TEST_F(TableSortTest, HeadingsDoNothingWhileSortingIsOff) {
    AddRows(3);
    SetGoogle({"2", "3", "1"});
    Driver().SetSortable(false);
    ClickHeading(3);
    EXPECT_EQ(Column(3), (Cells{"2", "3", "1"}));
    // While sorting is off, a click records no sort column.
    EXPECT_EQ(Driver().Sort().SortColumn, -1);
    Driver().SetSortable(true);
    ClickHeading(3);
    EXPECT_EQ(Column(3), (Cells{"1", "2", "3"}));
}

} // namespace
} // namespace tw
