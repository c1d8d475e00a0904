/*
 * Records the user's changes to rows as steps that Undo and Redo move between two stacks. Undo
 * runs a step's parts backwards and Redo runs them forwards. A row part is held as identities
 * while its rows are in the table and as TakenRows while they are out; TakeOut and PutIn switch it
 * between the two. A cell part keeps the texts before and after, plus any figures it dropped. Each
 * new step clears redo, and each change to either stack calls OnChanged.
 */
#include "table/core/TableHistory.h"

#include <algorithm>
#include <utility>

namespace tw {

namespace {
// This string outlives every call, so the name getters can return a reference even when a stack is
// empty.
const std::string kNothing;
} // namespace

void TableHistory::Delete(const std::vector<int>& rows, std::string name) {
    // An empty selection makes no step.
    if (rows.empty())
        return;
    RowsPart part;
    // Every row: the storage moves aside instead of being copied.
    part.taken = static_cast<int>(rows.size()) == table_.RowCount() ? table_.TakeAll() : table_.TakeRows(rows);
    PushRows(std::move(name), std::move(part));
}

void TableHistory::DeleteAll(std::string name) {
    if (table_.RowCount() == 0)
        return;
    RowsPart part;
    part.taken = table_.TakeAll();
    PushRows(std::move(name), std::move(part));
}

void TableHistory::Replace(KeywordRows rows, std::string name) {
    // A step holds up to two parts: the old rows taken out, then the range of new rows. firstId
    // and count are read before ReplaceRows consumes the rows.
    Step step{std::move(name), {}, {}};
    if (table_.RowCount() > 0) {
        RowsPart gone;
        gone.taken = table_.TakeAll();
        step.rows.push_back(std::move(gone));
    }
    RowsPart added;
    added.added = true;
    added.firstId = table_.NextId();
    added.count = rows.size();
    table_.ReplaceRows(std::move(rows));
    if (added.count > 0)
        step.rows.push_back(std::move(added));
    if (!step.rows.empty())
        Push(std::move(step));
}

void TableHistory::Append(KeywordRows rows, std::string name) {
    if (rows.empty())
        return;
    RowsPart added;
    added.added = true;
    added.firstId = table_.NextId();
    added.count = rows.size();
    table_.AppendRows(std::move(rows));
    PushRows(std::move(name), std::move(added));
}

void TableHistory::SetCells(int row, const std::array<std::string_view, KeywordRow::kColumns>& cells, std::string name,
                            bool dropFigures) {
    CellsPart part;
    part.id = table_.IdAt(row);
    bool changed = false;
    // Every column's before and after text is kept, so Undo restores the whole row.
    for (int c = 0; c < KeywordRow::kColumns; ++c) {
        part.before[c] = std::string(table_.GetCell(row, c));
        part.after[c] = std::string(cells[c]);
        changed = changed || part.before[c] != part.after[c];
    }
    if (!changed)
        return;
    part.dropsFigures = dropFigures;
    // Cells are set before figures are dropped, in the same order Redo uses.
    SetCellsOf(part.id, part.after);
    DropFigures(part);
    Step step{std::move(name), {}, {}};
    step.cells.push_back(std::move(part));
    Push(std::move(step));
}

const std::string& TableHistory::UndoName() const {
    return undo_.empty() ? kNothing : undo_.back().name;
}

const std::string& TableHistory::RedoName() const {
    return redo_.empty() ? kNothing : redo_.back().name;
}

void TableHistory::Undo() {
    if (undo_.empty())
        return;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // Parts are undone backwards, so in a Replace the new rows go out before the old rows come
    // back in.
    for (auto part = step.rows.rbegin(); part != step.rows.rend(); ++part)
        part->added ? TakeOut(*part) : PutIn(*part);
    for (auto part = step.cells.rbegin(); part != step.cells.rend(); ++part) {
        // SetCellsOf finds the row by identity, which still works after a sort.
        SetCellsOf(part->id, part->before);
        PutFiguresBack(*part);
    }
    redo_.push_back(std::move(step));
    Changed();
}

void TableHistory::Redo() {
    if (redo_.empty())
        return;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    for (RowsPart& part : step.rows)
        part.added ? PutIn(part) : TakeOut(part);
    for (CellsPart& part : step.cells) {
        SetCellsOf(part.id, part.after);
        DropFigures(part);
    }
    undo_.push_back(std::move(step));
    Changed();
}

void TableHistory::Clear() {
    undo_.clear();
    redo_.clear();
    Changed();
}

void TableHistory::PushRows(std::string name, RowsPart part) {
    // Not through an initializer list, which would copy the rows.
    Step step{std::move(name), {}, {}};
    step.rows.push_back(std::move(part));
    Push(std::move(step));
}

void TableHistory::Push(Step step) {
    redo_.clear();
    undo_.push_back(std::move(step));
    // Above 100 steps, the oldest step is dropped.
    if (undo_.size() > kMostSteps)
        undo_.pop_front();
    Changed();
}

void TableHistory::TakeOut(RowsPart& part) {
    // A table that went as a whole goes again as a whole, using its storage.
    if (part.whole) {
        part.taken = table_.TakeAll();
        return;
    }
    // Where the rows stand now: rows the step knew may have moved (a sort)
    // or gone meanwhile.
    std::vector<int> rows;
    const auto note = [&](RowId id) {
        if (const auto at = table_.PositionOf(id))
            rows.push_back(*at);
    };
    // Added rows are looked up by their consecutive identities. Rows that no longer exist are
    // skipped.
    if (part.added)
        for (std::size_t i = 0; i < part.count; ++i)
            note(part.firstId + i);
    else
        for (RowId id : part.ids)
            note(id);
    // Positions come in identity order, so they are sorted to the ascending order that TakeRows is
    // given elsewhere.
    std::sort(rows.begin(), rows.end());
    part.ids = {};
    part.taken =
        !rows.empty() && static_cast<int>(rows.size()) == table_.RowCount() ? table_.TakeAll() : table_.TakeRows(rows);
}

void TableHistory::PutIn(RowsPart& part) {
    // A whole table goes again as a whole, whatever came into the table
    // after it; other rows go again by identity.
    part.whole = part.taken.whole && !part.added;
    if (!part.added && !part.whole) {
        part.ids.reserve(part.taken.size());
        // Each row's identity is taken.base plus its Id(). These identities let a later TakeOut
        // find the rows again.
        for (std::size_t i = 0; i < part.taken.size(); ++i)
            part.ids.push_back(part.taken.base + part.taken.rows[i].Id());
    }
    // The exchange empties taken, so the rows are held either in the table or in the part, never
    // in both.
    table_.PutBack(std::exchange(part.taken, {}));
}

void TableHistory::SetCellsOf(RowId id, const std::array<std::string, KeywordRow::kColumns>& cells) {
    const auto row = table_.PositionOf(id);
    if (!row)
        return;
    // Only cells that differ are set, so unchanged columns report no change.
    for (int c = 0; c < KeywordRow::kColumns; ++c)
        if (table_.GetCell(*row, c) != cells[c])
            table_.SetCell(*row, c, cells[c]);
}

void TableHistory::DropFigures(CellsPart& part) {
    if (!part.dropsFigures)
        return;
    part.figures = table_.Extras().TakeFigures(part.id);
    // The change is reported only if the row still exists and some figures were actually taken.
    if (const auto row = table_.PositionOf(part.id); row && !part.figures.Empty())
        table_.ExtrasChanged(*row, *row);
}

void TableHistory::PutFiguresBack(CellsPart& part) {
    if (!part.dropsFigures || part.figures.Empty())
        return;
    // The exchange empties figures, so a Redo can drop them again.
    table_.Extras().PutFigures(part.id, std::exchange(part.figures, {}));
    if (const auto row = table_.PositionOf(part.id))
        table_.ExtrasChanged(*row, *row);
}

void TableHistory::Changed() {
    if (OnChanged)
        OnChanged();
}

} // namespace tw
