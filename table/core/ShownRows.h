#pragma once

#include "table/core/KeywordTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Which rows of a table a filter lets through: those whose keyword contains
// the filter's text, letter case aside, every other character as typed. It
// keeps their positions (ascending, so in display order), not copies; with
// no filter it keeps nothing and a shown row is the table's row.
//
// The view adapter hears the table's changes and asks this what they mean
// for the rows shown, so that it can tell its view in ranges as before.
class ShownRows {
public:
    // Case-folds a text with characters beyond ASCII; ASCII is folded here.
    // Unset, only ASCII letters are compared without regard to case.
    using Fold = std::function<std::string(std::string_view)>;

    explicit ShownRows(Fold fold = {}) : fold_(std::move(fold)) {}

    bool Filtered() const { return !part_.empty(); }
    const std::string& Text() const { return text_; }
    // Shows the rows whose keyword contains text; empty shows every row.
    // Typing on narrows: a text that contains the last one looks only at
    // the rows that one let through.
    void Set(const KeywordTable& table, std::string_view text);
    // Looks again at every row, for a table whose rows were all replaced.
    void Refresh(const KeywordTable& table);
    bool Matches(std::string_view keyword) const;

    int Count(const KeywordTable& table) const {
        return Filtered() ? static_cast<int>(shown_.size()) : table.RowCount();
    }
    // The table's position of the row shown at shown.
    int TableRow(int shown) const { return Filtered() ? shown_[static_cast<std::size_t>(shown)] : shown; }
    // The table's positions of rows shown at the given places.
    std::vector<int> TableRows(const std::vector<int>& shown) const;
    // The table's positions of every row shown, ascending.
    std::vector<int> All(const KeywordTable& table) const;
    // Of the table's positions given (ascending), those shown.
    std::vector<int> OnlyShown(const std::vector<int>& rows) const;

    // Shown rows among the table's rows first..last: [first, last] of the
    // shown places, first > last when none is.
    struct Span {
        int first = 0;
        int last = -1;
        bool Empty() const { return first > last; }
    };
    Span Within(int first, int last) const;

    // The table's rows first..last were removed.
    void Removed(int first, int last);
    // The table's rows first..last were inserted: the rows behind move on,
    // and those of them that match are what Insert then takes, at place.
    struct Insertion {
        int place = 0;
        std::vector<int> rows;
    };
    Insertion Inserting(const KeywordTable& table, int first, int last);
    void Insert(const Insertion& insertion);
    // The table's rows moved (newPositionOf[old] = new); returns where each
    // row shown before now shows, by its old shown place.
    std::vector<int> Reordered(const std::vector<int>& newPositionOf);

    // The row count text while a filter shows some rows: "12 of 200 shown".
    static std::string CountText(long long shown, long long total);

private:
    std::string Folded(std::string_view text) const;

    Fold fold_;
    std::string text_;
    std::string part_; // text_ case-folded
    std::vector<int> shown_;
};

} // namespace tw
