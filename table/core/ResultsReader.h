#pragma once

#include "table/core/ExtraColumns.h"
#include "table/core/KeywordExtras.h"
#include "table/core/KeywordTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The values an extra column of a results file gave a row (CsvExtras.h).
struct RowVolumeRead {
    std::size_t row = 0; // its place among the rows read
    VolumeExtras volume;
};

// What reading a results file gives: its rows, or the line that stopped it.
struct ResultsReading {
    KeywordRows rows;
    // The values of the extra columns, for the rows that have any, in order.
    std::vector<RowVolumeRead> extras;
    // The program's extra columns the file holds.
    std::vector<ExtraColumn> columns;
    // The line (counted from 1) on which the record that does not parse
    // starts, and why; 0 when the whole text was read. No rows then.
    long long badLine = 0;
    std::string problem;

    bool Ok() const { return badLine == 0; }
};

// Reads the CSV that "Save Results" writes, or any CSV of the same six
// columns (or of more, when a heading names them after the six): fields quoted or not, a double quote doubled inside a
// quoted field, commas and line breaks allowed inside quotes, records ending in CR LF, LF or a lone CR. A first record
// that holds the six column headings is skipped, and so are a UTF-8 byte order mark and empty lines. Every cell is
// taken as it stands, the No column included; check marks are cleared.
ResultsReading ReadResults(std::string_view bytes);

// The same reading of text that comes in pieces, such as a file read a piece
// at a time: each Feed takes the whole records at the front of text and says
// how many bytes they took; the rest must come again at the front of the next
// piece, with more after it. final: no more text follows.
class ResultsPieceReader {
public:
    // expectedBytes: the whole text's size, if known, to size the rows once.
    explicit ResultsPieceReader(std::size_t expectedBytes = 0);
    ~ResultsPieceReader();
    ResultsPieceReader(const ResultsPieceReader&) = delete;
    ResultsPieceReader& operator=(const ResultsPieceReader&) = delete;

    std::size_t Feed(std::string_view text, bool final);
    // After a record that does not parse, nothing more is taken: where it
    // starts, counted in bytes over all the text fed, and why.
    bool Failed() const;
    std::size_t FailedAt() const;
    const std::string& Problem() const;
    // The rows read; none after a failure.
    KeywordRows TakeRows();
    std::vector<RowVolumeRead> TakeExtras();
    const std::vector<ExtraColumn>& Columns() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The line, counted from 1, on which the byte at offset lies: CR LF ends a
// line once, a lone CR or LF once each.
long long LineAt(std::string_view text, std::size_t offset);

} // namespace tw
