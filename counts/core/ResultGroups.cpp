#include "counts/core/ResultGroups.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace tw {

namespace {
using Id = std::uint32_t;
constexpr Id kUnassigned = static_cast<Id>(-1);

// A number for each distinct page, in order of first sight: one open
// addressing table whose slots hold a page's number beside its hash and its
// text, so that a lookup mostly touches one slot and the text it compares;
// a million lookups take a third less than with the texts apart, and
// several times less than a map of nodes.
class PageNumbers {
public:
    explicit PageNumbers(std::size_t expected) {
        std::size_t size = 1024;
        while (size < expected)
            size *= 2;
        slots_.assign(size, Slot{});
    }

    Id NumberOf(std::string_view text) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        Slot& slot = *Find(hash, text);
        if (slot.id != kUnassigned)
            return slot.id;
        const Id id = count_++;
        slot = {hash, text.data(), static_cast<std::uint32_t>(text.size()), id};
        // At most seven slots in ten taken, so that a search ends soon.
        if (count_ * 10 > slots_.size() * 7)
            Grow();
        return id;
    }

    std::size_t Count() const { return count_; }

private:
    struct Slot {
        std::size_t hash = 0;
        const char* text = nullptr;
        std::uint32_t size = 0;
        Id id = kUnassigned;
    };

    Slot* Find(std::size_t hash, std::string_view text) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.id == kUnassigned ||
                (slot.hash == hash && slot.size == text.size() && std::string_view(slot.text, slot.size) == text))
                return &slot;
        }
    }

    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.id == kUnassigned)
                continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].id != kUnassigned)
                i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::vector<Slot> slots_;
    Id count_ = 0;
};

// Pages of both sorted lists.
int SharedPages(const Id* a, const Id* aEnd, const Id* b, const Id* bEnd) {
    int shared = 0;
    while (a != aEnd && b != bEnd) {
        if (*a < *b) {
            ++a;
        } else if (*b < *a) {
            ++b;
        } else {
            ++shared;
            ++a;
            ++b;
        }
    }
    return shared;
}
} // namespace

bool HeadsBefore(std::span<const GroupedKeyword> keywords, std::size_t a, std::size_t b) {
    const auto& sa = keywords[a].searches;
    const auto& sb = keywords[b].searches;
    if (sa.has_value() != sb.has_value())
        return sa.has_value();
    if (sa && *sa != *sb)
        return *sa > *sb;
    return a < b;
}

Grouping GroupByResults(std::span<const GroupedKeyword> keywords, int leastShared) {
    const std::size_t n = keywords.size();
    // Fewer than one shared page would join keywords that share nothing.
    const int least = std::clamp(leastShared, 1, 64);

    // Every keyword's pages as sorted, distinct numbers.
    std::vector<std::size_t> pagesStart(n + 1, 0);
    std::vector<Id> pages;
    std::size_t total = 0;
    for (const GroupedKeyword& k : keywords)
        total += k.pages.size();
    pages.reserve(total);
    // Pages repeat across keywords: room for half the results to start
    // with; the table grows when more are distinct.
    PageNumbers ids(total / 2);
    for (std::size_t i = 0; i < n; ++i) {
        pagesStart[i] = pages.size();
        for (const std::string& page : keywords[i].pages)
            pages.push_back(ids.NumberOf(page));
        const auto begin = pages.begin() + static_cast<std::ptrdiff_t>(pagesStart[i]);
        std::sort(begin, pages.end());
        pages.erase(std::unique(begin, pages.end()), pages.end());
    }
    pagesStart[n] = pages.size();

    // Each page's keywords, in input order.
    const std::size_t pageCount = ids.Count();
    std::vector<std::size_t> listStart(pageCount + 1, 0);
    for (const Id p : pages)
        ++listStart[p + 1];
    std::partial_sum(listStart.begin(), listStart.end(), listStart.begin());
    std::vector<Id> lists(pages.size());
    std::vector<std::size_t> listSize(pageCount, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = pagesStart[i]; k < pagesStart[i + 1]; ++k) {
            const Id p = pages[k];
            lists[listStart[p] + listSize[p]++] = static_cast<Id>(i);
        }

    // Most searches first; without a figure last; ties in input order.
    std::vector<Id> order;
    order.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (pagesStart[i + 1] > pagesStart[i])
            order.push_back(static_cast<Id>(i));
    const auto before = [&keywords](std::size_t a, std::size_t b) { return HeadsBefore(keywords, a, b); };
    std::sort(order.begin(), order.end(), before);

    std::vector<Id> groupOf(n, kUnassigned);
    std::vector<Id> lastHead(n, kUnassigned);
    std::vector<ResultGroup> groups;
    std::vector<Id> headPages;
    for (const Id head : order) {
        if (groupOf[head] != kUnassigned)
            continue;
        const Id group = static_cast<Id>(groups.size());
        groups.push_back({head, {head}});
        groupOf[head] = group;
        const Id* headBegin = pages.data() + pagesStart[head];
        const Id* headEnd = pages.data() + pagesStart[head + 1];
        const auto k = static_cast<int>(headEnd - headBegin);
        if (k < least)
            continue;
        // The least shared pages first; only k - least + 1 of them are walked.
        headPages.assign(headBegin, headEnd);
        std::sort(headPages.begin(), headPages.end(), [&listSize](Id a, Id b) {
            return listSize[a] < listSize[b] || (listSize[a] == listSize[b] && a < b);
        });
        headPages.resize(static_cast<std::size_t>(k - least + 1));
        for (const Id p : headPages) {
            // Keywords already in a group leave the list as it is walked, so
            // that no list is walked twice over them.
            Id* list = lists.data() + listStart[p];
            std::size_t kept = 0;
            for (std::size_t e = 0; e < listSize[p]; ++e) {
                const Id c = list[e];
                if (groupOf[c] != kUnassigned)
                    continue;
                if (lastHead[c] != head) {
                    lastHead[c] = head;
                    const Id* cBegin = pages.data() + pagesStart[c];
                    const Id* cEnd = pages.data() + pagesStart[c + 1];
                    if (SharedPages(headBegin, headEnd, cBegin, cEnd) >= least) {
                        groupOf[c] = group;
                        groups.back().members.push_back(c);
                        continue;
                    }
                }
                list[kept++] = c;
            }
            listSize[p] = kept;
        }
        std::sort(groups.back().members.begin() + 1, groups.back().members.end(), before);
    }

    // Largest first; then in the order the heads came, which is by searches.
    std::vector<Id> byPlace(groups.size());
    std::iota(byPlace.begin(), byPlace.end(), Id{0});
    std::stable_sort(byPlace.begin(), byPlace.end(),
                     [&groups](Id a, Id b) { return groups[a].members.size() > groups[b].members.size(); });
    std::vector<Id> placeOf(groups.size());
    Grouping out;
    out.groups.reserve(groups.size());
    for (std::size_t place = 0; place < byPlace.size(); ++place) {
        placeOf[byPlace[place]] = static_cast<Id>(place);
        out.groups.push_back(std::move(groups[byPlace[place]]));
    }
    out.groupOf.assign(n, kNoGroup);
    for (std::size_t i = 0; i < n; ++i)
        if (groupOf[i] != kUnassigned)
            out.groupOf[i] = placeOf[groupOf[i]];
    return out;
}

} // namespace tw
