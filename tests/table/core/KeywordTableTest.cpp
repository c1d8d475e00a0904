/*
 * Tests KeywordTable's core behaviour. The table has six fixed columns (number, keyword, searches
 * and three more), and every cell is stored as text and read by row and column. A row may carry a
 * check mark. Each row also has a RowId, which PositionOf follows through deletions, sorts and
 * reorders. The long tests run many mixed edits against a plain model, either a vector of Expected
 * or a second table edited one row at a time, and require both to end identical.
 */
#include "table/core/KeywordTable.h"

#include <gtest/gtest.h>

#include <random>

namespace tw {
namespace {

// Reads one column from top to bottom so a whole column can be compared in one EXPECT_EQ.
std::vector<std::string> Column(const KeywordTable& t, int column) {
    std::vector<std::string> out;
    for (int r = 0; r < t.RowCount(); ++r)
        out.emplace_back(t.GetCell(r, column));
    return out;
}

// AddKeywordRow(number, keyword, searches) fills columns 0 to 2, writing the number as decimal
// text. The last three columns start empty and the row starts unmarked.
TEST(KeywordTableTest, AddedRowHoldsAllSixTextsAndNoCheckMark) {
    KeywordTable t;
    t.AddKeywordRow(7, "golf, soccer", "1,200");
    ASSERT_EQ(t.RowCount(), 1);
    const std::vector<std::string> row = {"7", "golf, soccer", "1,200", "", "", ""};
    for (int c = 0; c < t.ColumnCount(); ++c)
        EXPECT_EQ(t.GetCell(0, c), row[c]) << c;
    EXPECT_FALSE(t.IsRowChecked(0));
}

TEST(KeywordTableTest, ColumnsAreFixed) {
    KeywordTable t;
    ASSERT_EQ(t.ColumnCount(), 6);
    const char* captions[] = {"No", "Keywords", "Searches", "Google", "Yahoo", "Msn"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(KeywordTable::ColumnCaption(c), captions[c]);
}

TEST(KeywordTableTest, SetCellChangesThatCellAlone) {
    KeywordTable t;
    for (int i = 1; i <= 5; ++i)
        t.AddKeywordRow(i, "k" + std::to_string(i), "");
    // Marks row 3 first, then grows one cell and shrinks it back to empty. The test checks that
    // neither the mark nor the neighbouring cells or rows change.
    t.SetRowChecked(3, true);
    t.SetCell(3, 3, "2,340");
    t.SetCell(3, 4, "a longer text than the one before it");
    t.SetCell(3, 4, "");
    EXPECT_EQ(t.GetCell(3, 3), "2,340");
    EXPECT_EQ(t.GetCell(3, 4), "");
    EXPECT_EQ(t.GetCell(3, 1), "k4");
    EXPECT_EQ(t.GetCell(3, 0), "4");
    EXPECT_TRUE(t.IsRowChecked(3));
    EXPECT_EQ(Column(t, 3), (std::vector<std::string>{"", "", "", "2,340", ""}));
}

// The number in column 0 is text fixed when the row is added. Deleting row 1 of "1","2","3" leaves
// "1","3", and the next RowCount()+1 is 3 again, so "3" repeats.
TEST(KeywordTableTest, DeletingNeverRenumbersAndNumbersMayRepeat) {
    KeywordTable t;
    for (int i = 1; i <= 3; ++i)
        t.AddKeywordRow(t.RowCount() + 1, "k" + std::to_string(i), "");
    t.DeleteRow(1);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"1", "3"}));
    t.AddKeywordRow(t.RowCount() + 1, "new", "");
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"1", "3", "3"}));
}

TEST(KeywordTableTest, DeleteCheckedRowsKeepsTheOthersInOrder) {
    KeywordTable t;
    for (int i = 1; i <= 7; ++i)
        t.AddKeywordRow(i, "k", "");
    // Marks positions 0, 1, 3 and 6 among the numbers 1 to 7. The unmarked rows numbered 3, 5 and
    // 6 remain, in their old order.
    for (int r : {0, 1, 3, 6})
        t.SetRowChecked(r, true);
    t.DeleteCheckedRows();
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"3", "5", "6"}));
}

TEST(KeywordTableTest, RowsAddedAfterASortGoToTheEnd) {
    KeywordTable t;
    for (const char* k : {"b", "c", "a"})
        t.AddKeywordRow(t.RowCount() + 1, k, "");
    t.SetRowChecked(2, true);
    // SortRows takes a three-way comparator over two rows and a column index (negative, zero or
    // positive, like std::string::compare) and sorts by column 1 here. The mark on "a" travels
    // from row 2 to row 0.
    t.SortRows([](const KeywordRow& a, const KeywordRow& b, int c) { return a.Cell(c).compare(b.Cell(c)); }, 1);
    EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(t.IsRowChecked(0)) << "the check mark moves with its row";
    // A row added after the sort is appended at the end, not placed in sorted order.
    t.AddKeywordRow(t.RowCount() + 1, "0", "");
    EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"a", "b", "c", "0"}));
}

TEST(KeywordTableTest, PositionOfFollowsARowThroughDeletionsAndSorts) {
    KeywordTable t;
    // Keywords run from 'f' down to 'a', so the row first at position 2 holds "d". After deleting
    // row 0 it sits at position 1, and after the ascending sort at position 3.
    for (int i = 0; i < 6; ++i)
        t.AddKeywordRow(i, std::string(1, static_cast<char>('f' - i)), "");
    const RowId third = t.IdAt(2);
    const RowId first = t.IdAt(0);
    t.DeleteRow(0);
    // A removed row's identity gives a PositionOf result that tests false.
    EXPECT_FALSE(t.PositionOf(first));
    EXPECT_EQ(t.PositionOf(third), 1);
    t.SortRows([](const KeywordRow& a, const KeywordRow& b, int c) { return a.Cell(c).compare(b.Cell(c)); }, 1);
    ASSERT_TRUE(t.PositionOf(third));
    EXPECT_EQ(t.GetCell(*t.PositionOf(third), 1), "d");
    // ClearRows drops every identity. The next row added gets a new one that never equals an old
    // one.
    t.ClearRows();
    EXPECT_FALSE(t.PositionOf(third));
    t.AddKeywordRow(1, "x", "");
    EXPECT_EQ(t.PositionOf(t.IdAt(0)), 0);
    EXPECT_NE(t.IdAt(0), third) << "identities are never reused";
}

// Cells hold any bytes of any length: bytes that are not UTF-8, NULs, empty
// texts, and lengths that need more than one byte to record.
TEST(KeywordTableTest, CellsKeepEveryByteAndLength) {
    // 127 and 128 sit on either side of one byte's range, and 70000 goes well past two.
    const std::vector<std::string> texts = {
        "",
        "caf\xe9",
        std::string("a\0b", 3),
        "\xff\xfe\x80",
        std::string(127, 'x'),
        std::string(128, 'y'),
        std::string(70000, 'z'),
        "\"quoted\", and\r\nbroken",
    };
    KeywordTable t;
    // Builds 8 × 8 = 64 rows. Row r has keyword texts[r / 8] and searches texts[r % 8], so every
    // pair of texts meets in one row.
    for (const auto& keyword : texts)
        for (const auto& searches : texts)
            t.AddKeywordRow(t.RowCount() + 1, keyword, searches);
    // Columns 3 to 5 of row r get texts[(r + c) % 8], so neighbouring cells hold different texts.
    for (int r = 0; r < t.RowCount(); ++r)
        for (int c = 3; c < 6; ++c)
            t.SetCell(r, c, texts[(r + c) % texts.size()]);
    ASSERT_EQ(t.RowCount(), static_cast<int>(texts.size() * texts.size()));
    for (int r = 0; r < t.RowCount(); ++r) {
        EXPECT_EQ(t.GetCell(r, 0), std::to_string(r + 1));
        EXPECT_EQ(t.GetCell(r, 1), texts[r / texts.size()]) << r;
        EXPECT_EQ(t.GetCell(r, 2), texts[r % texts.size()]) << r;
        for (int c = 3; c < 6; ++c)
            EXPECT_EQ(t.GetCell(r, c), texts[(r + c) % texts.size()]) << r << " " << c;
        // Row(r) returns a KeywordRow whose Cell(c) must agree with GetCell for all six columns.
        const KeywordRow row = t.Row(r);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(row.Cell(c), t.GetCell(r, c));
    }
}

// Cells edited over and over, growing and shrinking, with check marks,
// deletions and sorts in between, against a plain copy of what the table
// should hold. Enough edits to make the storage tidy itself several times.
TEST(KeywordTableTest, EditedCellsStayWithTheirRowsThroughManyChanges) {
    // The model of one row: its identity, all six texts and its mark, kept in table order.
    struct Expected {
        RowId id;
        std::vector<std::string> cells;
        bool checked;
    };
    KeywordTable t;
    std::vector<Expected> expected;
    for (int i = 0; i < 300; ++i) {
        t.AddKeywordRow(i + 1, "keyword " + std::to_string(i), i % 3 ? "" : "1,000");
        expected.push_back({t.IdAt(i),
                            {std::to_string(i + 1), "keyword " + std::to_string(i), i % 3 ? "" : "1,000", "", "", ""},
                            false});
    }
    // A fixed seed makes every run apply the same edits.
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const int r = static_cast<int>(random() % t.RowCount());
        const int c = static_cast<int>(random() % 6);
        // Texts are 0 to 39 bytes long, so each edit may grow or shrink its cell.
        const std::string text(random() % 40, static_cast<char>('a' + round % 26));
        t.SetCell(r, c, text);
        expected[r].cells[c] = text;
        if (round % 97 == 0) {
            t.SetRowChecked(r, !t.IsRowChecked(r));
            expected[r].checked = !expected[r].checked;
        }
        // Rounds 999, 1999, …, 19999 each delete one row, so 280 of the 300 rows remain.
        if (round % 1000 == 999) {
            t.DeleteRow(r);
            expected.erase(expected.begin() + r);
        }
        // Rounds 4999, 9999, 14999 and 19999 reverse the table, four times in all.
        if (round % 5000 == 4999) {
            // Reverse the rows.
            std::vector<int> order(t.RowCount());
            for (int i = 0; i < t.RowCount(); ++i)
                order[i] = t.RowCount() - 1 - i;
            t.ApplyOrder(order);
            std::reverse(expected.begin(), expected.end());
        }
    }
    ASSERT_EQ(t.RowCount(), static_cast<int>(expected.size()));
    for (int r = 0; r < t.RowCount(); ++r) {
        // Identities must match the model both ways: IdAt gives the model's id, and PositionOf of
        // that id gives back r.
        EXPECT_EQ(t.IdAt(r), expected[r].id) << r;
        EXPECT_EQ(t.PositionOf(expected[r].id), r);
        EXPECT_EQ(t.IsRowChecked(r), expected[r].checked) << r;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(t.GetCell(r, c), expected[r].cells[c]) << r << " " << c;
    }
}

// Texts read from the table may be written back into it: the storage must
// not move under them while they are copied.
TEST(KeywordTableTest, TextsOfTheTableCanBeWrittenBackIntoIt) {
    KeywordTable t;
    for (int i = 0; i < 100; ++i)
        t.AddKeywordRow(i + 1, "keyword number " + std::to_string(i), "");
    // Row r's column 3 receives the keyword of row 99 - r, read straight out of the table.
    for (int r = 0; r < 100; ++r)
        t.SetCell(r, 3, t.GetCell(99 - r, 1));
    // "keyword number 5" minus its first 8 bytes is "number 5".
    t.SetCell(5, 1, t.GetCell(5, 1).substr(8));
    // Copies of rows 0 and 5 become rows 100 and 101.
    t.AppendRows({t.Row(0), t.Row(5)});
    // Row 101 (the copy of row 5) and row 100 (the copy of row 0) replace the whole table. Row 0
    // therefore holds "number 5" with the keyword of row 94, and row 1 holds "keyword number 0"
    // with the keyword of row 99.
    t.ReplaceRows({t.Row(101), t.Row(100)});
    ASSERT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.GetCell(0, 1), "number 5");
    EXPECT_EQ(t.GetCell(0, 3), "keyword number 94");
    EXPECT_EQ(t.GetCell(1, 1), "keyword number 0");
    EXPECT_EQ(t.GetCell(1, 3), "keyword number 99");
}

// Delete Selected must leave what deleting the checked rows one by one from
// the last position down leaves: the same rows, texts, check marks and
// identities, whatever the pattern of marks.
TEST(KeywordTableTest, DeleteCheckedRowsMatchesDeletingOneByOne) {
    // Five hundred rows, each run under every mark pattern and every storage order.
    const int n = 500;
    const std::vector<std::pair<const char*, std::function<bool(int)>>> patterns = {
        {"none", [](int) { return false; }},
        {"all", [](int) { return true; }},
        {"every second", [](int i) { return i % 2 == 1; }},
        {"first and last", [](int i) { return i == 0 || i == n - 1; }},
        {"a few blocks", [](int i) { return (i / 50) % 3 == 1; }},
        {"scattered", [](int i) { return (i * 7919) % 11 < 4; }},
    };
    // The rows as added (their storage in the same order, compacted in
    // place), with some cells shortened in place, and reordered (compacted
    // into fresh storage). Keywords of 0 to 60 bytes cross every copy size.
    enum class Order { AsAdded, Shortened, Reordered };
    for (const Order order : {Order::AsAdded, Order::Shortened, Order::Reordered}) {
        for (const auto& [name, ticked] : patterns) {
            const auto what = std::string(name) + " " + std::to_string(static_cast<int>(order));
            KeywordTable fast;
            KeywordTable slow;
            for (KeywordTable* t : {&fast, &slow}) {
                for (int i = 0; i < n; ++i)
                    t->AddKeywordRow(i + 1, std::string(i % 61, 'k') + std::to_string(i), std::to_string(i % 9));
                if (order == Order::Shortened)
                    for (int i = 0; i < n; i += 3)
                        t->SetCell(i, 1, t->GetCell(i, 1).substr(0, 2));
                if (order == Order::Reordered)
                    t->ApplyOrder([] {
                        std::vector<int> order(n);
                        for (int i = 0; i < n; ++i)
                            order[i] = (i * 37) % n; // 37 and 500 are coprime
                        return order;
                    }());
                // Marks are set after any reorder, so the patterns apply to final positions.
                for (int i = 0; i < n; ++i)
                    t->SetRowChecked(i, ticked(i));
            }
            // Identities are taken before deleting, so deleted ones must come back as not found
            // from both tables alike.
            std::vector<RowId> ids;
            for (int i = 0; i < n; ++i)
                ids.push_back(fast.IdAt(i));
            fast.DeleteCheckedRows();
            // Deleting from the last position down keeps the positions still to visit valid.
            for (int r = slow.RowCount() - 1; r >= 0; --r)
                if (slow.IsRowChecked(r))
                    slow.DeleteRow(r);
            ASSERT_EQ(fast.RowCount(), slow.RowCount()) << what;
            for (int r = 0; r < fast.RowCount(); ++r) {
                EXPECT_EQ(fast.IdAt(r), slow.IdAt(r)) << what << " " << r;
                // Only unmarked rows survive, so no kept row may still be marked.
                EXPECT_FALSE(fast.IsRowChecked(r)) << what << " " << r;
                for (int c = 0; c < 6; ++c)
                    EXPECT_EQ(fast.GetCell(r, c), slow.GetCell(r, c)) << what << " " << r;
            }
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(fast.PositionOf(ids[i]), slow.PositionOf(ids[i])) << what << " " << i;
            // The table goes on working after the deletion: rows added and
            // cells grown land after what is kept.
            fast.AddKeywordRow(1000, "after", "");
            if (fast.RowCount() > 1)
                fast.SetCell(0, 5, std::string(100, 'g'));
            EXPECT_EQ(fast.GetCell(fast.RowCount() - 1, 1), "after") << what;
            if (fast.RowCount() > 1) {
                EXPECT_EQ(fast.GetCell(0, 5), std::string(100, 'g')) << what;
                EXPECT_EQ(fast.GetCell(0, 1), slow.GetCell(0, 1)) << what;
            }
        }
    }
}

// RowCountText(kind, n) puts n into a fixed form: rcItemsListed gives "n items listed" even for 1,
// and rcTotal gives "Total: n".
TEST(KeywordTableTest, RowCountTextHasNoSingular) {
    EXPECT_EQ(KeywordTable::RowCountText(rcItemsListed, 1), "1 items listed");
    EXPECT_EQ(KeywordTable::RowCountText(rcItemsListed, 0), "0 items listed");
    EXPECT_EQ(KeywordTable::RowCountText(rcTotal, 3), "Total: 3");
}

// The number is written as plain decimal: 0 stays "0" and -3 keeps its minus sign.
TEST(KeywordTableTest, NumberTextHasNoLeadingZerosOrSign) {
    KeywordTable t;
    t.AddKeywordRow(0, "", "");
    t.AddKeywordRow(42, "", "");
    t.AddKeywordRow(-3, "", "");
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"0", "42", "-3"}));
}

} // namespace
} // namespace tw
