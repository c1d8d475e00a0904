/*
 * Tests KeywordTableModel, the Qt item model over a KeywordTable. The tests change the table
 * directly, and the model must send the view matching notifications. QAbstractItemModelTester in
 * Fatal mode aborts on any notification that its own queries of the model contradict. The model
 * also adds optional extra columns, fed from values the table keeps per row id, and a text filter
 * that maps shown rows onto table rows. SortByColumn and SortByExtra from ColumnSort reorder the
 * table beneath it.
 */
#include "table/KeywordTableModel.h"

#include "table/ColumnSort.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <gtest/gtest.h>

#include <algorithm>

namespace tw {
namespace {

// Qt's model tester checks every notification against the model's answers.
TEST(KeywordTableModelTest, NotificationsStayConsistent) {
    KeywordTable table;
    KeywordTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // 20 rows plus 5 appended make 25. All are checked and then row 2 is unchecked, so
    // DeleteCheckedRows leaves that row alone.
    for (int i = 0; i < 20; ++i)
        table.AddKeywordRow(i + 1, "k" + std::to_string(20 - i), "");
    std::vector<KeywordRow> more;
    for (int i = 0; i < 5; ++i)
        more.push_back(KeywordTable::MakeRow(100 + i, "m", ""));
    table.AppendRows(std::move(more));
    table.SetCell(3, 4, "9");
    table.SetAllChecked(true);
    table.SetRowChecked(2, false);
    table.DeleteCheckedRows();
    EXPECT_EQ(model.rowCount(), 1);
    // ReplaceRows, DeleteRow and ClearRows each change the row count in one call, and the model
    // ends with none.
    table.ReplaceRows({KeywordTable::MakeRow(1, "b", ""), KeywordTable::MakeRow(2, "a", "")});
    table.DeleteRow(0);
    table.ClearRows();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(KeywordTableModelTest, DeletingGivenRowsStaysConsistentForFewAndManyRuns) {
    KeywordTable table;
    KeywordTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int i = 0; i < 100; ++i)
        table.AddKeywordRow(i + 1, "k", "");
    // Check marks on rows 3, 50 and 99 ride along, and row 99 is also among those deleted.
    table.SetRowsChecked({3, 50, 99}, true);
    table.DeleteRows({0, 1, 2, 10, 98, 99});
    EXPECT_EQ(model.rowCount(), 94);
    // After the first deletion 94 rows remain. Every other index, 0 to 92, is 47 rows, so 47 are
    // left.
    std::vector<int> everyOther;
    for (int r = 0; r < table.RowCount(); r += 2)
        everyOther.push_back(r);
    table.DeleteRows(everyOther);
    EXPECT_EQ(model.rowCount(), 47);
}

// Delete Selected tells the view one ranged removal per run of checked rows
// while there are few runs, and resets it once when the marks are scattered,
// rather than a removal for every row. Either way the tester finds the
// notifications consistent, and the rows left are the unchecked ones.
TEST(KeywordTableModelTest, DeletingCheckedRowsTellsTheViewInRangesOrOneReset) {
    // removals holds the (first, last) pairs of rowsRemoved, and resets counts modelReset.
    struct Case {
        const char* name;
        std::vector<int> ticked;
        std::vector<std::pair<int, int>> removals; // in the order the view hears them
        int resets;
    };
    std::vector<int> everySecond;
    for (int i = 1; i < 200; i += 2)
        everySecond.push_back(i);
    // Two runs are removed highest first, (10,10) before (3,5), so announcing one removal does not
    // shift the rows of the next. Every second of 200 rows makes 100 one-row runs, which the model
    // reports as a single reset instead.
    const std::vector<Case> cases = {
        {"none", {}, {}, 0},
        {"two runs", {3, 4, 5, 10}, {{10, 10}, {3, 5}}, 0},
        {"every second row", everySecond, {}, 1},
    };
    for (const auto& c : cases) {
        KeywordTable table;
        KeywordTableModel model(table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int i = 0; i < 200; ++i)
            table.AddKeywordRow(i + 1, "k" + std::to_string(i), "");
        for (int r : c.ticked)
            table.SetRowChecked(r, true);
        std::vector<std::pair<int, int>> removals;
        int resets = 0;
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [&](const QModelIndex&, int first, int last) { removals.emplace_back(first, last); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
        int removedCalls = 0;
        // OnRowsRemoved is the table's own hook. It is called once for a DeleteCheckedRows that
        // removed anything, and not at all when nothing was checked.
        table.OnRowsRemoved = [&] { ++removedCalls; };

        table.DeleteCheckedRows();

        EXPECT_EQ(removals, c.removals) << c.name;
        EXPECT_EQ(resets, c.resets) << c.name;
        EXPECT_EQ(removedCalls, c.ticked.empty() ? 0 : 1) << c.name;
        // Row i holds number i + 1 in column 0, so the expected numbers are those of the unchecked
        // rows in order, all still unchecked.
        std::vector<std::string> expected;
        for (int i = 0; i < 200; ++i)
            if (std::find(c.ticked.begin(), c.ticked.end(), i) == c.ticked.end())
                expected.push_back(std::to_string(i + 1));
        ASSERT_EQ(model.rowCount(), static_cast<int>(expected.size())) << c.name;
        for (int r = 0; r < model.rowCount(); ++r) {
            EXPECT_EQ(model.data(model.index(r, 0), Qt::DisplayRole).toString().toStdString(), expected[r]);
            EXPECT_EQ(model.data(model.index(r, 0), Qt::CheckStateRole), Qt::Unchecked);
        }
    }
}

TEST(KeywordTableModelTest, ReorderMovesPersistentIndexesWithTheirRows) {
    KeywordTable table;
    KeywordTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const char* k : {"c", "a", "b"})
        table.AddKeywordRow(table.RowCount() + 1, k, "");
    // The held index points at "c", which sorting moves from row 0 to row 2.
    QPersistentModelIndex held(model.index(0, 1)); // "c"
    // The comparator gives a three-way result like std::string::compare, here on column 1.
    table.SortRows([](const KeywordRow& a, const KeywordRow& b, int c) { return a.Cell(c).compare(b.Cell(c)); }, 1);
    // The model moves persistent indexes with their rows, so the index still finds "c".
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(held.data().toString(), "c");
}

TEST(KeywordTableModelTest, OnlyTheFirstColumnIsCheckableAndEditable) {
    KeywordTable table;
    KeywordTableModel model(table);
    table.AddKeywordRow(1, "golf", "");
    // Only column 0 carries a check box and takes edits. setData on any other column returns false
    // and changes nothing.
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    for (int c = 1; c < 6; ++c)
        EXPECT_FALSE(model.flags(model.index(0, c)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << c;
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(table.IsRowChecked(0));
    EXPECT_TRUE(model.setData(model.index(0, 0), "seven", Qt::EditRole));
    EXPECT_EQ(table.GetCell(0, 0), "seven");
    EXPECT_FALSE(model.setData(model.index(0, 1), "x", Qt::EditRole));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Msn");
}

TEST(KeywordTableModelTest, BytesThatAreNotUtf8StayAsTheyAre) {
    KeywordTable table;
    KeywordTableModel model(table);
    // 0xE9 alone is not valid UTF-8.
    const std::string latin1 = "caf\xe9";
    table.AddKeywordRow(1, latin1, "");
    // The table keeps the raw bytes. Only the shown text replaces the bad byte with U+FFFD, whose
    // UTF-8 is EF BF BD.
    EXPECT_EQ(table.GetCell(0, 1), latin1);
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString::fromUtf8("caf\xef\xbf\xbd"));
}

// The columns after the six come and go one at a time, in one order, and
// show the values kept beside the rows; hidden, the model is the six.
TEST(KeywordTableModelTest, ExtraColumnsShowTheValuesBesideTheRows) {
    KeywordTable table;
    KeywordTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.AddKeywordRow(1, "golf clubs", "90,500");
    table.AddKeywordRow(2, "tennis", "");
    table.SetCell(0, 4, "1,340,000,000");
    VolumeExtras golf;
    golf.cpc = "1.20";
    golf.competition.index = 46;
    golf.competition.level = CompetitionLevel::Medium;
    golf.months.lastYear = 2026;
    golf.months.lastMonth = 12;
    golf.months.figures[0] = 1200;
    golf.months.figures[11] = 2900;
    // Extras are stored by the row id from IdAt, not by row position.
    table.Extras().SetVolume(table.IdAt(0), golf);
    table.Extras().SetTitleCount(table.IdAt(0), "12");
    // With no extra shown, the model has only the six table columns.
    EXPECT_EQ(model.columnCount(), 6);

    model.ShowExtra(ExtraColumn::Trend, true);
    model.ShowExtra(ExtraColumn::Cpc, true);
    // ShowExtra adds or removes one column, and SetShownExtras replaces the whole set, overriding
    // the two calls before it.
    model.SetShownExtras(
        {ExtraColumn::Cpc, ExtraColumn::Competition, ExtraColumn::Trend, ExtraColumn::Kei, ExtraColumn::Kgr});
    model.SetOptions({4});
    // The six table columns plus five extras make 11.
    ASSERT_EQ(model.columnCount(), 11);
    const auto text = [&](int row, int column, int role = Qt::DisplayRole) {
        return model.data(model.index(row, column), role).toString().toStdString();
    };
    std::vector<std::string> headings;
    for (int c = 6; c < 11; ++c)
        headings.push_back(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(headings, (std::vector<std::string>{"CPC", "Competition", "Trend", "KEI", "KGR"}));
    EXPECT_EQ(text(0, 6), "1.20");
    EXPECT_EQ(text(0, 7), "46");
    // Index 46 shows as a number, and the tooltip names its level and that level's range.
    EXPECT_EQ(text(0, 7, Qt::ToolTipRole), "MEDIUM (34 to 66) of 100");
    // The figures go from 1,200 in the first month to 2,900 in the last, which reads as rising.
    EXPECT_EQ(text(0, 8, Qt::AccessibleTextRole), "rising: 1,200 to 2,900 over 12 months");
    // With the last month 12, the twelve figures run from January to December of the last year, so
    // figure 0 is January.
    EXPECT_EQ(text(0, 8, Qt::ToolTipRole).substr(0, 15), "Jan 2026: 1,200");
    EXPECT_EQ(model.data(model.index(0, 8), KeywordTableModel::kMonthsRole).toList().size(), 12);
    // 90,500² / 1,340,000,000 and 12 / 90,500.
    EXPECT_EQ(text(0, 9), "6.11");
    // 12 / 90,500 is 0.0001326, shown as 0.00013.
    EXPECT_EQ(text(0, 10), "0.00013");
    EXPECT_NE(text(0, 10, Qt::ToolTipRole).find("good"), std::string::npos);
    // A row with no stored extras shows empty text and has no months value.
    EXPECT_EQ(text(1, 6), "");
    EXPECT_FALSE(model.data(model.index(1, 8), KeywordTableModel::kMonthsRole).isValid());
    // Computed columns cannot be edited.
    EXPECT_FALSE(model.flags(model.index(0, 9)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 9), "x", Qt::EditRole));

    model.ShowExtra(ExtraColumn::Competition, false);
    // Hiding Competition moves Trend from column 8 to 7.
    EXPECT_EQ(model.ColumnOf(ExtraColumn::Trend), 7);
    model.SetShownExtras({});
    EXPECT_EQ(model.columnCount(), 6);
}

// Figures sort as numbers, rows without one below every figure; groups
// together, largest first.
TEST(ExtraColumnsTest, SortAsNumbers) {
    KeywordTable table;
    // Row 1 has no CPC and the only HIGH level. Row 3 has the only competition index, 70.
    const char* cpcs[] = {"10.00", "", "9.50", "0.18"};
    for (int i = 0; i < 4; ++i) {
        table.AddKeywordRow(i + 1, "k" + std::to_string(i), "");
        VolumeExtras v;
        v.cpc = cpcs[i];
        v.competition.level = i == 1 ? CompetitionLevel::High : CompetitionLevel::Unknown;
        v.competition.index = i == 3 ? std::optional<int>(70) : std::nullopt;
        table.Extras().SetVolume(table.IdAt(i), v);
    }
    const auto keywords = [&] {
        std::string out;
        for (int r = 0; r < table.RowCount(); ++r)
            out += std::string(table.GetCell(r, 1)) + " ";
        return out;
    };
    SortByExtra(table, ExtraColumn::Cpc, true, {});
    // Ascending by number: no figure first, then 0.18, 9.50 and 10.00. Compared as text, "10.00"
    // would sort before "9.50".
    EXPECT_EQ(keywords(), "k1 k3 k2 k0 ");
    SortByExtra(table, ExtraColumn::Cpc, false, {});
    EXPECT_EQ(keywords(), "k0 k2 k3 k1 ");
    // HIGH as a word sorts among the indexes it stands for: above 70.
    SortByExtra(table, ExtraColumn::Competition, false, {});
    EXPECT_EQ(keywords().substr(0, 6), "k1 k3 ");

    // Names are read with case and spaces ignored, unknown names dropped and a duplicate kept
    // once. The result comes out in a fixed order, CPC before Trend, whatever order the text
    // gives.
    EXPECT_EQ(ExtraColumnsOf(" trend,CPC,nothing,Trend"),
              (std::vector<ExtraColumn>{ExtraColumn::Cpc, ExtraColumn::Trend}));
    // ExtraColumnsText joins the names with commas and no spaces.
    EXPECT_EQ(ExtraColumnsText({ExtraColumn::Kei, ExtraColumn::Group}), "KEI,Group");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// What a filter shows, worked out the plain way: every keyword, folded.
std::vector<std::string> NaivelyShown(const KeywordTable& table, const std::string& text) {
    std::vector<std::string> shown;
    // The typed text and each keyword are both case folded before the substring test, so this
    // reference agrees on non-ASCII letters too.
    const QString part = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toCaseFolded();
    for (int row = 0; row < table.RowCount(); ++row) {
        const std::string_view keyword = table.GetCell(row, 1);
        if (QString::fromUtf8(keyword.data(), static_cast<qsizetype>(keyword.size())).toCaseFolded().contains(part))
            shown.emplace_back(keyword);
    }
    return shown;
}

// Reads column 1 as the model shows it, which under a filter means only the rows let through.
std::vector<std::string> ModelKeywords(const KeywordTableModel& model) {
    std::vector<std::string> keywords;
    for (int row = 0; row < model.rowCount(); ++row)
        keywords.push_back(model.index(row, 1).data().toString().toStdString());
    return keywords;
}

// Every change of the rows under a filter reaches the view as a change of
// the rows shown, consistent for Qt's tester and equal to the plain answer.
TEST(KeywordTableModelFilter, ChangesUnderAFilterShowWhatTheFilterLetsThrough) {
    KeywordTable table;
    KeywordTableModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Four of the eight contain "golf" in some letter case.
    const char* keywords[] = {"golf club", "tennis", "Mini GOLF", "soccer", "golfer", "chess", "disc golf", "polo"};
    int number = 0;
    for (const char* k : keywords)
        table.AddKeywordRow(++number, k, "");
    model.SetFilter("golf");
    const auto check = [&](const char* step) { EXPECT_EQ(ModelKeywords(model), NaivelyShown(table, "golf")) << step; };
    check("set");
    EXPECT_EQ(model.Shown().CountText(model.rowCount(), table.RowCount()), "4 of 8 shown");
    table.AddKeywordRow(++number, "GOLF balls", "");
    table.AddKeywordRow(++number, "rugby", "");
    check("added");
    // After each change, the shown rows are compared with a fresh plain computation over the whole
    // table.
    table.AppendRows({KeywordTable::MakeRow(20, "a golf", ""), KeywordTable::MakeRow(21, "b", "")});
    check("appended");
    table.DeleteRows({0, 1, 5});
    check("deleted");
    SortByColumn(table, 1, true);
    check("sorted");
    // Rows taken out vanish from view and PutBack restores them, and the filtered view must follow
    // both.
    TakenRows taken = table.TakeRows({1, 2, 3});
    check("taken");
    table.PutBack(std::move(taken));
    check("put back");
    table.SetCell(0, 3, "12");
    // Of "Golf" and "x", only "Golf" passes the filter.
    table.ReplaceRows({KeywordTable::MakeRow(1, "Golf", ""), KeywordTable::MakeRow(2, "x", "")});
    check("replaced");
    model.SetFilter("");
    // Clearing the filter shows every table row again.
    EXPECT_EQ(model.rowCount(), 2);
}

// Typing on narrows from the rows shown, deleting letters widens again;
// letter case is aside beyond ASCII too, and a pattern's characters are
// plain characters.
TEST(KeywordTableModelFilter, TextsMatchAsAUserExpects) {
    KeywordTable table;
    KeywordTableModel model(table);
    for (const char* k : {"golf", "GOLF shoes", "gold", "Éclair", "éclat", "a.b", "axb", "c++ golf", "(x)"})
        table.AddKeywordRow(1, k, "");
    struct Case {
        const char* text;
        std::vector<std::string> shown;
    };
    // "gol" comes twice: "golf" narrowed "gold" away, and deleting a letter brings it back. "ÉCL"
    // matches both É and é. "a.b" does not match "axb", so "." is no wildcard, and neither "+" nor
    // brackets act as pattern syntax.
    const Case cases[] = {
        {"g", {"golf", "GOLF shoes", "gold", "c++ golf"}},
        {"gol", {"golf", "GOLF shoes", "gold", "c++ golf"}},
        {"golf", {"golf", "GOLF shoes", "c++ golf"}},
        {"gol", {"golf", "GOLF shoes", "gold", "c++ golf"}},
        {"ÉCL", {"Éclair", "éclat"}},
        {"a.b", {"a.b"}},
        {"+", {"c++ golf"}},
        {"(x)", {"(x)"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        model.SetFilter(c.text);
        EXPECT_EQ(ModelKeywords(model), c.shown) << c.text;
    }
}

// Under a filter, a row's check mark and edits reach the row shown, not the
// row at the same place of the table.
TEST(KeywordTableModelFilter, ShownRowsAddressTheirOwnTableRows) {
    KeywordTable table;
    KeywordTableModel model(table);
    for (const char* k : {"tennis", "golf", "polo", "golf club"})
        table.AddKeywordRow(1, k, "");
    // Under "golf", the shown rows are table rows 1 and 3.
    model.SetFilter("golf");
    ASSERT_EQ(model.rowCount(), 2);
    // Shown row 1 is table row 3, and table row 1, at the same position, stays unchecked.
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(table.IsRowChecked(3));
    EXPECT_FALSE(table.IsRowChecked(1));
    // Shown row 0 is table row 1.
    EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("7"), Qt::EditRole));
    EXPECT_EQ(table.GetCell(1, 0), "7");
}

} // namespace
} // namespace tw
