#pragma once

// The results reader fed as a file read a piece at a time feeds it: what it
// leaves is handed back with the next piece after it. Its outcome is put in
// the form of the whole-text reading, so the two compare directly.
#include "table/core/ResultsReader.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tw::test {

// Text handed over as a file read a piece at a time from any byte hands it:
// the source that ReadResultsText takes. failFrom: reading from this byte
// on fails, with the text "Input/output error".
inline ReadTextFrom PieceSource(std::string_view text, std::size_t piece,
                                std::size_t failFrom = std::string_view::npos) {
    return [text, piece, failFrom](std::size_t from, const TakeText& take, std::string& error) {
        std::string held;
        std::size_t next = std::min(from, text.size());
        for (;;) {
            if (next >= failFrom) {
                error = "Input/output error";
                return false;
            }
            const std::size_t n = std::min(piece, text.size() - next);
            held.append(text.substr(next, n));
            next += n;
            const bool last = next == text.size();
            const std::size_t taken = take(held, last);
            if (last || taken == kEnoughText)
                return true;
            held.erase(0, std::min(taken, held.size()));
        }
    };
}

// ReadResultsText over text in pieces, split at splitAt (0: not split), in
// the form of the whole-text reading. A read error shows as the problem.
inline ResultsReading ReadResultsSplit(std::string_view text, std::size_t splitAt, std::size_t piece,
                                       std::size_t failFrom = std::string_view::npos) {
    ResultsTextReading read = ReadResultsText(text.size(), splitAt, PieceSource(text, piece, failFrom));
    ResultsReading result;
    if (!read.readOk) {
        result.badLine = -1;
        result.problem = read.readError;
    } else if (read.failed) {
        result.badLine = LineAt(text, read.failedAt);
        result.problem = read.problem;
    } else {
        result.rows = std::move(read.rows);
    }
    return result;
}

inline ResultsReading ReadResultsInPieces(std::string_view text, std::size_t piece) {
    return ReadResultsSplit(text, 0, piece);
}

} // namespace tw::test
