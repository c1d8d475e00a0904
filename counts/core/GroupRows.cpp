/*
 * Builds each row's grouping input, which is its Searches number and the page keys of its first
 * kept result addresses, and lets GroupByResults form the groups. Every row's group index and its
 * place within that group are stored in KeywordExtras, and each group is named by its head row's
 * keyword cell. The outcome counts the groups, the rows that share a group, and the rows with no
 * page key.
 */
#include "counts/core/GroupRows.h"

#include "counts/core/PageIdentity.h"
#include "counts/core/ResultGroups.h"
#include "table/core/Decimal.h"

#include <unordered_map>

namespace tw {

GroupRowsOutcome GroupRowsByResults(KeywordTable& table, int leastShared) {
    constexpr int kSearchesColumn = 2;
    const int n = table.RowCount();
    KeywordExtras& extras = table.Extras();
    std::vector<GroupedKeyword> keywords(static_cast<std::size_t>(n));
    GroupRowsOutcome outcome;
    for (int row = 0; row < n; ++row) {
        GroupedKeyword& k = keywords[static_cast<std::size_t>(row)];
        k.searches = WholeNumberOf(table.GetCell(row, kSearchesColumn));
        const RowId id = table.IdAt(row);
        // Count columns are read in order, and only the first one with kept links is used, even
        // when none of its addresses gives a known key.
        for (int c = KeywordExtras::kFirstCountColumn;
             c < KeywordExtras::kFirstCountColumn + KeywordExtras::kCountColumns; ++c) {
            if (!extras.HasLinks(id, c))
                continue;
            for (const std::string& address : extras.Links(id, c))
                if (PageKey page = PageKeyOf(address); page.Known())
                    k.pages.push_back(std::move(page.key));
            break;
        }
        if (k.pages.empty())
            ++outcome.withoutResults;
    }
    const Grouping grouping = GroupByResults(keywords, leastShared);
    std::vector<std::string> names;
    names.reserve(grouping.groups.size());
    std::unordered_map<RowId, GroupPlace> places;
    for (std::size_t g = 0; g < grouping.groups.size(); ++g) {
        const ResultGroup& group = grouping.groups[g];
        names.emplace_back(table.GetCell(static_cast<int>(group.head), 1));
        for (std::size_t m = 0; m < group.members.size(); ++m)
            places.emplace(table.IdAt(static_cast<int>(group.members[m])),
                           GroupPlace{static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(m)});
        // Single-row groups count among the groups but not among the grouped rows: sizes 3, 1 and
        // 2 give 3 groups and 5 grouped rows.
        if (group.members.size() > 1)
            outcome.grouped += group.members.size();
    }
    outcome.groups = grouping.groups.size();
    extras.SetGroups(std::move(names), std::move(places));
    // An empty table has no row range to report.
    if (n > 0)
        table.ExtrasChanged(0, n - 1);
    return outcome;
}

} // namespace tw
