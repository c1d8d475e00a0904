/*
 * Reads a keyword list file into the table. A missing file returns NoFile and leaves the table
 * untouched; a read failure returns Unreadable with the error text. Otherwise the file's lines
 * become the new rows, replaced through the history when one is given.
 */
#include "table/KeywordImport.h"

#include "table/core/KeywordList.h"

#include "table/core/TableHistory.h"

namespace tw {

ImportOutcome ImportKeywordList(KeywordTable& table, const std::string& path, TableHistory* history,
                                const std::string& step) {
    ImportOutcome outcome;
    if (!FileExists(path))
        return outcome;
    const long long before = table.RowCount();
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) {
        outcome.status = ImportOutcome::Unreadable;
        outcome.error = file.error;
        return outcome;
    }
    // Numbering starts one past the old row count: with 40 rows before the import, the first new
    // row is numbered 41.
    KeywordRows rows = ImportListRows(file.bytes, before + 1);
    outcome.lines = static_cast<int>(rows.size());
    if (history)
        history->Replace(std::move(rows), step);
    else
        table.ReplaceRows(std::move(rows));
    outcome.status = ImportOutcome::Imported;
    return outcome;
}

std::string UnreadableFileMessage(const std::string& path, const std::string& reason) {
    return "The file \"" + path + "\" could not be read: " + reason;
}

} // namespace tw
