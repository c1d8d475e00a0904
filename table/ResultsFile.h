#pragma once

#include "table/core/KeywordTable.h"

#include <string>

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
// file can be written is it written in place.
SaveOutcome SaveResultsFile(const KeywordTable& table, const std::string& path);

std::string SaveFailedMessage(const std::string& path, const std::string& reason);

// The status after a save: "Saved 200 rows to golf.csv".
std::string SavedRowsText(long long rows, const std::string& fileName);

} // namespace tw
