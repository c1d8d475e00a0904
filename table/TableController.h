#pragma once

#include "table/KeywordImport.h"
#include "table/ResultsOpen.h"
#include "table/core/TableHistory.h"

#include <QObject>
#include <string>

class QTableView;

namespace tw {

class KeywordTableMenu;
class KeywordTableModel;

// What a user does to the rows of the keyword table, each change a step that
// Undo takes back: the deletions (of the highlighted rows, of the ticked ones,
// of every row, of repeated keywords), edits in place, pasted and typed lines,
// imports and opened files. Asks its questions through ShowMessageBox and
// keeps the Undo and Redo entries of the table's menu saying what they do.
class KeywordTableController : public QObject {
    Q_OBJECT
public:
    KeywordTableController(KeywordTableModel& model, QTableView& view, KeywordTableMenu& menu);

    TableHistory& History() { return history_; }

    // The Delete key: the highlighted rows, whatever their check marks.
    void DeleteHighlighted();
    // While a filter shows some rows, the check marks, the deletions and the
    // sort below act on the rows shown and their questions say so.
    // "Select All" and "Unselect All": every check mark.
    void TickAll(bool checked);
    // Ticks the rows given (ascending) that are shown.
    void Tick(const std::vector<int>& rows);
    // "Delete Selected": the ticked rows.
    void DeleteTicked();
    void DeleteAll();
    void RemoveDuplicates();
    void SortBy(int column, bool ascending);
    // Ctrl+V: a row for every line of the clipboard's text.
    void Paste();
    // A keyword or several lines typed into Add Keywords.
    void AddTyped(const std::string& text);
    ImportOutcome Import(const std::string& path, const std::string& name);
    OpenResultsOutcome Open(const std::string& path, const std::string& name);
    void Undo();
    void Redo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An edit in place; false when it is refused (said in a message).
    bool Edit(int row, int column, const std::string& text);
    void AddLines(const std::string& text, const char* name);
    void UpdateActions();

    // What a deleting question says of the rows it names.
    std::string RowsNamed(const std::vector<int>& rows, const char* kind) const;
    void AskAndDelete(const std::vector<int>& rows, const std::string& question, const char* kind, const char* step);

    KeywordTableModel& model_;
    KeywordTable& table_;
    QTableView& view_;
    KeywordTableMenu& menu_;
    TableHistory history_;
};

} // namespace tw
