#pragma once

// How the journal's child program and its parent test write a row or a text
// on one line: bytes outside printable ASCII, and the backslash, as \xHH.

#include "table/core/KeywordTable.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace tw::test {

inline std::string EscapeLine(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7f || c == '\\' || c == '|') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            line += hex;
        } else {
            line += c;
        }
    }
    return line;
}

// "[x]" or "[ ]", then the six cells, each after a "|".
inline std::string EscapeLine(const KeywordRow& row) {
    std::string line = row.Checked() ? "[x]" : "[ ]";
    for (int c = 0; c < KeywordRow::kColumns; ++c)
        line += "|" + EscapeLine(row.Cell(c));
    return line;
}

} // namespace tw::test
