// The marker scanner and the HTML cleaner against literal, naive versions of
// their rules, on the documented examples and on many generated inputs.
#include "tests/support/NaiveText.h"
#include "web/core/MarkerScanner.h"
#include "web/core/UUtils.h"

#include <gtest/gtest.h>
#include <random>

namespace tw {
namespace {

std::string Generate(std::mt19937& rng, const std::vector<std::string>& pieces, int maxPieces) {
    std::uniform_int_distribution<int> count(0, maxPieces);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::string s;
    for (int i = count(rng); i > 0; --i)
        s += pieces[pick(rng)];
    return s;
}

// --- Marker scanner ---

TEST(ExtractBetween, DocumentedExamples) {
    struct Case {
        std::string buffer, start, end, result, rest;
    } cases[] = {
        {"abc<b>12</b>xyz", "<B>", "</B>", "12", "</b>xyz"},
        {"</b>xyz", "<B>", "</B>", "", "</b>xyz"},
        {"x<b>12", "<b>", "</b>", "", "12"},
        {"<b></b>", "<b>", "</b>", "", "</b>"},
        {"a=1;b=<b>42</b>", "b=", "<b>", "", "<b>42</b>"},
        {"<b>42</b>", "<b>", "</b>", "42", "</b>"},
        {"x<SPAN>Val</span>", "<span>", "</SPAN>", "Val", "</span>"},
        {"<Span>v</Span>", "<span>", "</span>", "v", "</Span>"},
        {"a\xe9z", "\xc9", "z", "", "a\xe9z"},
        {"a\xe9z", "\xe9", "z", "", "z"},
        {"", "<b>", "</b>", "", ""},
        {"abc", "", "c", "", "abc"},
        {"abc<b>", "<b>", "</b>", "", ""},
        {"ab<b>x", "<b>", "", "", "x"},
    };
    for (const auto& c : cases) {
        ScanText scan(c.buffer);
        EXPECT_EQ(ExtractBetween(scan, c.start, c.end), c.result) << c.buffer;
        EXPECT_EQ(scan.Remaining(), c.rest) << c.buffer;
    }
}

TEST(ExtractBetween, RepeatedCallsWalkATable) {
    ScanText scan("<td>a</td><td>b</td><td>c</td>");
    std::vector<std::string> cells;
    for (std::string cell; !(cell = ExtractBetween(scan, "<td>", "</td>")).empty();)
        cells.push_back(cell);
    EXPECT_EQ(cells, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ExtractBetween, EqualsTheNaiveRulesOnGeneratedWalks) {
    std::mt19937 rng(1234);
    const std::vector<std::string> pieces = {"<b>", "</b>", "<B>", "</", "b", "B", ">", "<", "x", "1", "\xe9", "\xc9"};
    const std::vector<std::string> markers = {"<b>", "</b>", "<B>", "b", ">", "<", "", "x1", "\xe9", "</B>", "b>b"};
    std::uniform_int_distribution<std::size_t> pick(0, markers.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string reference = Generate(rng, pieces, 30);
        ScanText scan(reference);
        for (int cut = 0; cut < 6; ++cut) {
            const std::string& start = markers[pick(rng)];
            const std::string& end = markers[pick(rng)];
            const std::string expected = naive::ExtractBetween(reference, start, end);
            ASSERT_EQ(ExtractBetween(scan, start, end), expected) << "round " << round;
            ASSERT_EQ(scan.Remaining(), reference) << "round " << round;
        }
    }
}

// --- ReplaceAll and CleanHtml ---

TEST(ReplaceAll, SearchesAgainFromTheFront) {
    struct Case {
        std::string text, find, with, result;
    } cases[] = {
        {"&amp;amp;", "&amp;", "&", "&"},
        {"&amp;amp;amp;amp;", "&amp;", "&", "&"},
        {"aab", "ab", "a", "aa"},
        {"aabb", "ab", "", ""},
        {"bba", "ba", "ac", "acc"},
        {"aab", "ab", "bba", "bbbbaa"},
        {"bba", "ba", "aab", "aaaabb"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"xyz", "q", "r", "xyz"},
        {"AbAB", "ab", "", "AbAB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.find, c.with), c.result) << c.text << " / " << c.find;
}

TEST(ReplaceAll, RefusesAReplacementThatContainsTheFind) {
    EXPECT_THROW(ReplaceAll("a", "a", "ba"), std::invalid_argument);
}

TEST(ReplaceAll, EqualsTheNaiveRulesOnGeneratedInputs) {
    std::mt19937 rng(99);
    const std::vector<std::string> letters = {"a", "b", "c"};
    for (int round = 0; round < 20000; ++round) {
        const std::string find = Generate(rng, letters, 4);
        const std::string with = Generate(rng, letters, 4);
        if (find.empty() || with.find(find) != std::string::npos)
            continue;
        // A replacement as long as its find or longer can make the rules run
        // without end (find ab, replacement bbaa): those are in the table.
        if (with.size() >= find.size())
            continue;
        const std::string text = Generate(rng, letters, 24);
        ASSERT_EQ(ReplaceAll(text, find, with), naive::ReplaceAll(text, find, with))
            << "text " << text << " find " << find << " with " << with;
    }
}

TEST(CleanHtml, DocumentedExamples) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"  \t&nbsp; ", ""},
        {"<b>golf</b> clubs", "golf clubs"},
        {"<B>golf</b>", "golf"},
        {"a<br>b", "a b"},
        {"a<br />b", "ab"},
        {"a<BR>b", "a b"},
        {"a\r\nb", "a  b"},
        {"&amp;amp;", "&"},
        {"&amp;nbsp;x", "x"},
        {"&amp;#039;", "'"},
        {"Tel : 555", "555"},
        {"say \"golf\" now", "say golf now"},
        {"<td class=x>7</td>", "<td class=x>7"},
        {"a<</B>BR>b", "ab"},
        {"&lt;&gt;&quot;<Br><Td><STRONG>", "&lt;&gt;&quot;<Br><Td><STRONG>"},
        {"<p>x</p><P>y</P>", "x y"},
        {"\x01\x1f x \x7f", "x \x7f"},
        {"\xa0x\xa0", "\xa0x\xa0"},
        {"a<wbr>b<hr>c", "abc"},
        {"Fax : 1 <blockquote>q</INVALID>", "1 q"},
        {"<table><tr><th>h</th></tr></table>", "<th>h"},
        {"<i>x</i><u>y</u><em>z</em><h3>t</h3>", "xyzt"},
        {"<font>a</font></FONT>&#039;", "<font>a'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanHtml(c.in), c.out) << c.in;
}

TEST(CleanHtml, EqualsTheNaiveRulesOnGeneratedInputs) {
    std::mt19937 rng(7);
    const std::vector<std::string> pieces = {
        "&amp;",  "amp;", "&",   "nbsp;", "<",      ">",    "/",    "b",   "B",    "R",
        "br",     "BR",   " ",   "\t",    "\r",     "\n",   "\"",   "x",   "<br>", "<BR",
        "</",     "<td>", "TD>", "#039;", "Tel : ", "p",    "P",    "<p>", "7",    "<br />",
        "strong", "em",   "h3",  "H3",    "<u>",    "font", "FONT", "i>",  "\x01", "\xa0",
    };
    for (int round = 0; round < 5000; ++round) {
        const std::string text = Generate(rng, pieces, 40);
        ASSERT_EQ(CleanHtml(text), naive::CleanHtml(text)) << text;
    }
}

} // namespace
} // namespace tw
