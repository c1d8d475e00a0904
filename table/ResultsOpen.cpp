#include "table/ResultsOpen.h"

#include "base/FileOps.h"
#include "table/KeywordImport.h"
#include "table/core/ResultsReader.h"

#include <thread>

namespace tw {

namespace {
// Small enough to stay in the processor's cache while it is parsed.
constexpr std::size_t kPieceBytes = 256 * 1024;
// From this size on, a second processor reads the second half: below it the
// thread would cost more than it saves (a million rows take 67 MB).
constexpr std::uint64_t kSplitBytes = 8 * 1024 * 1024;

static_assert(kEnoughText == kEnoughRead, "the reader's stop is the file's");
} // namespace

OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path) {
    OpenResultsOutcome outcome;
    if (!FileExists(path))
        return outcome;
    // Read a piece at a time: a million rows would otherwise sit in memory
    // twice, as the file's text and as rows.
    const std::uint64_t size = ReportedFileSize(path);
    const bool split = size >= kSplitBytes && size <= SIZE_MAX && std::thread::hardware_concurrency() != 1;
    ResultsTextReading reading =
        ReadResultsText(static_cast<std::size_t>(size), split ? static_cast<std::size_t>(size / 2) : 0,
                        [&path](std::size_t from, const TakeText& take, std::string& error) {
                            FileBytes file = ReadFileInPieces(path, kPieceBytes, take, {}, from);
                            error = std::move(file.error);
                            return file.ok;
                        });
    if (!reading.readOk) {
        outcome.status = OpenResultsOutcome::Unreadable;
        outcome.message = UnreadableFileMessage(path, reading.readError);
        return outcome;
    }
    if (reading.failed) {
        // Lines are counted only now, over the file read again whole.
        const FileBytes again = ReadWholeFile(path);
        const long long line = LineAt(again.bytes, reading.failedAt);
        outcome.status = OpenResultsOutcome::Broken;
        outcome.message = UnreadableFileMessage(path, "line " + std::to_string(line) + " " + reading.problem + ".");
        return outcome;
    }
    KeywordRows rows = std::move(reading.rows);
    outcome.status = OpenResultsOutcome::Opened;
    outcome.rows = static_cast<int>(rows.size());
    table.AppendRows(std::move(rows));
    return outcome;
}

} // namespace tw
