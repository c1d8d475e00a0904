#pragma once

#include "table/core/KeywordTable.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The changes of rows a user makes, each one step that can be undone and
// redone: deletions of any kind, replacing the rows, adding rows, editing a
// cell. Changes made elsewhere (the runs filling counts or adding
// suggestions) are no steps; the steps go by row identities, so they stay
// right around them.
//
// Deleted rows are kept as the table's storage when the whole table goes
// (moved aside, not copied), else as a copy of the rows taken.
class TableHistory {
public:
    // Steps kept; the oldest goes when one more is made.
    static constexpr std::size_t kMostSteps = 100;

    explicit TableHistory(KeywordTable& table) : table_(table) {}
    TableHistory(const TableHistory&) = delete;
    TableHistory& operator=(const TableHistory&) = delete;

    KeywordTable& Table() { return table_; }

    // Deletes the rows at the given positions (ascending).
    void Delete(const std::vector<int>& rows, std::string name);
    // Deletes every row.
    void DeleteAll(std::string name);
    // Replaces every row by rows (an import of a list).
    void Replace(KeywordRows rows, std::string name);
    // Appends rows at the end.
    void Append(KeywordRows rows, std::string name);
    // Sets a row's cells; a step only when something changed. dropFigures:
    // the row's values beside its cells (KeywordExtras: CPC, competition,
    // months, result addresses, "in titles" count) go too, and come back
    // with Undo.
    void SetCells(int row, const std::array<std::string_view, KeywordRow::kColumns>& cells, std::string name,
                  bool dropFigures = false);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // The name of the step that Undo or Redo would take back or do again.
    const std::string& UndoName() const;
    const std::string& RedoName() const;
    void Undo();
    void Redo();
    // Forgets every step (a session brought back, a new start).
    void Clear();

    // Called after every change of what can be undone or redone.
    std::function<void()> OnChanged;

private:
    // One part of a step: rows that left the table or came into it.
    struct RowsPart {
        bool added = false;
        // While the rows are in the table: those added, as a range of
        // identities (rows added get consecutive ones)...
        RowId firstId = 0;
        std::size_t count = 0;
        // ...or those deleted, by identity (none when the whole table went).
        std::vector<RowId> ids;
        bool whole = false;
        // While the rows are out of the table.
        TakenRows taken;
    };
    struct CellsPart {
        RowId id = 0;
        std::array<std::string, KeywordRow::kColumns> before, after;
        bool dropsFigures = false;
        // While the step is done: the figures it dropped.
        RowFigures figures;
    };
    struct Step {
        std::string name;
        std::vector<RowsPart> rows;
        std::vector<CellsPart> cells;
    };

    void Push(Step step);
    void PushRows(std::string name, RowsPart part);
    // Moves the rows of a part out of the table or back in.
    void TakeOut(RowsPart& part);
    void PutIn(RowsPart& part);
    void SetCellsOf(RowId id, const std::array<std::string, KeywordRow::kColumns>& cells);
    void DropFigures(CellsPart& part);
    void PutFiguresBack(CellsPart& part);
    void Changed();

    KeywordTable& table_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
};

} // namespace tw
