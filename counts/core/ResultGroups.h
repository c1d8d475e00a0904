#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

// How many of their first results two keywords must share to be one page's
// keywords: four of ten is the usual rule.
inline constexpr int kLeastSharedPages = 4;
inline constexpr int kFewestSharedPagesAllowed = 3;
inline constexpr int kMostSharedPagesAllowed = 7;

// One keyword as grouping sees it: its searches (none: fewer than any
// figure) and the pages of its first results (PageKeyOf's keys).
struct GroupedKeyword {
    std::optional<std::uint64_t> searches;
    std::vector<std::string> pages;
};

struct ResultGroup {
    // The keyword that names the group: the one with the most searches.
    std::size_t head = 0;
    // The head first, then the others by searches, most first, then in
    // their order in the input.
    std::vector<std::size_t> members;
};

inline constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

struct Grouping {
    // Largest first; groups of one size by their head's searches, most
    // first, then by the head's place in the input.
    std::vector<ResultGroup> groups;
    // For each keyword its group's place in groups; kNoGroup for a keyword
    // without pages.
    std::vector<std::size_t> groupOf;
};

// Whether keyword a heads a group before keyword b: more searches first,
// without a figure last, ties in input order.
bool HeadsBefore(std::span<const GroupedKeyword> keywords, std::size_t a, std::size_t b);

// Groups keywords by the pages their results share. Keywords are taken by
// searches, most first (ties in input order); each one not yet in a group
// heads a new group, which every keyword not yet in a group that shares at
// least leastShared pages with the head joins. So a group is one head and
// the keywords close to it: a keyword in reach of two heads joins the one
// with more searches, and keywords never join through a chain of others
// (A with B and B with C does not put C with A), which would let one
// popular page draw unrelated keywords together. A keyword close to no
// one is a group of its own.
//
// An index from each page to its keywords finds the candidates: a keyword
// that shares leastShared of the head's k pages is in one of the head's
// k - leastShared + 1 least shared pages' lists, so the most shared pages,
// whose lists are the longest, are never walked.
Grouping GroupByResults(std::span<const GroupedKeyword> keywords, int leastShared = kLeastSharedPages);

} // namespace tw
