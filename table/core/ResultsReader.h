#pragma once

#include "table/core/KeywordTable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// What reading a results file gives: its rows, or the line that stopped it.
struct ResultsReading {
    KeywordRows rows;
    // The line (counted from 1) on which the record that does not parse
    // starts, and why; 0 when the whole text was read. No rows then.
    long long badLine = 0;
    std::string problem;

    bool Ok() const { return badLine == 0; }
};

// Reads the CSV that "Save Results" writes, or any CSV of the same six
// columns: fields quoted or not, a double quote doubled inside a quoted field,
// commas and line breaks allowed inside quotes, records ending in CR LF, LF or
// a lone CR. A first record that holds the six column headings is skipped, and
// so are a UTF-8 byte order mark and empty lines. Every cell is taken as it
// stands, the No column included; check marks are cleared.
ResultsReading ReadResults(std::string_view bytes);

// The same reading of text that comes in pieces, such as a file read a piece
// at a time: each Feed takes the whole records at the front of text and says
// how many bytes they took; the rest must come again at the front of the next
// piece, with more after it. final: no more text follows.
class ResultsPieceReader {
public:
    // expectedBytes: the whole text's size, if known, to size the rows once.
    explicit ResultsPieceReader(std::size_t expectedBytes = 0);
    // A reader that writes into rows made ready for it. insideText: the text
    // fed starts at a record's start inside a longer text, so no byte order
    // mark or heading is looked for.
    ResultsPieceReader(KeywordRows rows, bool insideText);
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

    // Stops taking at the first record or empty line that starts at or after
    // offset (counted over all the text fed) until StopAt is called again;
    // npos: never. Feed takes nothing once stopped.
    void StopAt(std::size_t offset);
    bool Stopped() const;
    // Bytes taken so far, over all the text fed.
    std::size_t Taken() const;
    // Whether the first record is behind, so that no heading can come.
    bool PastFirstRecord() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// A source of text that hands it over a piece at a time from byte from on:
// take gets the bytes it has not taken yet with the next piece after them and
// returns how many it took from their front, or kEnoughText to end the reading
// there; last is true once the text has ended. False, with why in error, when
// the text cannot be read.
using TakeText = std::function<std::size_t(std::string_view text, bool last)>;
using ReadTextFrom = std::function<bool(std::size_t from, const TakeText& take, std::string& error)>;
inline constexpr std::size_t kEnoughText = static_cast<std::size_t>(-1);

// What reading results text from a source gives.
struct ResultsTextReading {
    // False when the text could not be read, and why.
    bool readOk = true;
    std::string readError;
    // The record that does not parse: where it starts, in bytes, and why.
    bool failed = false;
    std::size_t failedAt = 0;
    std::string problem;
    KeywordRows rows;
};

// Reads results text of about size bytes from read as ResultsPieceReader
// does. With splitAt inside the text, a second thread reads from the first
// line after splitAt while this one reads up to there, and the second's rows
// are kept only when this one's records end exactly where the second began:
// a line break inside quotes is no record's end, and this one then reads on
// alone. Both halves of a large file are read at once on two processors.
ResultsTextReading ReadResultsText(std::size_t size, std::size_t splitAt, const ReadTextFrom& read);

// The line, counted from 1, on which the byte at offset lies: CR LF ends a
// line once, a lone CR or LF once each.
long long LineAt(std::string_view text, std::size_t offset);

} // namespace tw
