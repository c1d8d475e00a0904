#pragma once

#include "table/core/Bytes.h"
#include "table/core/KeywordExtras.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum RowCountStyle { rcItemsListed, rcTotal };

// Stable identity of a row from the moment it is added; never reused.
using RowId = std::uint64_t;

// Six texts and a check mark. A row made by MakeRow owns its texts; a row
// read from a table (KeywordTable::Row, KeywordRows::operator[]) looks into
// the table's storage and is valid until the table next changes.
class KeywordRow {
public:
    static constexpr int kColumns = 6;

    KeywordRow() = default;
    KeywordRow(const std::array<std::string_view, kColumns>& cells, bool checked = false);

    std::string_view Cell(int column) const;
    void SetCell(int column, std::string_view text);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    RowId Id() const { return id_; }
    std::array<std::string_view, kColumns> Cells() const;

private:
    friend class KeywordRows;
    friend class KeywordTable;
    const char* Base() const { return view_ ? view_ : text_.data(); }

    std::string text_;
    const char* view_ = nullptr; // the texts in a table's storage, or null when owned
    std::array<std::uint32_t, kColumns> end_{};
    bool checked_ = false;
    RowId id_ = 0;
};

// A row's record starts with its identity, a byte with one bit per non-empty
// cell, and the length of each non-empty cell; its texts follow. Imported
// rows have four empty cells, so they pay for two lengths, not six. Returns
// where the texts go.
inline char* PutRecordHeader(char* out, std::uint64_t relativeId,
                             const std::array<std::string_view, KeywordRow::kColumns>& cells) {
    out = PutVarint(out, relativeId);
    char* const mask = out++;
    unsigned bits = 0;
    for (int c = 0; c < KeywordRow::kColumns; ++c)
        if (!cells[c].empty()) {
            bits |= 1u << c;
            out = PutVarint(out, cells[c].size());
        }
    *mask = static_cast<char>(bits);
    return out;
}

// Rows in one byte arena: each row is a record (a short header with its
// identity and cell lengths, then its texts back to back) found through an
// 8-byte slot that also holds the check mark. A million imported keywords
// cost their own bytes plus about 14 bytes each, instead of a heap string
// and a 70-byte object per row. Also the way to hand many rows to a table.
class KeywordRows {
public:
    KeywordRows() = default;
    KeywordRows(KeywordRows&& other) noexcept;
    KeywordRows& operator=(KeywordRows&& other) noexcept;
    KeywordRows(const KeywordRows& other);
    KeywordRows& operator=(const KeywordRows& other);
    ~KeywordRows();

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    void Reserve(std::size_t rows, std::size_t textBytes);
    // A row as KeywordTable::AddKeywordRow makes it.
    void Add(long long number, std::string_view keyword, std::string_view searches);
    // The same with the number already written as text and no searches, for
    // bulk imports: keyword's text can be read for readable bytes from its
    // start (at least its size), so that a short one is copied in one step
    // of a fixed size. keyword must not lie in these rows (not checked).
    void AddImported(std::string_view number, std::string_view keyword, std::size_t readable) {
        // The record as AppendRecord writes it for two cells, without its
        // loops, and here, where the compiler can fold it into the import's
        // loop: an import adds a million of these.
        char* out = StartRecord(10 + 1 + 2 * 10 + number.size() + keyword.size());
        out = PutVarint(out, slots_.size());
        *out++ = static_cast<char>((number.empty() ? 0 : 1) | (keyword.empty() ? 0 : 2));
        if (!number.empty())
            out = PutVarint(out, number.size());
        if (!keyword.empty())
            out = PutVarint(out, keyword.size());
        out = PutText(out, number, 0);
        EndRecord(PutText(out, keyword, readable));
    }
    // A row of these six texts, unticked.
    void Add(const std::array<std::string_view, KeywordRow::kColumns>& cells);
    // The same for bulk reading: every text can be read up to readableEnd
    // (at least to its own end), so that a short one is copied in one step of
    // a fixed size. No text may lie in these rows (not checked).
    void AddRead(const std::array<std::string_view, KeywordRow::kColumns>& cells, const char* readableEnd) {
        std::size_t most = 10 + 1 + KeywordRow::kColumns * 10;
        for (auto c : cells)
            most += c.size();
        char* out = PutRecordHeader(StartRecord(most), slots_.size(), cells);
        for (auto c : cells)
            if (!c.empty())
                out = PutText(out, c, static_cast<std::size_t>(readableEnd - c.data()));
        EndRecord(out);
    }

    // The row's texts; its check mark and identity are not kept.
    void push_back(const KeywordRow& row);
    // A row with its check mark, and with its identity as the table that
    // copied it counts (KeywordTable::CopyRows).
    KeywordRow operator[](std::size_t row) const;

private:
    friend class KeywordTable;
    static constexpr std::uint64_t kCheckedBit = std::uint64_t{1} << 63;
    // Texts up to this long are copied in one step of this size by the bulk
    // writers, which keep this much room past each record they write.
    static constexpr std::size_t kShortCopy = 32;

    // Where a record of at most most bytes goes, with room for a short
    // copy's overrun past it.
    char* StartRecord(std::size_t most) {
        if (used_ + most + kShortCopy > capacity_)
            Grow(most + kShortCopy);
        return bytes_ + used_;
    }
    // Puts text at out, in one fixed step when it is short and readable bytes
    // can be read from its start; returns the end of the text put.
    static char* PutText(char* out, std::string_view text, std::size_t readable) {
        if (text.size() <= kShortCopy && readable >= kShortCopy)
            std::memcpy(out, text.data(), kShortCopy);
        else
            MoveBytes(out, text.data(), text.size());
        return out + text.size();
    }
    // Takes the record that StartRecord began, ending at end, as the last row.
    void EndRecord(const char* end) {
        slots_.push_back(used_);
        used_ = static_cast<std::size_t>(end - bytes_);
    }
    using Cells = std::array<std::string_view, KeywordRow::kColumns>;

    struct Record {
        std::uint64_t relativeId;
        const char* text;
        std::array<std::uint32_t, KeywordRow::kColumns> end;
        std::size_t bytes; // the whole record, header included
    };

    std::size_t OffsetAt(int row) const { return static_cast<std::size_t>(slots_[row] & ~kCheckedBit); }
    bool CheckedAt(int row) const { return (slots_[row] & kCheckedBit) != 0; }
    void SetCheckedAt(int row, bool checked);
    Record Decode(std::size_t offset) const;
    std::string_view CellAt(int row, int column) const;
    Cells CellsAt(int row) const;
    std::uint64_t RelativeIdAt(int row) const;
    KeywordRow View(int row, RowId idBase) const;

    // Appends a record to the arena and returns its offset.
    std::size_t AppendRecord(std::uint64_t relativeId, const Cells& cells);
    void AppendRow(std::uint64_t relativeId, const Cells& cells);
    // Writes row's record again with one cell replaced: in place when it
    // fits, else at the arena's end.
    void ReplaceCell(int row, int column, std::string_view text);
    // Counts a removed row's record as waste.
    void Discard(std::size_t offset);
    // Removes the checked rows, keeping the others in order.
    void RemoveChecked();
    // Copies the live records in display order into a fresh arena once
    // waste passes a third of it, so edits and deletions cost amortised O(1).
    void CompactIfWasteful();
    void Compact();
    bool Inside(std::string_view text) const;
    void Grow(std::size_t more);

    char* bytes_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t waste_ = 0;
    std::vector<std::uint64_t> slots_;
    std::string scratch_;
};

// Rows taken out of a table with their identities and check marks, so that
// they can be put back as they were (the undo of a deletion).
struct TakenRows {
    // In the display order they had; identities relative to base.
    KeywordRows rows;
    RowId base = 0;
    // Where each stood, ascending; empty when they were the whole table.
    std::vector<int> positions;
    // The whole table's storage, moved aside rather than copied.
    bool whole = false;
    bool inAddedOrder = false;
    std::size_t size() const { return rows.size(); }
};

// What the view adapter needs to hear so that it repaints only what changed.
class KeywordTableListener {
public:
    virtual ~KeywordTableListener() = default;
    virtual void BeforeInsert(int /*first*/, int /*last*/) {}
    virtual void AfterInsert() {}
    virtual void BeforeRemove(int /*first*/, int /*last*/) {}
    virtual void AfterRemove() {}
    virtual void BeforeReset() {}
    virtual void AfterReset() {}
    virtual void CellsChanged(int /*firstRow*/, int /*lastRow*/, int /*firstColumn*/, int /*lastColumn*/) {}
    virtual void BeforeReorder() {}
    // newPositionOf[old position] = new position.
    virtual void AfterReorder(const std::vector<int>& /*newPositionOf*/) {}
    // Values beside the six cells of these rows changed (KeywordExtras).
    virtual void ExtrasChanged(int /*firstRow*/, int /*lastRow*/) {}
    // Rows were removed: once per removal, after its last event above (a run
    // hears here that the rows it still has to ask may be gone).
    virtual void RowsRemoved() {}
};

// The keyword table: rows addressed by position in display order. Positions
// passed in must exist; the operations do not check beyond a debug assert.
// Texts handed out as views stay valid until the table next changes.
class KeywordTable {
public:
    static constexpr int kColumnCount = KeywordRow::kColumns;
    using Compare = std::function<int(const KeywordRow&, const KeywordRow&, int)>;

    // Deleting more separate runs of rows than this tells the view to reset
    // instead of one removal per run, which the view would pay for each.
    static constexpr int kMostRangedRemovals = 32;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return kColumnCount; }
    static std::string ColumnCaption(int column);

    void AddKeywordRow(long long number, std::string_view keyword, std::string_view searches);
    // Appends many rows with one notification; each is a row as AddKeywordRow makes it.
    void AppendRows(std::vector<KeywordRow> rows);
    void AppendRows(KeywordRows rows);
    // Replaces every row with one reset notification.
    void ReplaceRows(std::vector<KeywordRow> rows);
    void ReplaceRows(KeywordRows rows);

    std::string_view GetCell(int row, int column) const { return rows_.CellAt(Checked(row), column); }
    // All six texts of a row, read from storage in one go.
    std::array<std::string_view, kColumnCount> GetCells(int row) const { return rows_.CellsAt(Checked(row)); }
    void SetCell(int row, int column, std::string_view text);
    bool IsRowChecked(int row) const { return rows_.CheckedAt(Checked(row)); }
    void SetRowChecked(int row, bool checked);
    // Sets every check mark with one ranged notification.
    void SetAllChecked(bool checked);
    // Sets the check marks of the rows at the given positions (ascending)
    // with one ranged notification; other rows keep theirs.
    void SetRowsChecked(const std::vector<int>& rows, bool checked);

    void DeleteRow(int row);
    // Deletes every checked row, as walking from the last position down with
    // DeleteRow would, but in one pass.
    void DeleteCheckedRows();
    // Deletes the rows at the given positions (ascending), whatever their
    // check marks.
    void DeleteRows(const std::vector<int>& rows);
    void ClearRows();

    // Deletes the rows at the given positions (ascending) and hands them
    // over: a copy of those rows, O(rows taken).
    TakenRows TakeRows(const std::vector<int>& rows);
    // Empties the table and hands over its storage as it lies: no copy.
    TakenRows TakeAll();
    // Puts rows taken earlier back where they stood (or at the end when the
    // table has fewer rows now), with their identities and check marks. The
    // storage itself goes back when the whole table was taken and the table
    // is empty now.
    void PutBack(TakenRows taken);
    // The identity the next row added gets.
    RowId NextId() const { return nextId_; }

    // The row at a position, looking into the table's storage.
    KeywordRow Row(int row) const { return rows_.View(Checked(row), idBase_); }
    RowId IdAt(int row) const { return idBase_ + rows_.RelativeIdAt(Checked(row)); }
    // Current position of a row, or nothing once it is gone. Cheap: while the
    // rows stand in the order they were added it is arithmetic, otherwise an
    // index rebuilt once after each deletion or reorder.
    std::optional<int> PositionOf(RowId id) const;
    // Called whenever rows go away, with the table already changed.
    std::function<void()> OnRowsRemoved;

    // Stable sort by compare(a, b, parameter) < 0.
    void SortRows(const Compare& compare, int parameter);
    // Moves the rows into a new order: order[i] is the old position of the
    // row that goes to position i. One notification.
    void ApplyOrder(const std::vector<int>& order);

    // The row count text as the status bar shows it ("12 items listed",
    // "Total: 12"); the window writes it when the rows' owner says.
    static std::string RowCountText(RowCountStyle style, long long count);

    // The view adapter and the journal hear of every change, in the order
    // they were added.
    void AddListener(KeywordTableListener* listener) { listeners_.push_back(listener); }
    void RemoveListener(KeywordTableListener* listener) { std::erase(listeners_, listener); }

    // Copies of rows that keep their check marks and identities (relative to
    // IdBase()), for keeping elsewhere: every row in display order, or those
    // at the given positions. Copying every row copies storage as it lies.
    KeywordRows CopyRows() const { return rows_; }
    KeywordRows CopyRows(const std::vector<int>& positions) const;
    RowId IdBase() const { return idBase_; }

    // The values beside the six cells (CPC, competition, months, result
    // addresses, groups), by row identity. Who changes them calls
    // ExtrasChanged for the rows whose values changed.
    KeywordExtras& Extras() { return extras_; }
    const KeywordExtras& Extras() const { return extras_; }
    void ExtrasChanged(int firstRow, int lastRow) { Notify(&KeywordTableListener::ExtrasChanged, firstRow, lastRow); }

    // A row as AddKeywordRow makes it, ready for AppendRows or ReplaceRows.
    static KeywordRow MakeRow(long long number, std::string_view keyword, std::string_view searches);

private:
    template <typename... Params, typename... Args>
    void Notify(void (KeywordTableListener::*event)(Params...), const Args&... args) {
        for (KeywordTableListener* listener : listeners_)
            (listener->*event)(args...);
    }
    int Checked(int row) const;
    // Takes a batch whose records carry relative identities 0..n-1 as the
    // whole table.
    void Adopt(KeywordRows rows);
    void PositionsChanged();
    // Keeps PositionOf current for a row just appended at position.
    void NoteAppended(std::uint64_t relativeId, int position);
    void RowsRemoved();
    // Stores identities relative to a lower base, so that rows with older
    // identities can be put back.
    void Rebase(RowId base);
    // Inserts taken rows, from taken.rows[from] on, before position at.
    void InsertTaken(const TakenRows& taken, std::size_t from, std::size_t count, int at);

    KeywordRows rows_;
    KeywordExtras extras_;
    // Identities are stored relative to the first identity given out since
    // the table was last emptied, which keeps the stored numbers short.
    RowId idBase_ = 0;
    RowId nextId_ = 0;
    std::vector<KeywordTableListener*> listeners_;
    // True while position i holds relative identity i.
    bool inAddedOrder_ = true;
    mutable std::vector<int> positionByRelativeId_;
    mutable bool positionsValid_ = false;
};

} // namespace tw
