#pragma once

// Naive references for the marker scanner and the HTML cleaner: their rules
// step by step, copying as they go. The unit tests and the fuzz targets
// compare the real, linear-time versions with these.
#include "web/core/UUtils.h"

#include <cstddef>
#include <string>

namespace tw::naive {

inline std::string ReplaceAll(std::string text, const std::string& find, const std::string& replacement) {
    if (find.empty())
        return text;
    for (;;) {
        const std::size_t at = text.find(find);
        if (at == std::string::npos)
            return text;
        text = text.substr(0, at) + replacement + text.substr(at + find.size());
    }
}

inline std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return s;
}

// Position (1-based) of the first match, 0 when none.
inline std::size_t Pos(const std::string& marker, const std::string& text) {
    if (marker.empty() || text.empty())
        return 0;
    const std::size_t at = Upper(text).find(Upper(marker));
    return at == std::string::npos ? 0 : at + 1;
}

inline std::string ExtractBetween(std::string& scan, const std::string& start, const std::string& end) {
    const std::size_t p = Pos(start, scan);
    if (p == 0)
        return {};
    scan = scan.substr(p - 1 + start.size());
    const std::size_t q = Pos(end, scan);
    if (q == 0)
        return {};
    const std::string result = scan.substr(0, q - 1);
    scan = scan.substr(q - 1);
    return result;
}

// Over the program's own table, so that the two cannot drift apart; the
// documented examples of the unit tests pin what the table's rows mean.
inline std::string CleanHtml(std::string s) {
    for (const auto& row : CleanHtmlReplacements())
        s = ReplaceAll(s, std::string(row.find), std::string(row.with));
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32)
        s.erase(0, 1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32)
        s.pop_back();
    return s;
}

} // namespace tw::naive
