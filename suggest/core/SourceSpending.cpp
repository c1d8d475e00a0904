/*
 * Estimates before a run what it will spend at a priced source and passes the counts to AddSpend.
 */
#include "suggest/core/SourceSpending.h"

#include "suggest/core/PhraseKey.h"

#include <algorithm>
#include <unordered_set>

namespace tw {

std::vector<SourceSpend> SuggestSpending(const SuggestProfile& profile, const std::string& mainKeyword) {
    std::vector<SourceSpend> spends;
    const auto queries = static_cast<std::int64_t>(QueriesAround(TidyPhrase(mainKeyword), profile.expansion).size());
    // The last argument tells AddSpend that a depth above one asks more than these first-level
    // queries.
    AddSpend(spends, profile.request, "the [Suggest] source", queries, 0, profile.expansion.depth > 1);
    return spends;
}

std::vector<SourceSpend> VolumeSpending(const VolumeProfile& profile, const KeywordTable& table,
                                        const std::vector<RowId>& rows) {
    // The keywords the run asks: each tidy phrase once, blank ones not.
    std::unordered_set<std::string> keys;
    // Rows gone from the table and blank keywords are skipped; PhraseKey makes "Red Shoes" and
    // "red  shoes" count once.
    for (const RowId id : rows)
        if (const auto position = table.PositionOf(id))
            if (const std::string keyword = TidyPhrase(table.GetCell(*position, 1)); !keyword.empty())
                keys.insert(PhraseKey(keyword));
    const auto keywords = static_cast<std::int64_t>(keys.size());
    // At least 1, so the division below never divides by zero.
    const auto perRequest = static_cast<std::int64_t>(std::max<std::size_t>(profile.keywordsPerRequest, 1));
    std::vector<SourceSpend> spends;
    // The request count is the keyword count divided by the batch size, rounded up: 7 keywords at
    // 3 a request give (7+2)/3 = 3. The keyword count is passed only when a per-keyword price is
    // set.
    AddSpend(spends, profile.request, profile.name, (keywords + perRequest - 1) / perRequest,
             profile.request.pricePerKeyword > 0 ? keywords : 0);
    return spends;
}

} // namespace tw
