#pragma once

#include "table/core/KeywordTable.h"

#include <string>

namespace tw {

class TableHistory;

struct OpenResultsOutcome {
    enum Status { NoFile, Unreadable, Broken, Opened } status = NoFile;
    // Unreadable and Broken: the text for the information message.
    std::string message;
    int rows = 0;
};

// Appends the rows of a results file to the table, every cell as it stands in
// the file. The file is read and parsed whole first: a file that cannot be
// read, or has a line that does not parse, leaves the table as it was.
// With a history, the rows added are a step that Undo takes back.
OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path, TableHistory* history = nullptr,
                                   const std::string& step = {});

} // namespace tw
