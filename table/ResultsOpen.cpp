#include "table/ResultsOpen.h"

#include "base/FileOps.h"
#include "table/KeywordImport.h"
#include "table/core/ResultsReader.h"

#include <optional>

#include "table/core/TableHistory.h"

namespace tw {

namespace {
// Small enough to stay in the processor's cache while it is parsed.
constexpr std::size_t kPieceBytes = 256 * 1024;

// The line on which byte offset of the file lies, counted as LineAt counts
// it, over the file read again a piece at a time only up to there.
long long LineInFile(const std::string& path, std::size_t offset) {
    long long line = 1;
    std::size_t counted = 0;
    ReadFileInPieces(path, kPieceBytes, [&](std::string_view text, bool last) {
        std::size_t upTo = std::min(text.size(), offset - counted);
        // A CR that ends the piece may be the first half of a CR LF: it comes
        // again with the next piece.
        if (upTo > 0 && upTo == text.size() && !last && text.back() == '\r')
            --upTo;
        line += LineAt(text, upTo) - 1;
        counted += upTo;
        return counted >= offset ? kEnoughRead : upTo;
    });
    return line;
}
} // namespace

OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path, TableHistory* history,
                                   const std::string& step) {
    OpenResultsOutcome outcome;
    if (!FileExists(path))
        return outcome;
    // Read a piece at a time: a million rows would otherwise sit in memory
    // twice, as the file's text and as rows. A record that does not parse
    // ends the reading there, however much of the file follows.
    std::optional<ResultsPieceReader> reader;
    const FileBytes file = ReadFileInPieces(
        path, kPieceBytes,
        [&reader](std::string_view text, bool last) {
            const std::size_t took = reader->Feed(text, last);
            return reader->Failed() ? kEnoughRead : took;
        },
        [&reader](std::size_t size) { reader.emplace(size); });
    if (!file.ok) {
        outcome.status = OpenResultsOutcome::Unreadable;
        outcome.message = UnreadableFileMessage(path, file.error);
        return outcome;
    }
    if (reader->Failed()) {
        const long long line = LineInFile(path, reader->FailedAt());
        outcome.status = OpenResultsOutcome::Broken;
        outcome.message = UnreadableFileMessage(path, "line " + std::to_string(line) + " " + reader->Problem() + ".");
        return outcome;
    }
    KeywordRows rows = reader->TakeRows();
    outcome.status = OpenResultsOutcome::Opened;
    outcome.rows = static_cast<int>(rows.size());
    outcome.columns = reader->Columns();
    const int first = table.RowCount();
    if (history)
        history->Append(std::move(rows), step);
    else
        table.AppendRows(std::move(rows));
    // The rows added stand at the end; their values go by their identities,
    // so Undo of the open and Redo keep them.
    const std::vector<RowVolumeRead> extras = reader->TakeExtras();
    for (const RowVolumeRead& read : extras)
        if (const int row = first + static_cast<int>(read.row); row < table.RowCount())
            table.Extras().SetVolume(table.IdAt(row), read.volume);
    if (!extras.empty())
        table.ExtrasChanged(first + static_cast<int>(extras.front().row), first + static_cast<int>(extras.back().row));
    return outcome;
}

} // namespace tw
