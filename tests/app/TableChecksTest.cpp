/*
 * Drives the main window's check-mark buttons through the shared table fixture. The first button
 * ticks every row and the second unticks them. The third deletes the ticked rows and the fourth
 * deletes every row, and each delete first asks through a message box whose answer is queued
 * before the click. The tests check which rows survive, that the surviving No cells keep their own
 * values, and what the second status panel says afterwards.
 */
#include "tests/app/TableFixture.h"

namespace tw {
namespace {

class TableChecksTest : public test::TableWindowTest {};
using test::Cells;

const char* const kDeleteSelected = "Are you sure do you want to delete the selected keywords?";
const char* const kDeleteAll = "Are you sure do you want to delete all?";

// Five rows with rows 2 and 4 ticked; OK removes them, and the rest keep their numbers 1, 3 and 5
// rather than being renumbered.
TEST_F(TableChecksTest, DeleteSelectedKeepsTheNoTextsOfTheRest) {
    AddRows(5);
    Items().SetRowChecked(1, true);
    Items().SetRowChecked(3, true);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton3");
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].text, kDeleteSelected);
    EXPECT_EQ(MessageBoxSeam::History()[0].buttons, mbOkCancel);
    EXPECT_EQ(Column(0), (Cells{"1", "3", "5"}));
    EXPECT_EQ(CountText(), "3 items listed");
}

// Both delete buttons are cancelled on an imported list, after the first button has ticked all
// seven rows.
TEST_F(TableChecksTest, CancelChangesNoRowButRewritesTheCount) {
    Driver().ImportKeywordFile(folder.Write("list.txt", "1\n2\n3\n4\n5\n6\n7\n"));
    ASSERT_EQ(CountText(), "Total: 7");
    Click("bsSkinButton1");
    for (const char* button : {"bsSkinButton3", "bsSkinButton4"}) {
        // The count is reset to its total form on each pass, so the later "7 items listed" shows
        // that the cancelled click still rewrote it.
        Driver().UpdateRowCount(rcTotal);
        MessageBoxSeam::SetNextAnswer(mrCancel);
        Click(button);
        EXPECT_EQ(Items().RowCount(), 7);
        EXPECT_EQ(CountText(), "7 items listed");
    }
    EXPECT_EQ(MessagesShown(), (Cells{kDeleteSelected, kDeleteAll}));
}

// The fourth button asks even with no rows, then empties a filled table.
TEST_F(TableChecksTest, DeleteAllAsksEvenWhenEmpty) {
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4");
    EXPECT_EQ(MessagesShown(), Cells{kDeleteAll});
    EXPECT_EQ(CountText(), "0 items listed");

    AddRows(3);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4");
    EXPECT_EQ(Items().RowCount(), 0);
}

TEST_F(TableChecksTest, SelectAllThenDeleteSelectedEmptiesTheTable) {
    AddRows(4);
    Click("bsSkinButton1");
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(Items().IsRowChecked(r));
    Click("bsSkinButton2");
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(Items().IsRowChecked(r));
    Click("bsSkinButton1");
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton3");
    EXPECT_EQ(Items().RowCount(), 0);
    EXPECT_EQ(CountText(), "0 items listed");
}

TEST_F(TableChecksTest, SelectAndClearOnAnEmptyTableWriteNothing) {
    Click("bsSkinButton1");
    Click("bsSkinButton2");
    // Nothing has rewritten the count yet, so it keeps its starting "0 item listed" text, not the
    // "items listed" form that a delete writes.
    EXPECT_EQ(CountText(), "0 item listed");
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(TableChecksTest, CheckMarksStayWithTheirRowsThroughASort) {
    AddRows(3);
    Items().SetCell(0, 3, "30");
    Items().SetCell(1, 3, "10");
    Items().SetCell(2, 3, "20");
    Items().SetRowChecked(0, true);
    // A sort on the fourth column orders 10, 20, 30, moving the ticked k1 (30) to the last row
    // with its tick.
    ClickHeading(3);
    EXPECT_EQ(Column(1), (Cells{"k2", "k3", "k1"}));
    EXPECT_TRUE(Items().IsRowChecked(2));
    EXPECT_FALSE(Items().IsRowChecked(0) || Items().IsRowChecked(1));
}

} // namespace
} // namespace tw
