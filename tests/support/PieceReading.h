#pragma once

// The results reader fed as a file read a piece at a time feeds it: what it
// leaves is handed back with the next piece after it. Its outcome is put in
// the form of the whole-text reading, so the two compare directly.
#include "table/core/ResultsReader.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace tw::test {

inline ResultsReading ReadResultsInPieces(std::string_view text, std::size_t piece) {
    ResultsPieceReader reader(text.size());
    std::string held;
    std::size_t next = 0;
    for (;;) {
        const std::size_t n = std::min(piece, text.size() - next);
        held.append(text.substr(next, n));
        next += n;
        const bool last = next == text.size();
        const std::size_t taken = reader.Feed(held, last);
        held.erase(0, taken);
        if (last || reader.Failed())
            break;
    }
    ResultsReading result;
    if (reader.Failed()) {
        result.badLine = LineAt(text, reader.FailedAt());
        result.problem = reader.Problem();
    } else {
        result.rows = reader.TakeRows();
        result.extras = reader.TakeExtras();
        result.columns = reader.Columns();
    }
    return result;
}

} // namespace tw::test
