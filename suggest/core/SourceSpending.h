#pragma once

#include "sources/core/Spending.h"
#include "suggest/core/SourceProfiles.h"
#include "table/core/KeywordTable.h"

#include <string>
#include <vector>

namespace tw {

// What an expanded run from the main keyword will spend at a priced
// [Suggest] source: the queries of its first level, and more when it goes
// deeper (they depend on the answers).
std::vector<SourceSpend> SuggestSpending(const SuggestProfile& profile, const std::string& mainKeyword);

// What asking the [Volume] source for those rows will spend: one request a
// batch of distinct keywords, as the run makes them.
std::vector<SourceSpend> VolumeSpending(const VolumeProfile& profile, const KeywordTable& table,
                                        const std::vector<RowId>& rows);

} // namespace tw
