#pragma once

// Grouping by shared results the pair-by-pair way: each head compared with
// every keyword not yet in a group, pages compared as sorted sets of texts.
// The same rule as GroupByResults, in the fewest lines; the tests compare
// the two, and the benchmark sets one beside the other.
#include "counts/core/ResultGroups.h"

#include <algorithm>
#include <numeric>
#include <set>

namespace tw::naive {

inline Grouping GroupByResultsPairwise(std::span<const GroupedKeyword> keywords, int leastShared) {
    const std::size_t n = keywords.size();
    std::vector<std::set<std::string>> pages(n);
    for (std::size_t i = 0; i < n; ++i)
        pages[i] = {keywords[i].pages.begin(), keywords[i].pages.end()};
    const auto before = [&](std::size_t a, std::size_t b) { return HeadsBefore(keywords, a, b); };
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i)
        if (!pages[i].empty())
            order.push_back(i);
    std::sort(order.begin(), order.end(), before);

    std::vector<ResultGroup> groups;
    std::vector<std::size_t> groupOf(n, kNoGroup);
    for (const std::size_t head : order) {
        if (groupOf[head] != kNoGroup)
            continue;
        groupOf[head] = groups.size();
        ResultGroup group{head, {head}};
        for (std::size_t c = 0; c < n; ++c) {
            if (groupOf[c] != kNoGroup || pages[c].empty())
                continue;
            std::vector<std::string> shared;
            std::set_intersection(pages[head].begin(), pages[head].end(), pages[c].begin(), pages[c].end(),
                                  std::back_inserter(shared));
            if (static_cast<int>(shared.size()) >= leastShared) {
                groupOf[c] = groups.size();
                group.members.push_back(c);
            }
        }
        std::sort(group.members.begin() + 1, group.members.end(), before);
        groups.push_back(std::move(group));
    }
    std::vector<std::size_t> byPlace(groups.size());
    std::iota(byPlace.begin(), byPlace.end(), std::size_t{0});
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [&](std::size_t a, std::size_t b) { return groups[a].members.size() > groups[b].members.size(); });
    Grouping out;
    std::vector<std::size_t> placeOf(groups.size());
    for (std::size_t place = 0; place < byPlace.size(); ++place) {
        placeOf[byPlace[place]] = place;
        out.groups.push_back(groups[byPlace[place]]);
    }
    out.groupOf.assign(n, kNoGroup);
    for (std::size_t i = 0; i < n; ++i)
        if (groupOf[i] != kNoGroup)
            out.groupOf[i] = placeOf[groupOf[i]];
    return out;
}

} // namespace tw::naive
