#pragma once

#include "base/FileOps.h"
#include "table/core/KeywordTable.h"

#include <string>

namespace tw {

struct ImportOutcome {
    enum Status { NoFile, Unreadable, Imported } status = NoFile;
    std::string error;
    int lines = 0;
};

// Replaces the table's rows by the lines of a list file, numbered on from the
// rows it had before. The file is read whole first, so that a file that cannot
// be read leaves the table as it was.
ImportOutcome ImportKeywordList(KeywordTable& table, const std::string& path);

std::string UnreadableFileMessage(const std::string& path, const std::string& reason);

} // namespace tw
