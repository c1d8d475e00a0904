#pragma once

// The line rules that the list import and the page read-back share, read a
// byte at a time: the text ends at its first NUL; CR LF, a lone CR and a lone
// LF each end a line; a last line without a break counts, and a break at the
// very end adds no empty line.
#include <string>
#include <string_view>
#include <vector>

namespace tw::fuzz {

inline std::vector<std::string> ReferenceLines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\0'; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

} // namespace tw::fuzz
