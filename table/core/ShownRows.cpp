/*
 * Filters the table's rows by keyword and keeps the list of rows shown in step with the table's
 * later changes. Set folds the typed text and either narrows the rows already shown or rescans
 * every row through Refresh. Matches tries a cheap scan with ASCII folding first and calls the
 * full folding only for keywords with other bytes. shown_ always holds ascending table positions.
 * Removed, Inserting with Insert, and Reordered shift or re-sort those positions and give back
 * shown places, so the adapter can report changes as ranges.
 */
#include "table/core/ShownRows.h"

#include "base/Ascii.h"

#include <algorithm>
#include <numeric>

namespace tw {

namespace {
// The keyword is read from column 1 of each row.
constexpr int kKeywordColumn = 1;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether text contains part (ASCII letters of part already in lower case),
// ASCII letters of text compared folded. A scan for the first byte in either
// case, then the rest: a keystroke over a million keywords is mostly this.
bool ContainsFolded(std::string_view text, std::string_view part) {
    // Only Matches calls this, and only with a non-empty part, so part.front() exists.
    if (part.size() > text.size())
        return false;
    const char lower = part.front();
    // Subtracting 32 turns 'a'..'z' into 'A'..'Z'; any other byte is matched only as itself.
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 32) : lower;
    // The last start at which part still fits: for a text of 5 and a part of 2, starts 0..3.
    const std::size_t last = text.size() - part.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (text[i] != lower && text[i] != upper)
            continue;
        std::size_t k = 1;
        while (k < part.size() && FoldAscii(text[i + k]) == part[k])
            ++k;
        if (k == part.size())
            return true;
    }
    return false;
}
} // namespace

std::string ShownRows::Folded(std::string_view text) const {
    // The typed text is folded the same way as keywords are, so find can compare the two folded
    // forms directly.
    return fold_ && !IsAscii(text) ? fold_(text) : FoldedAscii(text);
}

bool ShownRows::Matches(std::string_view keyword) const {
    if (part_.empty() || ContainsFolded(keyword, part_))
        return true;
    // Letters beyond ASCII fold only through the full folding, which is
    // dearer: asked only of keywords that have such letters.
    return fold_ && !IsAscii(keyword) && fold_(keyword).find(part_) != std::string::npos;
}

void ShownRows::Set(const KeywordTable& table, std::string_view text) {
    const std::string part = Folded(text);
    // Filtered() is read before part_ is replaced. If "ca" becomes "cat", every keyword containing
    // "cat" also contains "ca", so only the rows now shown need checking.
    const bool narrowing = Filtered() && part.find(part_) != std::string::npos;
    text_ = std::string(text);
    part_ = part;
    // An empty text leaves nothing kept, and shown places then equal table positions.
    if (part_.empty()) {
        shown_ = {};
        return;
    }
    if (!narrowing) {
        Refresh(table);
        return;
    }
    // erase_if keeps the order of the rows left, so shown_ stays ascending.
    std::erase_if(shown_, [&](int row) { return !Matches(table.GetCell(row, kKeywordColumn)); });
}

void ShownRows::Refresh(const KeywordTable& table) {
    shown_.clear();
    if (!Filtered())
        return;
    for (int row = 0; row < table.RowCount(); ++row)
        if (Matches(table.GetCell(row, kKeywordColumn)))
            shown_.push_back(row);
}

std::vector<int> ShownRows::TableRows(const std::vector<int>& shown) const {
    std::vector<int> rows;
    rows.reserve(shown.size());
    for (int s : shown)
        rows.push_back(TableRow(s));
    return rows;
}

std::vector<int> ShownRows::All(const KeywordTable& table) const {
    if (Filtered())
        return shown_;
    std::vector<int> rows(static_cast<std::size_t>(table.RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

std::vector<int> ShownRows::OnlyShown(const std::vector<int>& rows) const {
    if (!Filtered())
        return rows;
    std::vector<int> kept;
    // Both ranges must be ascending for set_intersection to work.
    std::set_intersection(rows.begin(), rows.end(), shown_.begin(), shown_.end(), std::back_inserter(kept));
    return kept;
}

ShownRows::Span ShownRows::Within(int first, int last) const {
    if (!Filtered())
        return {first, last};
    // With shown_ {2,5,9} and rows 4..9, from lands at place 1 and to at place 3, giving {1,2}.
    // With no row in range, from equals to, and first ends up greater than last.
    const auto from = std::lower_bound(shown_.begin(), shown_.end(), first);
    const auto to = std::upper_bound(from, shown_.end(), last);
    return {static_cast<int>(from - shown_.begin()), static_cast<int>(to - shown_.begin()) - 1};
}

void ShownRows::Removed(int first, int last) {
    if (!Filtered())
        return;
    const Span gone = Within(first, last);
    // Rows behind the removed range move up by the number removed. With shown_ {2,5,9} and rows
    // 4..6 removed, 5 is erased and 9 becomes 6.
    shown_.erase(shown_.begin() + gone.first, shown_.begin() + gone.last + 1);
    const int count = last - first + 1;
    for (auto it = shown_.begin() + gone.first; it != shown_.end(); ++it)
        *it -= count;
}

ShownRows::Insertion ShownRows::Inserting(const KeywordTable& table, int first, int last) {
    Insertion insertion;
    if (!Filtered())
        return insertion;
    // The new rows are read from the table, so the table must already hold them. With shown_ {2,5}
    // and rows 3..4 inserted, place is 1, 5 becomes 7, and matching rows 3 and 4 wait for Insert.
    const auto from = std::lower_bound(shown_.begin(), shown_.end(), first);
    insertion.place = static_cast<int>(from - shown_.begin());
    const int count = last - first + 1;
    for (auto it = from; it != shown_.end(); ++it)
        *it += count;
    for (int row = first; row <= last; ++row)
        if (Matches(table.GetCell(row, kKeywordColumn)))
            insertion.rows.push_back(row);
    return insertion;
}

void ShownRows::Insert(const Insertion& insertion) {
    // The new rows lie between the shifted ones and those before place, so inserting at place
    // keeps shown_ ascending.
    shown_.insert(shown_.begin() + insertion.place, insertion.rows.begin(), insertion.rows.end());
}

// Without a filter, shown places equal table positions, so the mapping returns unchanged. With
// shown_ {1,3}, 1→4 and 3→0: shown_ becomes {0,4}, and newPlaceOf is {1,0}.
std::vector<int> ShownRows::Reordered(const std::vector<int>& newPositionOf) {
    if (!Filtered())
        return newPositionOf;
    // The rows shown keep being shown, in their new display order.
    std::vector<int> byNewPosition(shown_.size());
    std::iota(byNewPosition.begin(), byNewPosition.end(), 0);
    for (int& row : shown_)
        row = newPositionOf[static_cast<std::size_t>(row)];
    std::sort(byNewPosition.begin(), byNewPosition.end(), [this](int a, int b) {
        return shown_[static_cast<std::size_t>(a)] < shown_[static_cast<std::size_t>(b)];
    });
    std::vector<int> newPlaceOf(shown_.size());
    std::vector<int> sorted(shown_.size());
    for (std::size_t place = 0; place < byNewPosition.size(); ++place) {
        const auto old = static_cast<std::size_t>(byNewPosition[place]);
        newPlaceOf[old] = static_cast<int>(place);
        sorted[place] = shown_[old];
    }
    shown_ = std::move(sorted);
    return newPlaceOf;
}

std::string ShownRows::CountText(long long shown, long long total) {
    return std::to_string(shown) + " of " + std::to_string(total) + " shown";
}

} // namespace tw
