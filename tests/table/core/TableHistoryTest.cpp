/*
 * Checks that TableHistory undoes and redoes each kind of table change exactly, names its steps,
 * and keeps finding the right rows after the table is changed outside it. Each test fills a
 * KeywordTable, wraps it in a TableHistory, makes changes through the history and compares
 * snapshots from Lines. A snapshot holds row identities, check marks, cells and the values beside
 * the cells, so a row restored under a new identity or without its values shows as a difference.
 * The large Delete All test checks that undo hands back the very same cell storage rather than a
 * copy.
 */
#include "table/core/TableHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tw {
namespace {

// A row as a line: its identity, check mark, six cells and the figures
// beside them, so that a row put back is told from a new row with the same
// texts.
std::vector<std::string> Lines(const KeywordTable& table) {
    std::vector<std::string> lines;
    for (int r = 0; r < table.RowCount(); ++r) {
        // The identity leads the line, so snapshots match only when restored rows keep their old
        // identities.
        const RowId id = table.IdAt(r);
        std::string line = std::to_string(id) + (table.IsRowChecked(r) ? " [x]" : " [ ]");
        for (int c = 0; c < KeywordTable::kColumnCount; ++c)
            line += "|" + std::string(table.GetCell(r, c));
        // The values beside the cells are looked up by identity, not by position, so they must
        // travel with the row through deletes and undos.
        const KeywordExtras& extras = table.Extras();
        if (const VolumeExtras* volume = extras.Volume(id))
            line += " cpc " + volume->cpc + " months " + std::to_string(volume->months.lastMonth);
        // Only column 4's links are shown, the column Fill gives polo's links.
        for (const std::string& link : extras.Links(id, 4))
            line += " " + link;
        // An empty title count means none was set, so nothing is added to the line.
        if (!extras.TitleCount(id).empty())
            line += " titles " + std::string(extras.TitleCount(id));
        if (const GroupPlace* place = extras.Group(id))
            line += " group " + std::to_string(place->group);
        lines.push_back(line);
    }
    return lines;
}

// Numbers run on from firstNumber: Keywords({"new", "list"}, 11) gives rows numbered 11 and 12,
// each with an empty third value.
KeywordRows Keywords(std::initializer_list<const char*> keywords, long long firstNumber = 1) {
    KeywordRows rows;
    for (const char* k : keywords)
        rows.Add(firstNumber++, k, "");
    return rows;
}

// Ten rows, some with counts, rows 2 and 5 ticked.
void Fill(KeywordTable& table) {
    table.AppendRows(Keywords(
        {"golf", "tennis", "golf clubs", "chess", "polo", "golf balls", "darts", "squash", "golf carts", "bowls"}));
    // Row 0 (golf) gets a count in column 3, which the no-op edit in the naming test writes back
    // unchanged.
    table.SetCell(0, 3, "1,200");
    table.SetCell(4, 5, "7");
    // Positions 2 and 5 are golf clubs and golf balls.
    table.SetRowsChecked({2, 5}, true);
    // polo's figures from the services, and its group.
    VolumeExtras polo;
    polo.cpc = "0.18";
    polo.months.lastYear = 2026;
    polo.months.lastMonth = 3;
    // One monthly figure is enough; Lines shows only lastMonth and cpc, so losing the whole
    // VolumeExtras changes polo's line.
    polo.months.figures[11] = 880;
    table.Extras().SetVolume(table.IdAt(4), polo);
    table.Extras().SetLinks(table.IdAt(4), 4, {"https://example.com/polo", "https://example.org/"});
    table.Extras().SetTitleCount(table.IdAt(4), "12");
    // A single group named polo, with polo's row placed at {0, 0}.
    table.Extras().SetGroups({"polo"}, {{table.IdAt(4), {0, 0}}});
}

TEST(TableHistory, EveryKindOfChangeIsUndoneAndRedoneExactly) {
    struct Case {
        const char* name;
        std::function<void(TableHistory&)> change;
    };
    const Case cases[] = {
        {"delete scattered rows",
         [](TableHistory& h) {
             // Scattered positions, including the first and the last row.
             h.Delete({0, 2, 3, 9}, "Delete");
         }},
        {"delete every row one by one",
         [](TableHistory& h) {
             // Every row deleted by position, unlike DeleteAll in the next case, which takes no
             // positions.
             h.Delete({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Delete");
         }},
        {"Delete All", [](TableHistory& h) { h.DeleteAll("Delete All"); }},
        {"an import that replaces the rows",
         [](TableHistory& h) {
             // Numbers 11 and 12 carry on after Fill's ten.
             h.Replace(Keywords({"new", "list"}, 11), "Import");
         }},
        {"a paste",
         [](TableHistory& h) {
             h.Append(Keywords({"pasted one", "pasted two"}, 11), "Paste");
         }},
        {"an edit",
         [](TableHistory& h) {
             // Row 4 is polo; the empty column 5 drops its count of 7, so the edit is a real
             // change.
             h.SetCells(4, {"5", "water polo", "", "", "", ""}, "Edit");
         }},
        {"an edit of the words, which drops the figures for the old ones",
         [](TableHistory& h) {
             // The extra true argument asks for the figures of the old words to be dropped along
             // with the edit.
             h.SetCells(4, {"5", "water polo", "", "", "", ""}, "Edit", true);
             // Only the figures of the words go; the last grouping's place stays.
             const KeywordExtras& extras = h.Table().Extras();
             const RowId id = h.Table().IdAt(4);
             EXPECT_EQ(extras.Volume(id), nullptr);
             EXPECT_FALSE(extras.HasLinks(id, 4));
             EXPECT_EQ(extras.TitleCount(id), "");
             EXPECT_NE(extras.Group(id), nullptr);
         }},
        {"a figure-dropping edit of a row without figures",
         [](TableHistory& h) {
             // Row 3, chess, has no figures, so the drop has nothing to remove, yet the edit must
             // still undo and redo exactly.
             h.SetCells(3, {"4", "chess set", "", "", "", ""}, "Edit", true);
         }},
    };
    // Each case starts from a fresh table and history, so steps from one case cannot leak into the
    // next.
    for (const Case& c : cases) {
        KeywordTable table;
        Fill(table);
        TableHistory history(table);
        const std::vector<std::string> before = Lines(table);
        c.change(history);
        const std::vector<std::string> after = Lines(table);
        // A change that left the table as it was would make the undo and redo checks prove
        // nothing.
        ASSERT_NE(after, before) << c.name;
        ASSERT_TRUE(history.CanUndo()) << c.name;
        // Two rounds show that a redone step can be undone again and an undone step redone again.
        for (int round = 0; round < 2; ++round) {
            history.Undo();
            EXPECT_EQ(Lines(table), before) << c.name << ", undo " << round;
            // Only one step was made, so after its undo nothing is left to undo.
            EXPECT_FALSE(history.CanUndo()) << c.name;
            history.Redo();
            EXPECT_EQ(Lines(table), after) << c.name << ", redo " << round;
            EXPECT_FALSE(history.CanRedo()) << c.name;
        }
    }
}

TEST(TableHistory, NamesTheStepsAndANewChangeForgetsWhatWasUndone) {
    KeywordTable table;
    Fill(table);
    TableHistory history(table);
    int heard = 0;
    // Counts every notice the history gives of a change to the table.
    history.OnChanged = [&] { ++heard; };
    EXPECT_EQ(history.UndoName(), "");
    history.Delete({1}, "Delete");
    history.DeleteAll("Delete All");
    EXPECT_EQ(history.UndoName(), "Delete All");
    history.Undo();
    EXPECT_EQ(history.UndoName(), "Delete");
    EXPECT_EQ(history.RedoName(), "Delete All");
    history.Append(Keywords({"typed"}), "Paste");
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoName(), "Paste");
    // Four notices: Delete, DeleteAll, Undo and Append.
    EXPECT_EQ(heard, 4);
    // Nothing changed, nothing to undo.
    history.SetCells(0, {"1", "golf", "", "1,200", "", ""}, "Edit");
    history.Delete({}, "Delete");
    EXPECT_EQ(history.UndoName(), "Paste");
}

// Steps go by identity: rows added, sorted, counted or deleted around them
// by others (the runs) do not send an undo to the wrong rows.
TEST(TableHistory, StaysRightAfterTheRowsItRefersToChanged) {
    KeywordTable table;
    Fill(table);
    TableHistory history(table);
    // Row 3 is chess.
    history.SetCells(3, {"4", "chess openings", "", "", "", ""}, "Edit");
    // Positions 1 and 6 are tennis and darts.
    history.Delete({1, 6}, "Delete");
    // Meanwhile, outside the history: a run adds a row and fills a count,
    // and the table is sorted in reverse.
    table.AddKeywordRow(11, "suggested", "90");
    table.SetCell(0, 4, "33");
    std::vector<int> reverse;
    for (int r = table.RowCount() - 1; r >= 0; --r)
        reverse.push_back(r);
    table.ApplyOrder(reverse);

    // Undoing the delete puts tennis and darts back: 10 - 2 + 1 suggested + 2 = 11 rows.
    history.Undo();
    ASSERT_EQ(table.RowCount(), 11);
    // The edited row has moved since the edit, so this undo must find it by identity to bring back
    // chess.
    history.Undo();
    std::vector<std::string> keywords;
    for (int r = 0; r < table.RowCount(); ++r)
        keywords.push_back(std::string(table.GetCell(r, 1)));
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), "chess"), keywords.end());
    EXPECT_EQ(std::find(keywords.begin(), keywords.end(), "chess openings"), keywords.end());
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), "tennis"), keywords.end());
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), "darts"), keywords.end());
    EXPECT_NE(std::find(keywords.begin(), keywords.end(), "suggested"), keywords.end());

    // Delete All, then a run adds rows to the empty table: the undo brings
    // the old rows back in front of them, each with its own identity.
    const std::vector<std::string> whole = Lines(table);
    history.DeleteAll("Delete All");
    table.AddKeywordRow(1, "after", "");
    history.Undo();
    std::vector<std::string> expected = whole;
    // The row added after Delete All stays, and stays last.
    expected.push_back(Lines(table).back());
    EXPECT_EQ(Lines(table), expected);
    EXPECT_EQ(table.GetCell(table.RowCount() - 1, 1), "after");
    // Redo is Delete All again.
    history.Redo();
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(TableHistory, DeleteAllMovesTheStorageAsideAndBack) {
    KeywordTable table;
    KeywordRows rows;
    for (int i = 0; i < 100000; ++i)
        rows.Add(i + 1, "keyword " + std::to_string(i), "");
    table.AppendRows(std::move(rows));
    table.SetRowsChecked({7, 99999}, true);
    // Address of the first keyword's characters; getting the same address back after undo shows
    // the rows were moved aside, not copied.
    const char* storage = table.GetCell(0, 1).data();
    const RowId firstId = table.IdAt(0);
    TableHistory history(table);

    history.DeleteAll("Delete All");
    EXPECT_EQ(table.RowCount(), 0);
    history.Undo();
    ASSERT_EQ(table.RowCount(), 100000);
    EXPECT_EQ(table.GetCell(0, 1).data(), storage);
    EXPECT_EQ(table.IdAt(0), firstId);
    // Identities here run on one by one from the first, so the last row's identity is firstId +
    // 99999.
    EXPECT_EQ(table.PositionOf(firstId + 99999), 99999);
    EXPECT_TRUE(table.IsRowChecked(7));
    EXPECT_TRUE(table.IsRowChecked(99999));
    history.Redo();
    EXPECT_EQ(table.RowCount(), 0);
    // A second undo after the redo still brings back the same buffer.
    history.Undo();
    EXPECT_EQ(table.GetCell(0, 1).data(), storage);
}

} // namespace
} // namespace tw
