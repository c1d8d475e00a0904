#include "table/ResultsOpen.h"

#include "base/FileOps.h"
#include "table/KeywordImport.h"
#include "table/core/ResultsReader.h"

#include <optional>

namespace tw {

namespace {
// Small enough to stay in the processor's cache while it is parsed.
constexpr std::size_t kPieceBytes = 256 * 1024;
} // namespace

OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path) {
    OpenResultsOutcome outcome;
    if (!FileExists(path))
        return outcome;
    // Read a piece at a time: a million rows would otherwise sit in memory
    // twice, as the file's text and as rows.
    std::optional<ResultsPieceReader> reader;
    const FileBytes file = ReadFileInPieces(
        path, kPieceBytes, [&reader](std::string_view text, bool last) { return reader->Feed(text, last); },
        [&reader](std::size_t size) { reader.emplace(size); });
    if (!file.ok) {
        outcome.status = OpenResultsOutcome::Unreadable;
        outcome.message = UnreadableFileMessage(path, file.error);
        return outcome;
    }
    if (reader->Failed()) {
        // Lines are counted only now, over the file read again whole.
        const FileBytes again = ReadWholeFile(path);
        const long long line = LineAt(again.bytes, reader->FailedAt());
        outcome.status = OpenResultsOutcome::Broken;
        outcome.message = UnreadableFileMessage(path, "line " + std::to_string(line) + " " + reader->Problem() + ".");
        return outcome;
    }
    KeywordRows rows = reader->TakeRows();
    outcome.status = OpenResultsOutcome::Opened;
    outcome.rows = static_cast<int>(rows.size());
    table.AppendRows(std::move(rows));
    return outcome;
}

} // namespace tw
