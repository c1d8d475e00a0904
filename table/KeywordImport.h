#pragma once

#include "base/FileOps.h"
#include "table/core/KeywordTable.h"

#include <string>

namespace tw {

class TableHistory;

struct ImportOutcome {
    enum Status { NoFile, Unreadable, Imported } status = NoFile;
    std::string error;
    int lines = 0;
};

// Replaces the table's rows by the lines of a list file, numbered on from the
// rows it had before. The file is read whole first, so that a file that cannot
// be read leaves the table as it was.
// With a history, the replacement is a step that Undo takes back.
ImportOutcome ImportKeywordList(KeywordTable& table, const std::string& path, TableHistory* history = nullptr,
                                const std::string& step = {});

std::string UnreadableFileMessage(const std::string& path, const std::string& reason);

} // namespace tw
