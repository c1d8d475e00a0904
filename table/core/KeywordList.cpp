#include "table/core/KeywordList.h"

#include "table/core/Bytes.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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

namespace {
// Row numbers counted up as text, which costs less than formatting each.
// The digits stand at the end of the buffer.
class NumberText {
public:
    explicit NumberText(long long first) { Set(first); }
    std::string_view Text() const {
        return std::string_view(first_, static_cast<std::size_t>(buffer_ + kEnd - first_));
    }
    void Next() {
        if (number_ <= 0 || number_ == std::numeric_limits<long long>::max()) {
            // Rare enough to format afresh (the largest number stays put).
            Set(number_ == std::numeric_limits<long long>::max() ? number_ : number_ + 1);
            return;
        }
        ++number_;
        char* d = buffer_ + kEnd - 1;
        while (d >= first_ && *d == '9')
            *d-- = '0';
        if (d < first_) {
            // All nines: one digit more.
            *d = '1';
            first_ = d;
        } else {
            ++*d;
        }
    }

private:
    static constexpr std::size_t kEnd = 24;

    void Set(long long number) {
        number_ = number;
        char text[24];
        const auto size = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, number).ptr - text);
        first_ = buffer_ + kEnd - size;
        std::memcpy(first_, text, size);
    }

    long long number_ = 0;
    char buffer_[kEnd] = {};
    char* first_ = buffer_ + kEnd;
};
} // namespace

KeywordRows ImportListRows(std::string_view bytes, long long firstNumber) {
    KeywordRows rows;
    // Each row holds its line, its number and a header: its identity, a
    // byte, and two lengths, one byte each unless the line is long. Sized
    // once, so that the arena is not copied as it grows (files with lone CR
    // breaks have more lines than LFs; for them it grows).
    const std::size_t lines = CountByte(bytes.data(), bytes.data() + bytes.size(), '\n') + 1;
    NumberText number(firstNumber);
    const long long last = std::numeric_limits<long long>::max() - static_cast<long long>(lines) > firstNumber
                               ? firstNumber + static_cast<long long>(lines)
                               : std::numeric_limits<long long>::max();
    const std::size_t digits = std::max(std::to_string(firstNumber).size(), std::to_string(last).size());
    rows.Reserve(lines, bytes.size() + lines * (VarintBytes(lines) + 3 + digits) + bytes.size() / 64 + 128);
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        // A NUL ends the text; it is looked for along with the breaks.
        const char* q = FindAnyOf<'\n', '\r', '\0'>(p, end);
        if (q < end && *q == '\0') {
            if (q == p)
                break;
            end = q;
        }
        rows.AddImported(number.Text(), std::string_view(p, static_cast<std::size_t>(q - p)),
                         static_cast<std::size_t>(end - p));
        number.Next();
        if (q < end)
            q += *q == '\r' && q + 1 < end && q[1] == '\n' ? 2 : 1;
        p = q;
    }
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
