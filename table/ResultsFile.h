#pragma once

#include "table/core/ExtraColumns.h"
#include "table/core/KeywordTable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The file dialogs' filter for results files, saving and opening alike.
inline constexpr const char* kResultsFileFilter = "CSV files (*.csv)|*.csv";

struct SaveOutcome {
    bool ok = false;
    std::string error; // why it could not be saved
};

// Writes the table as a CSV file at path, replacing any file of that name.
// The file is written beside its final name and moved into place only once
// complete, so a failure never leaves a short file instead of an old one;
// only where the folder cannot hold that temporary file but the existing
// file can be written is it written in place. The extra columns given are
// written after the six; with none, the file is the six columns alone.
SaveOutcome SaveResultsFile(const KeywordTable& table, const std::string& path,
                            const std::vector<ExtraColumn>& extras = {}, const ExtraOptions& options = {});

// Writes any file so: produce hands the bytes to the sink in pieces and
// returns false when the sink refuses one or it fails itself (then with its
// own reason in error; left empty, the file's reason is given).
using ByteSink = std::function<bool(std::string_view)>;
SaveOutcome SaveFileWhole(const std::string& path,
                          const std::function<bool(const ByteSink& sink, std::string& error)>& produce);

// Copies a file to to, replacing a file there only once the copy is whole.
// Empty when copied, else why not.
std::string CopyFileWhole(const std::string& from, const std::string& to);

std::string SaveFailedMessage(const std::string& path, const std::string& reason);

// The status after a save: "Saved 200 rows to golf.csv".
std::string SavedRowsText(long long rows, const std::string& fileName);

} // namespace tw
