#include "web/core/UUtils.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tw {

// The rule "replace the first occurrence, then search the whole new text
// again from its front" is run in one pass. The text built so far never holds
// an occurrence, so the first occurrence of the whole text is the first one
// to end while bytes are appended one at a time; its replacement is then fed
// in as if it stood in front of the rest of the input. A matcher state is
// kept per byte built, so that removing an occurrence restores the state in
// front of it without looking at the text again.
namespace {
// Whether some proper prefix of text is also its suffix ("abab", "aa"): only
// then can two occurrences of it overlap.
bool HasBorder(std::string_view text) {
    for (std::size_t k = 1; k < text.size(); ++k)
        if (text.substr(0, k) == text.substr(text.size() - k))
            return true;
    return false;
}
} // namespace

std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement) {
    if (find.empty() || text.find(find) == std::string_view::npos)
        return std::string(text);
    if (replacement.find(find) != std::string_view::npos)
        throw std::invalid_argument("ReplaceAll: the replacement contains the text it replaces");
    if (!HasBorder(find)) {
        // A text no two of whose occurrences can overlap: one pass from the
        // front gives what searching again after every replacement gives,
        // unless the replacements formed a new occurrence, which the result
        // then holds. Markup and entities are of this kind.
        std::string out;
        out.reserve(text.size());
        std::size_t from = 0;
        for (std::size_t at = text.find(find); at != std::string_view::npos; at = text.find(find, from)) {
            out.append(text.substr(from, at - from));
            out.append(replacement);
            from = at + find.size();
        }
        out.append(text.substr(from));
        if (out.find(find) == std::string::npos)
            return out;
    }

    const std::size_t m = find.size();
    // Failure function of find (Knuth-Morris-Pratt).
    std::vector<std::uint32_t> fail(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && find[i] != find[k])
            k = fail[k - 1];
        if (find[i] == find[k])
            ++k;
        fail[i] = static_cast<std::uint32_t>(k);
    }

    std::string out;
    out.reserve(text.size());
    // states[i]: matched length after out's first i bytes.
    std::vector<std::uint32_t> states;
    states.reserve(text.size() + 1);
    states.push_back(0);

    // Sources still to be appended: the input, and replacements waiting in
    // front of what is left of it.
    std::vector<std::pair<std::string_view, std::size_t>> sources;
    sources.emplace_back(text, 0);
    while (!sources.empty()) {
        auto& [source, pos] = sources.back();
        if (pos == source.size()) {
            sources.pop_back();
            continue;
        }
        const char c = source[pos++];
        std::size_t k = states.back();
        while (k > 0 && find[k] != c)
            k = fail[k - 1];
        if (find[k] == c)
            ++k;
        out.push_back(c);
        states.push_back(static_cast<std::uint32_t>(k));
        if (k == m) {
            out.resize(out.size() - m);
            states.resize(states.size() - m);
            if (!replacement.empty())
                sources.emplace_back(replacement, 0);
        }
    }
    return out;
}

namespace {
// In this order: "&amp;" first so that an escaped entity is decoded too, and
// "<BR>" twice (the second only removes one formed by an earlier removal).
constexpr CleanHtmlReplacement kCleanHtmlRows[] = {
    {"&amp;", "&"},       {"&nbsp;", " "},  {"\t", " "},       {"<wbr>", ""},   {"&#039;", "'"}, {"Tel : ", ""},
    {"Fax : ", ""},       {"<strong>", ""}, {"</strong>", ""}, {"<em>", ""},    {"<hr>", ""},    {"<h3>", ""},
    {"</h3>", ""},        {"<H3>", ""},     {"</H3>", ""},     {"</em>", ""},   {"<u>", ""},     {"</u>", ""},
    {"</INVALID>", ""},   {"<br>", " "},    {"<BR>", " "},     {"<tr>", ""},    {"</tr>", ""},   {"<td>", ""},
    {"</td>", ""},        {"<table>", ""},  {"</table>", ""},  {"</font>", ""}, {"<b>", ""},     {"<i>", ""},
    {"<blockquote>", ""}, {"</p>", ""},     {"<p>", " "},      {"<P>", " "},    {"</P>", ""},    {"</b>", ""},
    {"</i>", ""},         {"</th>", ""},    {"<br />", ""},    {"</FONT>", ""}, {"</TD>", ""},   {"<TD>", ""},
    {"<B>", ""},          {"</B>", ""},     {"<TR>", ""},      {"<BR>", ""},    {"</TR>", ""},   {"\"", ""},
    {"\n", " "},          {"\r", " "},
};
static_assert(std::size(kCleanHtmlRows) == 50);

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// A bit for every byte that begins some row's find; other bytes have none.
constexpr std::array<std::uint32_t, 256> kFirstByteBits = [] {
    std::array<std::uint32_t, 256> bits{};
    int next = 0;
    for (const auto& row : kCleanHtmlRows) {
        auto& bit = bits[static_cast<unsigned char>(row.find[0])];
        if (bit == 0)
            bit = std::uint32_t{1} << next++;
    }
    return bits;
}();

// Each row's first-byte bit, beside the rows, so that the loop over them
// skips a row with one test.
constexpr std::array<std::uint32_t, std::size(kCleanHtmlRows)> kRowFirstBits = [] {
    std::array<std::uint32_t, std::size(kCleanHtmlRows)> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = kFirstByteBits[static_cast<unsigned char>(kCleanHtmlRows[i].find[0])];
    return bits;
}();

// Which bytes that begin a find a text holds, which bytes follow a "<" or a
// "&" in it, and which follow a "</": a row whose first bytes are not there
// cannot match, so most of the 50 searches are skipped without looking at
// the text again. (Half the rows are closing tags: the byte after "</"
// tells them apart.)
class BytesPresent {
public:
    explicit BytesPresent(std::string_view s) {
        std::uint32_t firsts = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            firsts |= kFirstByteBits[c];
            if ((c == '<' || c == '&') && i + 1 < s.size()) {
                const auto next = static_cast<unsigned char>(s[i + 1]);
                Set(c == '<' ? afterLess_ : afterAmp_, next);
                if (next == '/' && i + 2 < s.size())
                    Set(afterLessSlash_, static_cast<unsigned char>(s[i + 2]));
            }
        }
        firsts_ = firsts;
    }
    // False when no find can match at all, as in plain words and numbers.
    bool AnyFirstByte() const { return firsts_ != 0; }
    bool HasAny(std::uint32_t firstByteBits) const { return (firsts_ & firstByteBits) != 0; }
    bool MayHold(std::string_view find) const {
        const auto c = static_cast<unsigned char>(find[0]);
        if (!(firsts_ & kFirstByteBits[c]))
            return false;
        if (find.size() < 2 || (c != '<' && c != '&'))
            return true;
        const auto next = static_cast<unsigned char>(find[1]);
        if (!Has(c == '<' ? afterLess_ : afterAmp_, next))
            return false;
        return c != '<' || next != '/' || find.size() < 3 || Has(afterLessSlash_, static_cast<unsigned char>(find[2]));
    }

private:
    using Set256 = std::uint64_t[4];
    static void Set(Set256& set, unsigned char c) { set[c >> 6] |= std::uint64_t{1} << (c & 63); }
    static bool Has(const Set256& set, unsigned char c) { return (set[c >> 6] >> (c & 63)) & 1; }
    std::uint32_t firsts_ = 0;
    Set256 afterLess_{};
    Set256 afterAmp_{};
    Set256 afterLessSlash_{};
};
} // namespace

std::span<const CleanHtmlReplacement> CleanHtmlReplacements() {
    return kCleanHtmlRows;
}

std::string CleanHtml(std::string_view text) {
    std::string s(text);
    BytesPresent present(s);
    for (std::size_t i = 0; i < std::size(kCleanHtmlRows) && present.AnyFirstByte(); ++i) {
        if (!present.HasAny(kRowFirstBits[i]))
            continue;
        const auto& row = kCleanHtmlRows[i];
        if (!present.MayHold(row.find) || s.find(row.find) == std::string::npos)
            continue;
        s = ReplaceAll(s, row.find, row.with);
        present = BytesPresent(s);
    }
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

} // namespace tw
