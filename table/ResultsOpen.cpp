#include "table/ResultsOpen.h"

#include "base/FileOps.h"
#include "table/KeywordImport.h"
#include "table/core/ResultsReader.h"

namespace tw {

OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path) {
    OpenResultsOutcome outcome;
    if (!FileExists(path))
        return outcome;
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) {
        outcome.status = OpenResultsOutcome::Unreadable;
        outcome.message = UnreadableFileMessage(path, file.error);
        return outcome;
    }
    ResultsReading reading = ReadResults(file.bytes);
    if (!reading.Ok()) {
        outcome.status = OpenResultsOutcome::Broken;
        outcome.message =
            UnreadableFileMessage(path, "line " + std::to_string(reading.badLine) + " " + reading.problem + ".");
        return outcome;
    }
    outcome.status = OpenResultsOutcome::Opened;
    outcome.rows = static_cast<int>(reading.rows.size());
    table.AppendRows(std::move(reading.rows));
    return outcome;
}

} // namespace tw
