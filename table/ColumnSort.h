#pragma once

#include "table/core/KeywordTable.h"

#include <QCollator>
#include <QLocale>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

// A keyword worked out once for a sort; keys compare as their texts do.
class KeywordKey {
public:
    int compare(const KeywordKey& other) const;

private:
    friend class KeywordCollation;
#ifdef _WIN32
    // Qt's sort keys on Windows end in memory Qt never writes (the system
    // counts a key's length in bytes, Qt takes it for characters), so equal
    // texts compared unequal at random: here a key is the prepared text,
    // compared by the collator.
    KeywordKey(QString text, const QCollator& collator) : text_(std::move(text)), collator_(&collator) {}
    QString text_;
    const QCollator* collator_;
#else
    explicit KeywordKey(QCollatorSortKey key) : key_(std::move(key)) {}
    QCollatorSortKey key_;
#endif
};

// Keywords compare by the user's locale collation, ignoring letter case.
class KeywordCollation {
public:
    KeywordCollation(); // the user's locale
    explicit KeywordCollation(const QLocale& locale);
    int Compare(std::string_view a, std::string_view b) const;
    KeywordKey Key(std::string_view text) const;
    // True where the collation is the order of case-folded code points (the
    // C locale), so that keys can be plain bytes.
    bool CodePointOrder() const { return codePoints_; }
    // The case-folded text in UTF-8, whose byte order is that code point order.
    std::string FoldedUtf8(std::string_view text) const;

private:
    QString Prepare(std::string_view text) const;
    QCollator collator_;
    bool codePoints_ = false;
    bool fold_ = false;
};

// How a click on a column heading orders two rows: "No" and the count
// columns as numbers, "Keywords" by collation; reversed when descending.
class ItemComparer {
public:
    explicit ItemComparer(bool ascending);
    int CompareItems(const KeywordRow& a, const KeywordRow& b, int column) const;

private:
    KeywordCollation collation_;
    bool ascending_;
};

// Which column the last heading click sorted by, and which way: a click on
// the same column again reverses the order, a click on another column keeps
// the direction it finds. Starts unsorted and ascending.
struct ColumnSortState {
    int SortColumn = -1;
    bool SortAscending = true;

    void Click(int column);
};

// Sorts the table by one column with the same result as SortRows with
// CompareItems, but works out each row's key once and moves the rows, check
// marks included, in one step.
void SortByColumn(KeywordTable& table, int column, bool ascending);
// The same for the rows at the given positions (ascending) only: they are
// sorted among the places they hold, and the other rows stay where they are.
void SortByColumn(KeywordTable& table, int column, bool ascending, const std::vector<int>& rows);

} // namespace tw
