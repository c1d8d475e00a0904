/*
 * Checks that KeywordLines splits bytes into lines at CR, LF or CRLF and stops at the first NUL,
 * and that ImportListRows, which reads the bytes directly, finds exactly the same lines. It also
 * checks that imported rows are numbered as text upward from a given first number, with every
 * other cell left empty.
 */
#include "table/core/KeywordList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// Copies each line out as a string so the results can be compared with expected vectors.
std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> out;
    for (auto line : KeywordLines(bytes))
        out.emplace_back(line);
    return out;
}

using V = std::vector<std::string>;

TEST(KeywordLines, SplitsAtEveryKindOfBreak) {
    const struct {
        std::string bytes;
        V lines;
    } cases[] = {
        {"", {}},
        {"golf", {"golf"}},
        {"golf\r\n", {"golf"}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"a\r\n\r\n", {"a", ""}},
        {" golf, soccer \t\r\nx", {" golf, soccer \t", "x"}},
        {std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}},
        {std::string("\0a", 2), {}},
        {std::string("a\n\0b", 4), {"a"}},
        {std::string(40, 'x') + std::string("\0tail\n", 6), {std::string(40, 'x')}},
        {"\xE9t\xE9\r\n\xFF", {"\xE9t\xE9", "\xFF"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
        // The rows an import makes straight from the bytes hold the same lines.
        const KeywordRows rows = ImportListRows(c.bytes, 1);
        V keywords;
        for (std::size_t i = 0; i < rows.size(); ++i)
            keywords.emplace_back(rows[i].Cell(1));
        EXPECT_EQ(keywords, c.lines) << testing::PrintToString(c.bytes);
    }
}

TEST(ImportRows, NumbersFromTheFirstNumber) {
    const std::string bytes = "a\r\nb";
    const auto rows = ImportRows(KeywordLines(bytes), 4);
    ASSERT_EQ(rows.size(), 2u);
    // Numbering starts at the given 4, and every cell after the keyword stays empty.
    EXPECT_EQ(rows[0].Cell(0), "4");
    EXPECT_EQ(rows[0].Cell(1), "a");
    EXPECT_EQ(rows[1].Cell(0), "5");
    EXPECT_EQ(rows[1].Cell(1), "b");
    for (int c = 2; c < KeywordRow::kColumns; ++c)
        EXPECT_EQ(rows[1].Cell(c), "");
}

// The import scans sixteen bytes a step: a break at every place within and
// across those words, of every kind, must end the line exactly there.
TEST(ImportListRows, FindsBreaksAtEveryOffset) {
    for (const std::string brk : {"\r", "\n", "\r\n"}) {
        // The runs of a and of 0x8d bytes always add up to 19, so as first goes from 0 to 19 the
        // breaks land at every offset, e.g. first = 15 puts the first break on the last byte of a
        // 16-byte step and splits a CRLF across two steps.
        for (std::size_t first = 0; first < 20; ++first) {
            const std::string a(first, 'a');
            const std::string b(19 - first, '\x8d'); // a byte one bit away from CR
            const std::string bytes = a + brk + b + brk + brk + "z";
            EXPECT_EQ(Lines(bytes), V({a, b, "", "z"})) << testing::PrintToString(bytes);
            const KeywordRows rows = ImportListRows(bytes, 1);
            V keywords;
            for (std::size_t i = 0; i < rows.size(); ++i)
                keywords.emplace_back(rows[i].Cell(1));
            EXPECT_EQ(keywords, Lines(bytes)) << testing::PrintToString(bytes);
        }
    }
}

// Row numbers are counted up as text, across added digits and from zero or
// below.
TEST(ImportListRows, NumbersCountUpFromAnyFirstNumber) {
    struct Case {
        long long first;
        V numbers;
    } const cases[] = {
        {1, {"1", "2", "3", "4"}},        {8, {"8", "9", "10", "11"}},
        {98, {"98", "99", "100", "101"}}, {999999, {"999999", "1000000", "1000001", "1000002"}},
        {-2, {"-2", "-1", "0", "1"}},     {1099, {"1099", "1100", "1101", "1102"}},
    };
    for (const auto& c : cases) {
        const KeywordRows rows = ImportListRows("a\nb\nc\nd", c.first);
        ASSERT_EQ(rows.size(), 4u);
        V numbers;
        for (std::size_t i = 0; i < rows.size(); ++i)
            numbers.emplace_back(rows[i].Cell(0));
        EXPECT_EQ(numbers, c.numbers) << c.first;
    }
}

} // namespace
} // namespace tw
