#pragma once

#include "suggest/core/ExpansionRun.h"
#include "suggest/core/VolumeRun.h"
#include "web/core/JsonReply.h"

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Where a suggestion source's answer holds its phrases, and its own error
// text when it has one.
struct SuggestionPaths {
    // "[1][]" for the array forms, "r[].k", "suggestions[].value".
    JsonPath list;
    // Where the source writes its own error text, asked in turn.
    std::vector<JsonPath> errors;
    // The text at the error path that means all is well.
    std::string errorUnless;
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
    std::vector<JsonPath> errors;
    std::string errorUnless;
    // Where the same elements hold CPC, competition and months; read from
    // the same reply when any is set.
    VolumeDetailPaths details{};
};

// The figures of one reply. An element without a number at the searches
// path is a keyword the source has no figure for.
VolumeAnswer ReadVolumeReply(std::string_view text, const VolumePaths& paths);

// What the Sources dialog's "Test" shows for a suggestion source: how many
// phrases came and the first of them, or why none came.
std::string DescribeSuggestionTest(const SuggestionAnswer& answer);

// The same for a search volume source asked about one keyword: its monthly
// searches, or why there is no figure.
std::string DescribeVolumeTest(const VolumeAnswer& answer, std::string_view keyword);

} // namespace tw
