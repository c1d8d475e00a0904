/*
 * Takes a dropped file's kind from how its path ends, in any letter case.
 */
#include "table/core/DroppedFiles.h"

#include "base/Ascii.h"

namespace tw {

DroppedFileKind KindOfDroppedFile(std::string_view path) {
    if (EndsWithNoCase(path, ".txt"))
        return DroppedFileKind::KeywordList;
    if (EndsWithNoCase(path, ".csv"))
        return DroppedFileKind::Results;
    return DroppedFileKind::Other;
}

} // namespace tw
