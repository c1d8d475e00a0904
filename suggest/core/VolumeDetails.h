#pragma once

#include "table/core/Decisions.h"
#include "web/core/JsonReply.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Where a search volume reply holds, inside each keyword's element, the
// figures that come beside its searches. Every path is relative to the
// element, as SearchesPath is; an empty one is not read.
struct VolumeDetailPaths {
    // A number ("cpc", "cpc.value"), or a text such as "$0.18".
    std::string cpc;
    // A number from 0 to competitionMax, or a word (LOW, MEDIUM, HIGH).
    std::string competition;
    // 100 for an index, 1 for a share.
    int competitionMax = 100;
    // The list of months, ending in "[]" ("monthly_searches[]"), and inside
    // each month its year, its month (1 to 12, or an English month name)
    // and its searches.
    std::string monthly;
    std::string monthYear = "year";
    std::string month = "month";
    std::string monthSearches = "search_volume";

    bool operator==(const VolumeDetailPaths&) const = default;
};

// The keys a [Volume] section or a volume preset may set for them.
inline constexpr const char* kVolumeDetailKeys =
    "CpcPath, CompetitionPath, CompetitionMax, MonthlyPath, MonthYearPath, MonthPath, MonthSearchesPath";

// Sets one of those keys: the problem when the value cannot be used (empty
// when it was set), nothing when name is not one of them.
std::optional<std::string> SetVolumeDetailKey(VolumeDetailPaths& paths, std::string_view name,
                                              const std::string& value);

// What one keyword's element holds beside its searches. A figure that is
// missing, null or cannot be read exactly is left empty, and notes says
// why; so does a month list that had to be cut, ordered or mended.
struct VolumeDetails {
    // As the element names it; empty when the source does not name keywords.
    std::string keyword;
    // Two decimals, in the currency the request asks for ("0.18").
    std::string cpc;
    Competition competition;
    MonthlySearches months;
    std::vector<std::string> notes;
};

// The details of every element the items path reaches, in document order;
// elements that name no keyword are left out when keyword has steps, as
// ReadVolumeReply leaves them out. Nothing when the reply holds no elements
// there (ReadVolumeReply says why).
std::vector<VolumeDetails> ReadVolumeDetails(const JsonReply& reply, const JsonPath& items, const JsonPath& keyword,
                                             const VolumeDetailPaths& paths);

// A month as a service writes it: 1 to 12 (also "03"), or an English month
// name or its first three letters, letter case aside.
std::optional<int> ReadMonth(std::string_view text);

} // namespace tw
