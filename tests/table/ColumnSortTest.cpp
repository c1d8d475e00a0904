/*
 * Checks how the table's columns sort. ColumnSortState turns heading clicks into a column and a
 * direction. SortByColumn orders counts by value, numbers by value and keywords by
 * KeywordCollation, and keeps equal rows in their earlier order. Check marks move with their rows,
 * and a filter limits the sort to the rows it shows. A random table shows that SortByColumn gives
 * the same result as SortRows with ItemComparer. One test checks that a model over the table hears
 * the sort as a single layoutChanged.
 */
#include "table/ColumnSort.h"
#include "table/KeywordTableModel.h"
#include "tests/support/TableCells.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

namespace tw {
namespace {

using test::ColumnOf;

using V = std::vector<std::string>;

// Row i gets the number i+1, the keyword "k"+(i+1) and counts[i] in column 3, so the first two
// columns show where each row came from.
KeywordTable WithGoogle(const V& counts) {
    KeywordTable table;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        table.AddKeywordRow(static_cast<long long>(i) + 1, "k" + std::to_string(i + 1), "");
        table.SetCell(static_cast<int>(i), 3, counts[i]);
    }
    return table;
}

TEST(ColumnSortState, ASecondClickOnAColumnReversesAndAnotherColumnKeepsTheDirection) {
    const struct {
        std::vector<int> clicks;
        int column;
        bool ascending;
    } cases[] = {
        {{}, -1, true},       {{3}, 3, true},          {{3, 3}, 3, false},
        {{3, 3, 3}, 3, true}, {{1, 1, 3}, 3, false}, // the direction carries over
        {{1, 3, 1}, 1, true}, {{0, 0, 5, 5}, 5, true},
    };
    for (const auto& c : cases) {
        ColumnSortState sort;
        for (int column : c.clicks)
            sort.Click(column);
        EXPECT_EQ(sort.SortColumn, c.column) << testing::PrintToString(c.clicks);
        EXPECT_EQ(sort.SortAscending, c.ascending) << testing::PrintToString(c.clicks);
    }
}

TEST(SortByColumn, CountsSortByValueAndTextsCountAsZero) {
    KeywordTable table =
        WithGoogle({"987", "1,234", "", "about 1,000", "0", "1.5", "7 ", "3,000,000,000", " 42", "-5"});
    // The expected order shows -5 first and then every text counted as zero, in its earlier order.
    // Besides "" and "about 1,000", these include "1.5", the counts with a space, and
    // "3,000,000,000".
    SortByColumn(table, 3, true);
    // Equal values keep their earlier order.
    EXPECT_EQ(ColumnOf(table, 3),
              (V{"-5", "", "about 1,000", "0", "1.5", "7 ", "3,000,000,000", " 42", "987", "1,234"}));
    // Descending does not reverse the ties: the zeros keep their earlier order between 1,234 and
    // -5.
    SortByColumn(table, 3, false);
    EXPECT_EQ(ColumnOf(table, 3),
              (V{"1,234", "987", " 42", "", "about 1,000", "0", "1.5", "7 ", "3,000,000,000", "-5"}));
}

// Under a filter only the rows shown are sorted, among the places they
// hold; the rows it hides stay where they were, check marks go with rows.
TEST(SortByColumn, TheRowsGivenSortAmongTheirPlacesAndTheOthersStay) {
    for (const int column : {1, 3}) {
        KeywordTable table = WithGoogle({"5", "x", "3", "x", "9", "1"});
        for (int r : {0, 2, 4, 5})
            table.SetCell(r, 1, "g" + std::string(table.GetCell(r, 3)));
        table.SetRowChecked(5, true);
        SortByColumn(table, column, true, {0, 2, 4, 5});
        EXPECT_EQ(ColumnOf(table, 3), (V{"1", "x", "3", "x", "5", "9"})) << column;
        // Places 0, 2, 4 and 5 now hold the rows numbered 6, 3, 1 and 5, in count order 1, 3, 5,
        // 9; the checked row 6 moved to place 0.
        EXPECT_EQ(ColumnOf(table, 0), (V{"6", "2", "3", "4", "1", "5"})) << column;
        EXPECT_TRUE(table.IsRowChecked(0)) << column;
    }
}

TEST(SortByColumn, NoSortsAsNumbers) {
    KeywordTable table;
    for (const char* no : {"10", "9", "abc", "100", "2"})
        table.AddKeywordRow(1, no, "");
    for (int r = 0; r < table.RowCount(); ++r)
        table.SetCell(r, 0, table.GetCell(r, 1));
    SortByColumn(table, 0, true);
    // "abc" comes first, and the numbers follow by value, not as text, where "100" would come
    // before "2".
    EXPECT_EQ(ColumnOf(table, 0), (V{"abc", "2", "9", "10", "100"}));
}

TEST(SortByColumn, KeywordsIgnoreLetterCase) {
    KeywordTable table;
    for (const char* k : {"banana", "Apple", "cherry", "apple", "APPLE", "Banana"})
        table.AddKeywordRow(1, k, "");
    SortByColumn(table, 1, true);
    // The three apples compare equal and keep the order they were added in, in both directions.
    EXPECT_EQ(ColumnOf(table, 1), (V{"Apple", "apple", "APPLE", "banana", "Banana", "cherry"}));
    SortByColumn(table, 1, false);
    EXPECT_EQ(ColumnOf(table, 1), (V{"cherry", "banana", "Banana", "Apple", "apple", "APPLE"}));
    const ItemComparer comparer(true);
    // After the descending sort, rows 3 and 5 hold "Apple" and "APPLE".
    EXPECT_EQ(comparer.CompareItems(table.Row(3), table.Row(5), 1), 0);
}

TEST(KeywordCollation, IgnoresCaseInEveryLocale) {
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR"}) {
        const KeywordCollation collation{QLocale(QString::fromLatin1(name))};
        SCOPED_TRACE(name);
        EXPECT_EQ(collation.Compare("apple", "Apple"), 0);
        // An accented capital and its small form, as UTF-8 bytes, compare equal just as plain
        // letters do.
        EXPECT_EQ(collation.Compare("\xC3\x89"
                                    "CLAIR",
                                    "\xC3\xA9"
                                    "clair"),
                  0);
        EXPECT_LT(collation.Compare("apple", "Banana"), 0);
        EXPECT_GT(collation.Compare("Cherry", "banana"), 0);
        // The keys must order the same way Compare does.
        EXPECT_EQ(collation.Key("GOLF").compare(collation.Key("golf")), 0);
        EXPECT_LT(collation.Key("Apple").compare(collation.Key("banana")), 0);
    }
    // A real locale's collation, not code points: an accented letter sorts
    // beside its base letter.
    const KeywordCollation english{QLocale(QLocale::English, QLocale::UnitedStates)};
    EXPECT_LT(english.Compare("\xC3\xA9"
                              "clair",
                              "zebra"),
              0);
    EXPECT_LT(english
                  .Key("\xC3\xA9"
                       "clair")
                  .compare(english.Key("zebra")),
              0);
}

TEST(SortByColumn, CheckMarksAndCellsMoveWithTheirRows) {
    KeywordTable table = WithGoogle({"3", "1", "2"});
    table.SetRowChecked(0, true);
    table.SetCell(0, 4, "yahoo of 3");
    SortByColumn(table, 3, true);
    EXPECT_EQ(ColumnOf(table, 1), (V{"k2", "k3", "k1"}));
    EXPECT_EQ(ColumnOf(table, 4), (V{"", "", "yahoo of 3"}));
    EXPECT_FALSE(table.IsRowChecked(0));
    EXPECT_FALSE(table.IsRowChecked(1));
    EXPECT_TRUE(table.IsRowChecked(2));
}

// The fast sort must give exactly the order a stable sort by CompareItems gives.
TEST(SortByColumn, MatchesASortByCompareItems) {
    // A fixed seed makes the 500 random rows the same on every run.
    std::mt19937 random(7);
    const V counts = {"", "0", "1", "12", "1,200", "-3", "x", "$10", "1.5", "999,999", "2147483647", "3,000,000,000"};
    const V keywords = {"apple", "Apple", "banana", "éclair", "Eclair", "zebra", "", " golf", "Golf", "golf"};
    KeywordTable table;
    for (int i = 0; i < 500; ++i) {
        table.AddKeywordRow(random() % 50, keywords[random() % keywords.size()], counts[random() % counts.size()]);
        for (int c = 3; c < 6; ++c)
            table.SetCell(i, c, counts[random() % counts.size()]);
        table.SetRowChecked(i, random() % 2);
    }
    for (int column = 0; column < 6; ++column) {
        for (bool ascending : {true, false}) {
            // Each case sorts fresh copies, so every column and direction starts from the same
            // unsorted table.
            KeywordTable fast = table;
            KeywordTable reference = table;
            SortByColumn(fast, column, ascending);
            const ItemComparer comparer(ascending);
            reference.SortRows(
                [&comparer](const KeywordRow& a, const KeywordRow& b, int c) { return comparer.CompareItems(a, b, c); },
                column);
            for (int c = 0; c < 6; ++c)
                EXPECT_EQ(ColumnOf(fast, c), ColumnOf(reference, c)) << column << ascending;
            for (int r = 0; r < table.RowCount(); ++r)
                ASSERT_EQ(fast.IsRowChecked(r), reference.IsRowChecked(r));
        }
    }
}

TEST(SortByColumn, TellsTheViewOnce) {
    KeywordTable table = WithGoogle({"3", "1", "2"});
    KeywordTableModel model(table);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    SortByColumn(table, 3, true);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(cells.count(), 0);
    // The model reads the new order right away: the smallest count, 1, is now in row 0.
    EXPECT_EQ(model.data(model.index(0, 3), Qt::DisplayRole).toString(), "1");
}

} // namespace
} // namespace tw
