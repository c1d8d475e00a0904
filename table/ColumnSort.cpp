#include "table/ColumnSort.h"

#include "table/core/Numbers.h"
#include "ui/QtText.h"

#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

namespace tw {

namespace {
constexpr int kKeywordsColumn = 1;

// Number keys sort as (key, position) pairs: the same order a stable sort of
// positions by key gives, without the indirection.
struct NumberKey {
    std::int32_t key;
    std::int32_t position;
};

// The orders below are of the rows given: order[k] is the place in rows of
// the row that goes to place k.
std::vector<int> NumberOrder(const KeywordTable& table, const std::vector<int>& rows, int column, bool ascending) {
    std::vector<NumberKey> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys[i] = {CountValue(table.GetCell(rows[i], column)), static_cast<std::int32_t>(i)};
    if (ascending)
        std::sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) {
            return a.key != b.key ? a.key < b.key : a.position < b.position;
        });
    else
        std::sort(keys.begin(), keys.end(), [](const NumberKey& a, const NumberKey& b) {
            return a.key != b.key ? a.key > b.key : a.position < b.position;
        });
    std::vector<int> order(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].position;
    return order;
}

// Keys of the code point order: case-folded UTF-8 bytes in one buffer, with
// their first 16 bytes kept beside the position so that most comparisons
// never leave the array being sorted.
struct FoldedKey {
    std::uint64_t head[2];
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t position;
};

std::uint64_t BigEndian(const char* p, std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < n ? static_cast<unsigned char>(p[i]) : 0u);
    return v;
}

std::vector<int> FoldedOrder(const KeywordTable& table, const std::vector<int>& rows, const KeywordCollation& collation,
                             bool ascending) {
    const std::size_t n = rows.size();
    std::string bytes;
    std::vector<FoldedKey> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view text = table.GetCell(rows[i], kKeywordsColumn);
        const std::size_t at = bytes.size();
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // ASCII folds by itself: only A to Z change.
            bytes.append(text);
            for (std::size_t k = at; k < bytes.size(); ++k)
                if (bytes[k] >= 'A' && bytes[k] <= 'Z')
                    bytes[k] = static_cast<char>(bytes[k] - 'A' + 'a');
        } else {
            bytes.append(collation.FoldedUtf8(text));
        }
        keys[i].offset = static_cast<std::uint32_t>(at);
        keys[i].length = static_cast<std::uint32_t>(bytes.size() - at);
        keys[i].position = static_cast<std::int32_t>(i);
    }
    for (auto& k : keys) {
        const char* p = bytes.data() + k.offset;
        k.head[0] = BigEndian(p, k.length);
        k.head[1] = BigEndian(p + std::min<std::size_t>(k.length, 8), k.length > 8 ? k.length - 8 : 0);
    }
    // The heads order as the bytes do, so only equal heads need the bytes.
    const auto compare = [&bytes](const FoldedKey& a, const FoldedKey& b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0] ? -1 : 1;
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1] ? -1 : 1;
        const int c = std::string_view(bytes.data() + a.offset, a.length)
                          .compare(std::string_view(bytes.data() + b.offset, b.length));
        return c;
    };
    std::sort(keys.begin(), keys.end(), [&](const FoldedKey& a, const FoldedKey& b) {
        const int c = compare(a, b);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return a.position < b.position;
    });
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = keys[i].position;
    return order;
}

std::vector<int> KeywordOrder(const KeywordTable& table, const std::vector<int>& rows, bool ascending) {
    const KeywordCollation collation;
    if (collation.CodePointOrder())
        return FoldedOrder(table, rows, collation, ascending);
    std::vector<KeywordKey> keys;
    keys.reserve(rows.size());
    for (int row : rows)
        keys.push_back(collation.Key(table.GetCell(row, kKeywordsColumn)));
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]);
        return ascending ? c < 0 : c > 0;
    });
    return order;
}
} // namespace

KeywordCollation::KeywordCollation() : KeywordCollation(QLocale()) {}

KeywordCollation::KeywordCollation(const QLocale& locale) : collator_(locale) {
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale's collation compares code points and its sort keys keep
    // letter case, so there the texts are case-folded first. So are they on
    // Windows, whose sort keys do not drop letter case everywhere (Wine's
    // keep it); folding first makes case variants equal under any system.
    codePoints_ = locale.language() == QLocale::C;
#ifdef _WIN32
    fold_ = true;
#else
    fold_ = codePoints_;
#endif
}

QString KeywordCollation::Prepare(std::string_view text) const {
    return fold_ ? ToQ(text).toCaseFolded() : ToQ(text);
}

int KeywordCollation::Compare(std::string_view a, std::string_view b) const {
    return collator_.compare(Prepare(a), Prepare(b));
}

std::string KeywordCollation::FoldedUtf8(std::string_view text) const {
    return FromQ(ToQ(text).toCaseFolded());
}

KeywordKey KeywordCollation::Key(std::string_view text) const {
#ifdef _WIN32
    return KeywordKey(Prepare(text), collator_);
#else
    return KeywordKey(collator_.sortKey(Prepare(text)));
#endif
}

int KeywordKey::compare(const KeywordKey& other) const {
#ifdef _WIN32
    return collator_->compare(text_, other.text_);
#else
    return key_.compare(other.key_);
#endif
}

ItemComparer::ItemComparer(bool ascending) : ascending_(ascending) {}

int ItemComparer::CompareItems(const KeywordRow& a, const KeywordRow& b, int column) const {
    int result;
    if (column == kKeywordsColumn)
        result = collation_.Compare(a.Cell(column), b.Cell(column));
    else
        result = CompareNumbers(a.Cell(column), b.Cell(column));
    return ascending_ ? result : -result;
}

void ColumnSortState::Click(int column) {
    if (column == SortColumn)
        SortAscending = !SortAscending;
    else
        SortColumn = column;
}

void SortByColumn(KeywordTable& table, int column, bool ascending) {
    std::vector<int> rows(static_cast<std::size_t>(table.RowCount()));
    std::iota(rows.begin(), rows.end(), 0);
    SortByColumn(table, column, ascending, rows);
}

void SortByColumn(KeywordTable& table, int column, bool ascending, const std::vector<int>& rows) {
    if (rows.size() < 2)
        return;
    const std::vector<int> order =
        column == kKeywordsColumn ? KeywordOrder(table, rows, ascending) : NumberOrder(table, rows, column, ascending);
    // The rows sorted take the places they held between them; the others stay.
    std::vector<int> whole(static_cast<std::size_t>(table.RowCount()));
    std::iota(whole.begin(), whole.end(), 0);
    for (std::size_t k = 0; k < rows.size(); ++k)
        whole[static_cast<std::size_t>(rows[k])] = rows[static_cast<std::size_t>(order[k])];
    table.ApplyOrder(whole);
}

} // namespace tw
