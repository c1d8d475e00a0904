#pragma once

#include "table/core/ExtraColumns.h"
#include "table/core/KeywordTable.h"

#include <string>
#include <vector>

namespace tw {

class TableHistory;

struct OpenResultsOutcome {
    enum Status { NoFile, Unreadable, Broken, Opened } status = NoFile;
    // Unreadable and Broken: the text for the information message.
    std::string message;
    int rows = 0;
    // The extra columns whose figures the file brought back (CsvExtras.h),
    // for the window to show.
    std::vector<ExtraColumn> columns;
};

// Appends the rows of a results file to the table, every cell as it stands in
// the file. The file is read and parsed whole first: a file that cannot be
// read, or has a line that does not parse, leaves the table as it was.
// With a history, the rows added are a step that Undo takes back. The values
// of the extra columns the file holds after the six go beside the new rows.
OpenResultsOutcome OpenResultsFile(KeywordTable& table, const std::string& path, TableHistory* history = nullptr,
                                   const std::string& step = {});

} // namespace tw
