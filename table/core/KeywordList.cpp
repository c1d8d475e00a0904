#include "table/core/KeywordList.h"

#include <algorithm>
#include <cstring>

namespace tw {

namespace {
// Calls line(view) for every line of bytes. The next CR and the next LF are
// each found with memchr, so a file is scanned about twice, at memchr's pace.
template <typename Line> void ForEachLine(std::string_view bytes, Line&& line) {
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* q = std::min(cr, lf);
        line(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q < end) {
            // CR LF counts as one break.
            const bool crlf = *q == '\r' && q + 1 < end && q[1] == '\n';
            q += crlf ? 2 : 1;
        }
        p = q;
    }
}
} // namespace

std::vector<std::string_view> KeywordLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    ForEachLine(bytes, [&lines](std::string_view line) { lines.push_back(line); });
    return lines;
}

KeywordRows ImportListRows(std::string_view bytes, long long firstNumber) {
    KeywordRows rows;
    // Each row holds its line, its number and a short header: about the
    // file's bytes again, plus a little per line.
    rows.Reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1,
                 bytes.size() + bytes.size() / 2 + 64);
    long long number = firstNumber;
    ForEachLine(bytes, [&](std::string_view line) { rows.Add(number++, line, {}); });
    return rows;
}

std::vector<KeywordRow> ImportRows(const std::vector<std::string_view>& lines, long long firstNumber) {
    std::vector<KeywordRow> rows;
    rows.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        rows.push_back(KeywordTable::MakeRow(firstNumber + static_cast<long long>(i), lines[i], {}));
    return rows;
}

} // namespace tw
