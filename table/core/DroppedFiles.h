#pragma once

#include <string_view>

namespace tw {

enum class DroppedFileKind { KeywordList, Results, Other };

// What a file dropped on the window is taken for, by its extension in any
// letter case: ".txt" a keyword list, ".csv" a results file.
DroppedFileKind KindOfDroppedFile(std::string_view path);

} // namespace tw
