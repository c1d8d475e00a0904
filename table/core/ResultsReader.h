#pragma once

#include "table/core/KeywordTable.h"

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

} // namespace tw
