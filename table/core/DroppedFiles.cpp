#include "table/core/DroppedFiles.h"

#include "table/core/AsciiCase.h"

namespace tw {

DroppedFileKind KindOfDroppedFile(std::string_view path) {
    if (EndsWithIgnoringAsciiCase(path, ".txt"))
        return DroppedFileKind::KeywordList;
    if (EndsWithIgnoringAsciiCase(path, ".csv"))
        return DroppedFileKind::Results;
    return DroppedFileKind::Other;
}

} // namespace tw
