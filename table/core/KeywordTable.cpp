/*
 * Stores the six-column keyword table in one growable byte arena of packed records, plus a vector
 * of 64-bit slots, one per row in display order, each holding its record's offset and a checked
 * bit. A record is a varint identity relative to the table's idBase_, a byte whose bits mark the
 * non-empty cells, a varint length for each marked cell, then the cell texts. Edits overwrite a
 * record in place or append a new one, counting dead bytes as waste until a compaction copies the
 * live records together. KeywordTable wraps the arena with row identities that only grow, a lazily
 * built identity-to-position index, and listener notices sent before and after every insert,
 * removal, reset or reorder; TakeRows, TakeAll and PutBack move rows out and put them back at
 * their places.
 */
#include "table/core/KeywordTable.h"

#include "base/LargePages.h"
#include "table/core/Bytes.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>

namespace tw {

namespace {
// Column headers in column order; ColumnCaption reads them with at(), so a column outside 0 to 5
// throws std::out_of_range.
constexpr std::array<const char*, KeywordTable::kColumnCount> kCaptions = {"No",     "Keywords", "Searches",
                                                                           "Google", "Yahoo",    "Msn"};

// Lengths and identities are stored as LEB128 varints (table/core/Bytes.h).

// The bytes of the record at p, header included.
std::size_t RecordSize(const char* p) {
    // Walks the header only: skips the identity, reads the mask, and sums the length varints of
    // the marked cells; the size is the header bytes plus those lengths.
    const char* const start = p;
    SkipVarint(p);
    const auto mask = static_cast<unsigned char>(*p++);
    std::size_t texts = 0;
    for (int c = 0; c < KeywordRow::kColumns; ++c)
        if (mask & (1u << c))
            texts += GetVarint(p);
    return static_cast<std::size_t>(p - start) + texts;
}

// The bytes of a record of these cells (its layout: PutRecordHeader).
std::size_t RecordBytes(std::uint64_t relativeId, const std::array<std::string_view, KeywordRow::kColumns>& cells) {
    // One mask byte follows the identity; an empty cell adds neither a length nor text. For
    // example identity 5 with cells "12" and "cat" gives 1 + 1 + (1 + 2) + (1 + 3) = 9.
    std::size_t n = VarintBytes(relativeId) + 1;
    for (auto c : cells)
        if (!c.empty())
            n += VarintBytes(c.size()) + c.size();
    return n;
}

// Empty cells copy nothing, so the texts follow the header back to back in column order, which is
// the layout CellAt and Decode read.
char* PutRecord(char* out, std::uint64_t relativeId, const std::array<std::string_view, KeywordRow::kColumns>& cells) {
    out = PutRecordHeader(out, relativeId, cells);
    for (auto c : cells) {
        MoveBytes(out, c.data(), c.size());
        out += c.size();
    }
    return out;
}

// Bytes a record of these cells may take at most: every varint at its longest.
std::size_t MostRecordBytes(const std::array<std::string_view, KeywordRow::kColumns>& cells) {
    // Ten bytes is the longest LEB128 varint of a 64-bit value: ten for the identity, one mask
    // byte, and ten for each column's length.
    std::size_t n = 10 + 1 + KeywordRow::kColumns * 10;
    for (auto c : cells)
        n += c.size();
    return n;
}

std::string NumberText(long long number) {
    // A long long has at most 20 characters in decimal, sign included, so 24 always suffices.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}
} // namespace

// ---- KeywordRow

KeywordRow::KeywordRow(const std::array<std::string_view, kColumns>& cells, bool checked) : checked_(checked) {
    // All cells go into one string; end_[i] is the offset where cell i ends, so cell i spans from
    // end_[i - 1] (or 0) to end_[i].
    std::size_t total = 0;
    for (auto c : cells)
        total += c.size();
    text_.reserve(total);
    for (int i = 0; i < kColumns; ++i) {
        text_.append(cells[i]);
        end_[i] = static_cast<std::uint32_t>(text_.size());
    }
}

std::string_view KeywordRow::Cell(int column) const {
    // For cells "7", "cat" and four empty ones, end_ is 1, 4, 4, 4, 4, 4, so cell 1 spans 1 to 4.
    const std::uint32_t begin = column == 0 ? 0 : end_[column - 1];
    return std::string_view(Base() + begin, end_[column] - begin);
}

std::array<std::string_view, KeywordRow::kColumns> KeywordRow::Cells() const {
    std::array<std::string_view, kColumns> cells;
    for (int c = 0; c < kColumns; ++c)
        cells[c] = Cell(c);
    return cells;
}

void KeywordRow::SetCell(int column, std::string_view text) {
    if (view_) {
        // Changing a row read from a table makes it a row of its own.
        std::string owned(text);
        // end_[5] is the total length of all six cells, so this copies the whole viewed text into
        // text_ before the row drops its view.
        text_.assign(view_, end_[kColumns - 1]);
        view_ = nullptr;
        SetCell(column, owned);
        return;
    }
    const std::uint32_t begin = column == 0 ? 0 : end_[column - 1];
    const std::uint32_t oldSize = end_[column] - begin;
    text_.replace(begin, oldSize, text);
    // delta may be negative; every later end shifts by it, e.g. replacing "cat" (3 bytes) by
    // "mouse" (5) adds 2 to end_[1] through end_[5].
    const auto delta = static_cast<std::int64_t>(text.size()) - oldSize;
    for (int i = column; i < kColumns; ++i)
        end_[i] = static_cast<std::uint32_t>(end_[i] + delta);
}

// ---- KeywordRows

KeywordRows::KeywordRows(KeywordRows&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), used_(std::exchange(other.used_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), waste_(std::exchange(other.waste_, 0)),
      slots_(std::move(other.slots_)) {
    // A moved-from vector is only valid but unspecified, so it is cleared; with bytes_ null and
    // used_ 0 the source is then an empty set of rows.
    other.slots_.clear();
}

// Only the used bytes are copied into a block sized by Grow; waste carries over, since the dead
// records are copied along with the live ones.
KeywordRows::KeywordRows(const KeywordRows& other) : slots_(other.slots_) {
    Grow(other.used_);
    if (other.used_)
        std::memcpy(bytes_, other.bytes_, other.used_);
    used_ = other.used_;
    waste_ = other.waste_;
}

KeywordRows& KeywordRows::operator=(const KeywordRows& other) {
    // Copies into a temporary and moves it in, so the old arena is freed by the move assignment.
    if (this != &other)
        *this = KeywordRows(other);
    return *this;
}

KeywordRows& KeywordRows::operator=(KeywordRows&& other) noexcept {
    if (this != &other) {
        // The current arena is freed before the other's is taken over; the other is left empty
        // with a null arena.
        std::free(bytes_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        used_ = std::exchange(other.used_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        waste_ = std::exchange(other.waste_, 0);
        slots_ = std::move(other.slots_);
        other.slots_.clear();
    }
    return *this;
}

KeywordRows::~KeywordRows() {
    std::free(bytes_);
}

void KeywordRows::Reserve(std::size_t rows, std::size_t textBytes) {
    // Only when the slot storage is reallocated is it passed to AdviseLargePages again.
    if (rows > slots_.capacity()) {
        slots_.reserve(rows);
        AdviseLargePages(slots_.data(), slots_.capacity() * sizeof slots_[0]);
    }
    if (used_ + textBytes > capacity_)
        Grow(used_ + textBytes - capacity_);
}

void KeywordRows::Grow(std::size_t more) {
    if (used_ + more <= capacity_)
        return;
    // realloc rather than a vector: large blocks are remapped, not copied,
    // and the unused tail is never touched, so it costs no memory.
    const std::size_t capacity = std::max({used_ + more, capacity_ * 2, std::size_t{4096}});
    void* grown = std::realloc(bytes_, capacity);
    // On failure realloc leaves the old block in place, so bytes_ still holds every record when
    // this throws.
    if (!grown)
        throw std::bad_alloc();
    bytes_ = static_cast<char*>(grown);
    capacity_ = capacity;
    AdviseLargePages(bytes_, capacity_);
}

bool KeywordRows::Inside(std::string_view text) const {
    // Judged by the view's first byte against the used bytes; an empty view counts as outside,
    // since nothing is read from it.
    return bytes_ && !text.empty() && text.data() >= bytes_ && text.data() < bytes_ + used_;
}

// end accumulates the lengths, so r.end holds cumulative cell ends in the same form as
// KeywordRow::end_, which lets View hand them over as they are; r.bytes is the whole record size.
KeywordRows::Record KeywordRows::Decode(std::size_t offset) const {
    Record r{};
    const char* p = bytes_ + offset;
    r.relativeId = GetVarint(p);
    const auto mask = static_cast<unsigned char>(*p++);
    std::uint32_t end = 0;
    for (int c = 0; c < KeywordRow::kColumns; ++c) {
        if (mask & (1u << c))
            end += static_cast<std::uint32_t>(GetVarint(p));
        r.end[c] = end;
    }
    r.text = p;
    r.bytes = static_cast<std::size_t>(p - (bytes_ + offset)) + end;
    return r;
}

std::string_view KeywordRows::CellAt(int row, int column) const {
    const char* p = bytes_ + OffsetAt(row);
    SkipVarint(p);
    const auto mask = static_cast<unsigned char>(*p++);
    std::size_t begin = 0;
    std::size_t size = 0;
    // Every length is read to reach the texts; those of present cells before column add up to the
    // start, and an absent cell leaves size 0.
    for (int c = 0; c < KeywordRow::kColumns; ++c) {
        if (!(mask & (1u << c)))
            continue;
        const std::size_t length = GetVarint(p);
        if (c < column)
            begin += length;
        else if (c == column)
            size = length;
    }
    return std::string_view(p + begin, size);
}

KeywordRows::Cells KeywordRows::CellsAt(int row) const {
    static_assert(KeywordRow::kColumns == 6);
    const char* p = bytes_ + OffsetAt(row);
    SkipVarint(p);
    const auto mask = static_cast<unsigned char>(*p++);
    // Six named lengths rather than a loop into an array: they stay in
    // registers, and writing the views out does not wait on reloading them.
    const auto length = [&](int c) -> std::size_t { return (mask & (1u << c)) ? GetVarint(p) : 0; };
    const std::size_t l0 = length(0);
    const std::size_t l1 = length(1);
    const std::size_t l2 = length(2);
    const std::size_t l3 = length(3);
    const std::size_t l4 = length(4);
    const std::size_t l5 = length(5);
    const char* const t0 = p;
    const char* const t1 = t0 + l0;
    const char* const t2 = t1 + l1;
    const char* const t3 = t2 + l2;
    const char* const t4 = t3 + l3;
    const char* const t5 = t4 + l4;
    return {std::string_view(t0, l0), std::string_view(t1, l1), std::string_view(t2, l2),
            std::string_view(t3, l3), std::string_view(t4, l4), std::string_view(t5, l5)};
}

std::uint64_t KeywordRows::RelativeIdAt(int row) const {
    const char* p = bytes_ + OffsetAt(row);
    // The identity is the first varint of a record, so nothing past it is decoded.
    return GetVarint(p);
}

// The row borrows the arena's bytes through view_ and owns no text, so it holds only until the
// arena grows, compacts or is freed; its identity is idBase plus the relative one.
KeywordRow KeywordRows::View(int row, RowId idBase) const {
    const Record r = Decode(OffsetAt(row));
    KeywordRow view;
    view.view_ = r.text;
    view.end_ = r.end;
    view.checked_ = CheckedAt(row);
    view.id_ = idBase + r.relativeId;
    return view;
}

KeywordRow KeywordRows::operator[](std::size_t row) const {
    // With base 0 the row's identity is the relative identity stored in the record.
    return View(static_cast<int>(row), 0);
}

void KeywordRows::SetCheckedAt(int row, bool checked) {
    // Only kCheckedBit changes; the offset bits stay as they were.
    slots_[row] = checked ? slots_[row] | kCheckedBit : slots_[row] & ~kCheckedBit;
}

std::size_t KeywordRows::AppendRecord(std::uint64_t relativeId, const Cells& cells) {
    // most is an upper bound, so after one Grow the record can be written straight into the arena,
    // and used_ then advances by its real size.
    const std::size_t most = MostRecordBytes(cells);
    const std::size_t offset = used_;
    if (std::any_of(cells.begin(), cells.end(), [this](std::string_view c) { return Inside(c); })) {
        // Growing may move the arena under texts that live in it.
        scratch_.resize(most);
        // The scratch build gives the exact size, so Grow is asked for only that much.
        const auto bytes = static_cast<std::size_t>(PutRecord(scratch_.data(), relativeId, cells) - scratch_.data());
        Grow(bytes);
        std::memcpy(bytes_ + offset, scratch_.data(), bytes);
        used_ += bytes;
        return offset;
    }
    Grow(most);
    used_ = static_cast<std::size_t>(PutRecord(bytes_ + offset, relativeId, cells) - bytes_);
    return offset;
}

void KeywordRows::AppendRow(std::uint64_t relativeId, const Cells& cells) {
    const std::size_t offset = AppendRecord(relativeId, cells);
    slots_.push_back(offset);
}

void KeywordRows::Add(long long number, std::string_view keyword, std::string_view searches) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // The row number is formatted as the No cell; the relative identity is the count of rows
    // already there, so rows added one after another get 0, 1, 2 and so on.
    AppendRow(slots_.size(),
              {std::string_view(digits, static_cast<std::size_t>(end - digits)), keyword, searches, {}, {}, {}});
}

void KeywordRows::Add(const Cells& cells) {
    AppendRow(slots_.size(), cells);
}

void KeywordRows::push_back(const KeywordRow& row) {
    Add(row.Cells());
}

void KeywordRows::ReplaceCell(int row, int column, std::string_view text) {
    const std::size_t offset = OffsetAt(row);
    const Record old = Decode(offset);
    Cells cells;
    for (int c = 0; c < KeywordRow::kColumns; ++c) {
        const std::uint32_t begin = c == 0 ? 0 : old.end[c - 1];
        cells[c] = std::string_view(old.text + begin, old.end[c] - begin);
    }
    cells[column] = text;
    // The new record is put together aside: its texts may overlap the place
    // it goes to, and appending may move the arena.
    const std::size_t bytes = RecordBytes(old.relativeId, cells);
    scratch_.resize(bytes);
    PutRecord(scratch_.data(), old.relativeId, cells);
    // When the new record fits where the old one was, it is written over it and the leftover tail
    // becomes waste, e.g. an old record of 20 bytes replaced by one of 17 adds 3.
    if (bytes <= old.bytes) {
        std::memcpy(bytes_ + offset, scratch_.data(), bytes);
        waste_ += old.bytes - bytes;
        return;
    }
    // Otherwise the record goes at the end of the arena; the slot keeps its checked bit but takes
    // the new offset, and the whole old record becomes waste.
    Grow(bytes);
    std::memcpy(bytes_ + used_, scratch_.data(), bytes);
    slots_[row] = (slots_[row] & kCheckedBit) | used_;
    used_ += bytes;
    waste_ += old.bytes;
}

void KeywordRows::Discard(std::size_t offset) {
    // The bytes stay in the arena and are only counted; they are reclaimed by Compact or
    // RemoveChecked.
    waste_ += RecordSize(bytes_ + offset);
}

void KeywordRows::RemoveChecked() {
    const auto checked = [](std::uint64_t slot) { return (slot & kCheckedBit) != 0; };
    std::size_t removed = 0;
    // Rows that stand in the order their records lie (an import, added
    // rows) can be compacted in place: every kept record moves down or stays.
    bool inArenaOrder = true;
    std::uint64_t last = 0;
    for (const std::uint64_t slot : slots_) {
        removed += checked(slot) ? 1 : 0;
        const std::uint64_t offset = slot & ~kCheckedBit;
        inArenaOrder = inArenaOrder && offset >= last;
        last = offset;
    }
    // When fewer than a quarter of the rows go, only the slots are filtered and the dropped
    // records become waste, e.g. 10 of 100 rows gives 40 < 100.
    if (removed * 4 < slots_.size()) {
        std::size_t kept = 0;
        for (const std::uint64_t slot : slots_) {
            if (checked(slot))
                Discard(static_cast<std::size_t>(slot & ~kCheckedBit));
            else
                slots_[kept++] = slot;
        }
        slots_.resize(kept);
        return;
    }
    // Many rows go: copy the kept records together in the same pass, which
    // also drops every byte wasted before; in place when the order allows,
    // else into a fresh arena.
    char* const into =
        inArenaOrder ? bytes_ : static_cast<char*>(std::malloc(std::max<std::size_t>(used_ - waste_, 1)));
    if (!into)
        throw std::bad_alloc();
    // at is the write position in into; in place, offsets ascend, so each kept record lands at or
    // below where it was and no record is overwritten before it is read.
    std::size_t kept = 0;
    std::size_t at = 0;
    for (const std::uint64_t slot : slots_) {
        if (checked(slot))
            continue;
        // Checked slots were skipped, so this slot has no checked bit and is the offset itself;
        // the new slot is likewise the bare offset at.
        const auto offset = static_cast<std::size_t>(slot);
        const std::size_t bytes = RecordSize(bytes_ + offset);
        MoveBytes(into + at, bytes_ + offset, bytes);
        slots_[kept++] = at;
        at += bytes;
    }
    slots_.resize(kept);
    if (!inArenaOrder) {
        std::free(bytes_);
        bytes_ = into;
        // Matches the size passed to malloc above.
        capacity_ = std::max<std::size_t>(used_ - waste_, 1);
    } else if (at < capacity_ / 2) {
        // Give the freed tail back; shrinking a block does not move it.
        if (void* shrunk = std::realloc(bytes_, std::max<std::size_t>(at, 1))) {
            bytes_ = static_cast<char*>(shrunk);
            capacity_ = std::max<std::size_t>(at, 1);
        }
    }
    // Only the kept records remain, back to back, so nothing is wasted any more.
    used_ = at;
    waste_ = 0;
}

void KeywordRows::CompactIfWasteful() {
    // Compacts only when the waste is at least 4096 bytes and more than a third of the used bytes,
    // e.g. 5000 waste of 12000 used compacts (15000 > 12000), while 5000 of 16000 does not.
    if (waste_ >= 4096 && waste_ * 3 > used_)
        Compact();
}

void KeywordRows::Compact() {
    const std::size_t live = used_ - waste_;
    char* fresh = static_cast<char*>(std::malloc(std::max<std::size_t>(live, 1)));
    if (!fresh)
        throw std::bad_alloc();
    std::size_t at = 0;
    // Records are copied in slot order, so the new arena follows display order, and each slot
    // keeps its checked bit with its new offset.
    for (auto& slot : slots_) {
        const std::size_t offset = static_cast<std::size_t>(slot & ~kCheckedBit);
        const std::size_t bytes = RecordSize(bytes_ + offset);
        MoveBytes(fresh + at, bytes_ + offset, bytes);
        slot = (slot & kCheckedBit) | at;
        at += bytes;
    }
    // Each live record is reached by exactly one slot, so the bytes copied equal used minus waste.
    assert(at == live);
    std::free(bytes_);
    bytes_ = fresh;
    used_ = at;
    capacity_ = std::max<std::size_t>(live, 1);
    waste_ = 0;
}

// ---- KeywordTable

std::string KeywordTable::ColumnCaption(int column) {
    return kCaptions.at(column);
}

int KeywordTable::Checked(int row) const {
    // Asserts that the position is in range and gives it back, so a call can wrap a row index
    // inline.
    assert(row >= 0 && row < RowCount());
    return row;
}

KeywordRow KeywordTable::MakeRow(long long number, std::string_view keyword, std::string_view searches) {
    // A row that owns its text, with empty count columns; its identity is left unset.
    const std::string no = NumberText(number);
    return KeywordRow({no, keyword, searches, {}, {}, {}});
}

void KeywordTable::AddKeywordRow(long long number, std::string_view keyword, std::string_view searches) {
    const int at = RowCount();
    Notify(&KeywordTableListener::BeforeInsert, at, at);
    const std::string no = NumberText(number);
    // nextId_ only grows, so no identity is given twice; it is stored relative to idBase_, e.g.
    // idBase_ 100 and nextId_ 103 store 3.
    const std::uint64_t relativeId = nextId_++ - idBase_;
    rows_.AppendRow(relativeId, {no, keyword, searches, {}, {}, {}});
    // Keeps the identity-to-position index in step without rebuilding it.
    NoteAppended(relativeId, at);
    Notify(&KeywordTableListener::AfterInsert);
}

void KeywordTable::AppendRows(std::vector<KeywordRow> rows) {
    KeywordRows batch;
    for (const auto& r : rows)
        batch.push_back(r);
    AppendRows(std::move(batch));
}

void KeywordTable::AppendRows(KeywordRows rows) {
    if (rows.empty())
        return;
    const int first = RowCount();
    Notify(&KeywordTableListener::BeforeInsert, first, first + static_cast<int>(rows.size()) - 1);
    // An empty table takes the batch's arena whole, and Adopt sets the identities.
    if (first == 0) {
        Adopt(std::move(rows));
    } else {
        rows_.slots_.reserve(rows_.slots_.size() + rows.slots_.size());
        // Otherwise each record is copied over with a fresh identity from nextId_; the batch's own
        // identities are not kept.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint64_t relativeId = nextId_++ - idBase_;
            const int at = RowCount();
            rows_.AppendRow(relativeId, rows[i].Cells());
            NoteAppended(relativeId, at);
        }
    }
    Notify(&KeywordTableListener::AfterInsert);
}

void KeywordTable::Adopt(KeywordRows rows) {
    rows_ = std::move(rows);
    // Adopted rows start unchecked.
    for (auto& slot : rows_.slots_)
        slot &= ~KeywordRows::kCheckedBit;
    // The records keep their relative identities and idBase_ moves to nextId_, reserving size()
    // identities past any used before; added order holds as long as each relative identity equals
    // its row's position, as Add gives them.
    idBase_ = nextId_;
    nextId_ += static_cast<RowId>(rows_.size());
    inAddedOrder_ = true;
    positionsValid_ = false;
}

void KeywordTable::ReplaceRows(std::vector<KeywordRow> rows) {
    KeywordRows batch;
    for (const auto& r : rows)
        batch.push_back(r);
    ReplaceRows(std::move(batch));
}

void KeywordTable::ReplaceRows(KeywordRows rows) {
    Notify(&KeywordTableListener::BeforeReset);
    Adopt(std::move(rows));
    Notify(&KeywordTableListener::AfterReset);
    // Listeners hear RowsRemoved after the reset, since the rows before are gone.
    RowsRemoved();
}

void KeywordTable::SetCell(int row, int column, std::string_view text) {
    rows_.ReplaceCell(Checked(row), column, text);
    // Compaction moves records but not positions, so the notice below still names the right row.
    rows_.CompactIfWasteful();
    Notify(&KeywordTableListener::CellsChanged, row, row, column, column);
}

void KeywordTable::SetRowChecked(int row, bool checked) {
    rows_.SetCheckedAt(Checked(row), checked);
    // The check mark is reported as a change of column 0.
    Notify(&KeywordTableListener::CellsChanged, row, row, 0, 0);
}

void KeywordTable::SetAllChecked(bool checked) {
    if (rows_.empty())
        return;
    for (auto& slot : rows_.slots_)
        slot = checked ? slot | KeywordRows::kCheckedBit : slot & ~KeywordRows::kCheckedBit;
    Notify(&KeywordTableListener::CellsChanged, 0, RowCount() - 1, 0, 0);
}

void KeywordTable::SetRowsChecked(const std::vector<int>& rows, bool checked) {
    if (rows.empty())
        return;
    for (int row : rows)
        rows_.SetCheckedAt(Checked(row), checked);
    // The range reported runs from the first to the last listed row; for an ascending list it
    // covers every changed row.
    Notify(&KeywordTableListener::CellsChanged, rows.front(), rows.back(), 0, 0);
}

void KeywordTable::DeleteRow(int row) {
    Checked(row);
    Notify(&KeywordTableListener::BeforeRemove, row, row);
    // The record becomes waste, and erasing the slot shifts every later row down by one, which is
    // why positions are marked changed.
    rows_.Discard(rows_.OffsetAt(row));
    rows_.slots_.erase(rows_.slots_.begin() + row);
    PositionsChanged();
    rows_.CompactIfWasteful();
    Notify(&KeywordTableListener::AfterRemove);
    RowsRemoved();
}

void KeywordTable::DeleteCheckedRows() {
    auto& slots = rows_.slots_;
    const auto checked = [](std::uint64_t slot) { return (slot & KeywordRows::kCheckedBit) != 0; };
    // Counts runs of neighbouring checked rows, e.g. checked rows 2, 3 and 7 make 2 runs.
    int runs = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (checked(slots[i]) && (i == 0 || !checked(slots[i - 1])))
            ++runs;
    if (runs == 0)
        return;
    if (runs <= kMostRangedRemovals) {
        // A few runs: one ranged removal each, from the last run to the
        // first, so that the positions the view hears about stay valid.
        int end = RowCount();
        while (end > 0) {
            // last finds the lowest checked row above end, and first extends up through its run.
            int last = end - 1;
            while (last >= 0 && !checked(slots[last]))
                --last;
            if (last < 0)
                break;
            int first = last;
            while (first > 0 && checked(slots[first - 1]))
                --first;
            Notify(&KeywordTableListener::BeforeRemove, first, last);
            for (int i = first; i <= last; ++i)
                rows_.Discard(rows_.OffsetAt(i));
            // Erasing the run from the bottom up leaves the positions above it unchanged for the
            // next notice.
            slots.erase(slots.begin() + first, slots.begin() + last + 1);
            Notify(&KeywordTableListener::AfterRemove);
            end = first;
        }
    } else {
        // Scattered marks: one stable pass that keeps the unchecked rows,
        // and one reset for the view instead of a removal per run.
        Notify(&KeywordTableListener::BeforeReset);
        rows_.RemoveChecked();
        Notify(&KeywordTableListener::AfterReset);
    }
    PositionsChanged();
    rows_.CompactIfWasteful();
    RowsRemoved();
}

void KeywordTable::DeleteRows(const std::vector<int>& rows) {
    if (rows.empty())
        return;
    // The one-pass removal goes by check marks: for its length they mark
    // exactly the rows to go, and the rows that stay get theirs back after.
    std::vector<RowId> tickedAndKept;
    std::vector<bool> doomed(static_cast<std::size_t>(RowCount()), false);
    for (int row : rows)
        doomed[static_cast<std::size_t>(Checked(row))] = true;
    // Every row's mark is overwritten by whether it goes; rows that were checked and stay are
    // remembered by identity, since their positions shift during the removal.
    for (int row = 0; row < RowCount(); ++row) {
        if (!doomed[static_cast<std::size_t>(row)] && rows_.CheckedAt(row))
            tickedAndKept.push_back(IdAt(row));
        rows_.SetCheckedAt(row, doomed[static_cast<std::size_t>(row)]);
    }
    // A row listed twice is only marked once, so duplicates in rows are harmless here.
    DeleteCheckedRows();
    // Identities are turned back into positions after the removal to give the surviving rows their
    // marks again.
    for (RowId id : tickedAndKept)
        if (const auto row = PositionOf(id))
            rows_.SetCheckedAt(*row, true);
}

void KeywordTable::ClearRows() {
    // The storage taken goes with the value nobody keeps.
    TakeAll();
}

TakenRows KeywordTable::TakeRows(const std::vector<int>& rows) {
    TakenRows taken;
    // Copied before the deletion, keeping this table's relative identities and the rows' check
    // marks.
    taken.rows = CopyRows(rows);
    taken.base = idBase_;
    // Positions are kept as given; PutBack inserts run by run in this order, so for ascending
    // positions each row lands back where it was.
    taken.positions = rows;
    DeleteRows(rows);
    return taken;
}

TakenRows KeywordTable::TakeAll() {
    TakenRows taken;
    Notify(&KeywordTableListener::BeforeReset);
    // The arena moves out whole, identities and marks included; idBase_ moves to nextId_ so that
    // rows added later never reuse a taken identity.
    taken.rows = std::move(rows_);
    taken.base = idBase_;
    taken.whole = true;
    taken.inAddedOrder = inAddedOrder_;
    rows_ = KeywordRows();
    idBase_ = nextId_;
    inAddedOrder_ = true;
    positionsValid_ = false;
    positionByRelativeId_ = {};
    Notify(&KeywordTableListener::AfterReset);
    RowsRemoved();
    return taken;
}

void KeywordTable::PutBack(TakenRows taken) {
    const std::size_t count = taken.rows.size();
    if (count == 0)
        return;
    // A whole set put back into an empty table restores its arena, base and order exactly, without
    // copying records.
    if (taken.whole && RowCount() == 0) {
        Notify(&KeywordTableListener::BeforeReset);
        rows_ = std::move(taken.rows);
        idBase_ = taken.base;
        inAddedOrder_ = taken.inAddedOrder;
        positionsValid_ = false;
        positionByRelativeId_ = {};
        Notify(&KeywordTableListener::AfterReset);
        return;
    }
    // Relative identities are unsigned, so one below idBase_ cannot be stored; the table's records
    // are first rewritten against the older base.
    if (taken.base < idBase_)
        Rebase(taken.base);
    // A whole set put into a table that has rows goes to positions 0 to count - 1.
    if (taken.whole) {
        taken.positions.resize(count);
        std::iota(taken.positions.begin(), taken.positions.end(), 0);
    }
    // Runs of neighbouring places: one insertion each, or one reset when
    // there are too many for the view to take one by one.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // Positions 2, 3, 4, 9 give runs (0, 3) and (3, 1), each as index into taken and length.
    for (std::size_t i = 0; i < count; ++i)
        if (i == 0 || taken.positions[i] != taken.positions[i - 1] + 1)
            runs.emplace_back(i, 1);
        else
            ++runs.back().second;
    if (runs.size() <= static_cast<std::size_t>(kMostRangedRemovals)) {
        for (const auto& [from, length] : runs) {
            // A position past the end of the table is clamped to the end.
            const int at = std::min(taken.positions[from], RowCount());
            Notify(&KeywordTableListener::BeforeInsert, at, at + static_cast<int>(length) - 1);
            InsertTaken(taken, from, length, at);
            Notify(&KeywordTableListener::AfterInsert);
        }
    } else {
        Notify(&KeywordTableListener::BeforeReset);
        for (const auto& [from, length] : runs)
            InsertTaken(taken, from, length, std::min(taken.positions[from], RowCount()));
        Notify(&KeywordTableListener::AfterReset);
    }
}

void KeywordTable::InsertTaken(const TakenRows& taken, std::size_t from, std::size_t count, int at) {
    std::vector<std::uint64_t> slots;
    slots.reserve(count);
    // Each taken identity is made absolute with taken.base and then relative to idBase_; PutBack
    // has already rebased the table when needed, so this never goes below zero.
    for (std::size_t i = from; i < from + count; ++i) {
        const int row = static_cast<int>(i);
        const std::uint64_t relativeId = taken.base + taken.rows.RelativeIdAt(row) - idBase_;
        const std::size_t offset = rows_.AppendRecord(relativeId, taken.rows.CellsAt(row));
        slots.push_back(offset | (taken.rows.CheckedAt(row) ? KeywordRows::kCheckedBit : 0));
    }
    // The records are appended at the arena's end, and only the slots go in at position at,
    // carrying their check marks.
    rows_.slots_.insert(rows_.slots_.begin() + at, slots.begin(), slots.end());
    PositionsChanged();
}

void KeywordTable::Rebase(RowId base) {
    KeywordRows rebased;
    rebased.slots_.reserve(rows_.size());
    for (int row = 0; row < RowCount(); ++row) {
        // Each relative identity shifts up by idBase_ - base, e.g. old base 100, new base 90:
        // relative 3 becomes 13. The fresh arena also drops any waste.
        rebased.AppendRow(idBase_ + rows_.RelativeIdAt(row) - base, rows_.CellsAt(row));
        rebased.SetCheckedAt(row, rows_.CheckedAt(row));
    }
    rows_ = std::move(rebased);
    idBase_ = base;
    PositionsChanged();
}

KeywordRows KeywordTable::CopyRows(const std::vector<int>& positions) const {
    KeywordRows copy;
    copy.slots_.reserve(positions.size());
    for (int row : positions) {
        // The copy keeps this table's relative identities, which TakeRows pairs with the current
        // idBase_.
        copy.AppendRow(rows_.RelativeIdAt(Checked(row)), rows_.CellsAt(row));
        copy.SetCheckedAt(static_cast<int>(copy.size()) - 1, rows_.CheckedAt(row));
    }
    return copy;
}

void KeywordTable::NoteAppended(std::uint64_t relativeId, int position) {
    // While in added order and the identity equals the position, nothing is stored: PositionOf
    // takes the identity as the position.
    if (inAddedOrder_ && relativeId == static_cast<std::uint64_t>(position))
        return;
    // The first mismatch ends added order and drops the index, which PositionOf rebuilds in full.
    if (inAddedOrder_) {
        inAddedOrder_ = false;
        positionsValid_ = false;
    }
    // A valid index is extended in place rather than rebuilt, padding any gap with -1.
    if (positionsValid_) {
        positionByRelativeId_.resize(static_cast<std::size_t>(relativeId) + 1, -1);
        positionByRelativeId_[static_cast<std::size_t>(relativeId)] = position;
    }
}

void KeywordTable::RowsRemoved() {
    // A listener may go as it hears of it.
    for (KeywordTableListener* listener : std::vector<KeywordTableListener*>(listeners_))
        listener->RowsRemoved();
    // The callback runs after every listener has heard of the removal.
    if (OnRowsRemoved)
        OnRowsRemoved();
}

std::optional<int> KeywordTable::PositionOf(RowId id) const {
    if (id < idBase_ || id >= nextId_)
        return std::nullopt;
    const std::uint64_t relativeId = id - idBase_;
    if (inAddedOrder_) {
        if (relativeId < static_cast<std::uint64_t>(RowCount()))
            return static_cast<int>(relativeId);
        return std::nullopt;
    }
    // Built lazily from this const method over every identity from idBase_ to nextId_, with -1 for
    // identities no longer in the table; any later change marks it stale again.
    if (!positionsValid_) {
        positionByRelativeId_.assign(static_cast<std::size_t>(nextId_ - idBase_), -1);
        for (int i = 0; i < RowCount(); ++i)
            positionByRelativeId_[static_cast<std::size_t>(rows_.RelativeIdAt(i))] = i;
        positionsValid_ = true;
    }
    const int position = positionByRelativeId_[static_cast<std::size_t>(relativeId)];
    if (position < 0)
        return std::nullopt;
    return position;
}

void KeywordTable::PositionsChanged() {
    // After a removal, insert or reorder, positions no longer equal identities, and the index must
    // be rebuilt on the next lookup.
    inAddedOrder_ = false;
    positionsValid_ = false;
}

void KeywordTable::SortRows(const Compare& compare, int parameter) {
    std::vector<int> order(rows_.slots_.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort of positions over borrowed views, so rows that compare equal keep their order;
    // compare returns a negative value for less, and parameter is passed through to it.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(rows_.View(a, idBase_), rows_.View(b, idBase_), parameter) < 0;
    });
    ApplyOrder(order);
}

void KeywordTable::ApplyOrder(const std::vector<int>& order) {
    assert(order.size() == rows_.slots_.size());
    Notify(&KeywordTableListener::BeforeReorder);
    std::vector<std::uint64_t> sorted(order.size());
    std::vector<int> newPositionOf(order.size());
    // order[i] is the old position that moves to i; newPositionOf is its inverse, old to new,
    // which listeners receive, e.g. order 2, 0, 1 gives newPositionOf 1, 2, 0.
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted[i] = rows_.slots_[static_cast<std::size_t>(order[i])];
        newPositionOf[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
    }
    rows_.slots_ = std::move(sorted);
    PositionsChanged();
    Notify(&KeywordTableListener::AfterReorder, newPositionOf);
}

std::string KeywordTable::RowCountText(RowCountStyle style, long long count) {
    // rcTotal with 12 gives "Total: 12"; any other style gives "12 items listed".
    return style == rcTotal ? "Total: " + std::to_string(count) : std::to_string(count) + " items listed";
}

} // namespace tw
