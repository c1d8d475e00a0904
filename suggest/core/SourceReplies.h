#pragma once

#include "suggest/core/ExpansionRun.h"
#include "suggest/core/VolumeRun.h"
#include "web/core/JsonReply.h"

#include <optional>
#include <string_view>

namespace tw {

// Where a suggestion source's answer holds its phrases, and its own error
// text when it has one.
struct SuggestionPaths {
    // "[1][]" for the array forms, "r[].k", "suggestions[].value".
    JsonPath list;
    std::optional<JsonPath> error;
};

// The phrases of one reply in document order. A reply that is not JSON, or
// one whose list path does not fit it, gives a failure whose reason is the
// source's own error text where the error path holds one; an empty list is
// an answer without phrases.
SuggestionAnswer ReadSuggestionReply(std::string_view text, const SuggestionPaths& paths);

// Where a search volume source's answer holds its figures: every element
// the items path reaches is one keyword, with its keyword and its searches
// at paths inside it.
struct VolumePaths {
    // "tasks[0].result[]", "data[]", or "d" for one object.
    JsonPath items;
    // Empty steps: the source does not name the keyword.
    JsonPath keyword;
    JsonPath searches;
    std::optional<JsonPath> error;
};

// The figures of one reply. An element without a number at the searches
// path is a keyword the source has no figure for.
VolumeAnswer ReadVolumeReply(std::string_view text, const VolumePaths& paths);

} // namespace tw
