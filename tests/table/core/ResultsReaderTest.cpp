/*
 * Tests ReadResults, which parses CSV text of six-column rows into a ResultsReading: the rows,
 * plus badLine and problem when a line fails, with Ok() telling which. It checks that text from
 * CsvText round-trips, which variant forms are accepted, and how errors are reported. It also
 * checks that long mixed texts match naive::ReadResults, a byte-by-byte reader, and that reading
 * in pieces through test::ReadResultsInPieces gives the same outcome as reading the whole text.
 */
#include "table/core/ResultsReader.h"
#include "table/core/CsvExport.h"
#include "tests/support/NaiveResults.h"
#include "tests/support/PieceReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// Turns read rows into plain vectors of strings so gtest can compare and print them.
Rows CellsOf(const KeywordRows& rows) {
    Rows out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const KeywordRow r = rows[i];
        Row cells;
        for (int c = 0; c < KeywordRow::kColumns; ++c)
            cells.emplace_back(r.Cell(c));
        out.push_back(cells);
    }
    return out;
}

// Cells with quotes, commas, CR/LF and bytes above 127 must come back exactly. Column 0 is also
// text ("edited"). Check marks are not part of the text, so every row reads back unmarked.
TEST(ReadResults, GivesBackEveryCellOfASavedTable) {
    KeywordTable table;
    table.AddKeywordRow(7, "say \"hi\", \"", "1,234");
    table.AddKeywordRow(3, "two\r\nlines\n", "");
    table.AddKeywordRow(3, "", "");
    table.SetCell(1, 3, "\"\"");
    table.SetCell(1, 4, "a\rb");
    table.SetCell(1, 5, "\xE9t\xE9");
    table.SetCell(2, 0, "edited");
    table.SetCell(2, 2, " , ");
    table.SetRowChecked(0, true);

    const ResultsReading read = ReadResults(CsvText(table));
    ASSERT_TRUE(read.Ok()) << read.badLine << " " << read.problem;
    ASSERT_EQ(read.rows.size(), 3u);
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColumnCount(); ++c)
            EXPECT_EQ(read.rows[r].Cell(c), table.GetCell(r, c)) << r << "," << c;
        EXPECT_FALSE(read.rows[r].Checked());
    }
}

// The heading is recognised in any letter case and skipped only as the first record; the same
// heading later is kept as data. A leading byte order mark, empty lines and a missing final line
// break are all accepted. CR, LF and CRLF each end a line, and spaces and tabs around unquoted
// text are kept.
TEST(ReadResults, ReadsTheFormsOtherProgramsWrite) {
    const struct {
        const char* what;
        std::string bytes;
        Rows rows;
    } cases[] = {
        {"empty", "", {}},
        {"header alone", "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\"\r\n", {}},
        {"header without quotes, LF",
         "No,Keywords,Searches,Google,Yahoo,Msn\n1,golf,,,,\n",
         {{"1", "golf", "", "", "", ""}}},
        {"header in other letter case", "no,KEYWORDS,searches,google,yahoo,msn\n1,a,,,,", {{"1", "a", "", "", "", ""}}},
        {"no header, no final break", "1,golf,\"1,200\",5,6,7", {{"1", "golf", "1,200", "5", "6", "7"}}},
        {"a heading only as the first line",
         "1,a,,,,\r\nNo,Keywords,Searches,Google,Yahoo,Msn\r\n",
         {{"1", "a", "", "", "", ""}, {"No", "Keywords", "Searches", "Google", "Yahoo", "Msn"}}},
        {"mixed quoting", "\"1\",golf,\"\",,\"x\",\n", {{"1", "golf", "", "", "x", ""}}},
        {"line break and comma inside quotes",
         "1,\"a,\r\nb\",,,,\n2,\"c\nd\",,,,\n",
         {{"1", "a,\r\nb", "", "", "", ""}, {"2", "c\nd", "", "", "", ""}}},
        {"doubled quotes", "1,\"say \"\"hi\"\"\",\"\"\"\",,,\n", {{"1", "say \"hi\"", "\"", "", "", ""}}},
        {"byte order mark",
         "\xEF\xBB\xBFNo,Keywords,Searches,Google,Yahoo,Msn\n1,a,,,,\n",
         {{"1", "a", "", "", "", ""}}},
        {"empty lines between",
         "\r\n1,a,,,,\r\n\r\n\n2,b,,,,\r\n\r\n",
         {{"1", "a", "", "", "", ""}, {"2", "b", "", "", "", ""}}},
        {"lone CR ends a line", "1,a,,,,\r2,b,,,,", {{"1", "a", "", "", "", ""}, {"2", "b", "", "", "", ""}}},
        {"spaces and tabs kept", " 1 ,\t golf ,,,,", {{" 1 ", "\t golf ", "", "", "", ""}}},
    };
    for (const auto& c : cases) {
        const ResultsReading read = ReadResults(c.bytes);
        EXPECT_TRUE(read.Ok()) << c.what << ": line " << read.badLine << " " << read.problem;
        EXPECT_EQ(CellsOf(read.rows), c.rows) << c.what;
    }
}

TEST(ReadResults, NamesTheLineThatDoesNotParseAndGivesNoRows) {
    const struct {
        const char* what;
        std::string bytes;
        long long line;
        std::string problem;
    } cases[] = {
        {"five fields", "1,a,,,,\r\n2,b,,,\r\n", 2, "has 5 fields, not 6"},
        {"seven fields", "No,Keywords,Searches,Google,Yahoo,Msn\n1,a,,,,,\n", 2, "has 7 fields, not 6"},
        {"one field", "1,a,,,,\nkeyword\n", 2, "has 1 field, not 6"},
        {"quote never closed", "1,a,,,,\n2,\"b,,,,\n3,c,,,,\n", 2, "has a double quote that is never closed"},
        {"text after closing quote", "1,\"a\"b,,,,\n", 1, "has text after the closing double quote of a field"},
        {"quote inside an unquoted field", "1,a,,,,\n2,say \"hi\",,,,\n", 2,
         "has a double quote inside a field that does not start with one"},
        {"quotes not doubled, as some writers leave them", "\"1\",\"say \"hi\"\",\"\",\"\",\"\",\"\"\r\n", 1,
         "has text after the closing double quote of a field"},
        {"counted after a line break inside quotes", "1,\"a\r\nb\nc\rd\",,,,\n2,b\n", 5, "has 2 fields, not 6"},
        {"counted after empty lines", "\n\r\n\r1,a,,,\n", 4, "has 5 fields, not 6"},
    };
    for (const auto& c : cases) {
        const ResultsReading read = ReadResults(c.bytes);
        EXPECT_FALSE(read.Ok()) << c.what;
        EXPECT_EQ(read.badLine, c.line) << c.what;
        EXPECT_EQ(read.problem, c.problem) << c.what;
        EXPECT_TRUE(read.rows.empty()) << c.what;
    }
}

// Long texts: rows as "Save Results" writes them, which the reader takes on
// its quick path, with every other form mixed in between, in runs long
// enough that the quick path starts and stops anywhere.
std::string MixedText(int rows) {
    // Every other accepted form: unquoted rows, doubled quotes, breaks inside quotes, a lone CR,
    // LF only, empty lines and mixed quoting.
    const char* const odd[] = {
        "7,plain,,,,\n",
        "\"8\",\"say \"\"hi\"\"\",\"\",\"\",\"\",\"\"\r\n",
        "\"9\",\"a\r\nb\",\"\",\"\",\"\",\"\"\r\n",
        "\"10\",\"lone CR\",\"\",\"\",\"\",\"\"\r",
        "\"11\",\"LF only\",\"1\",\"2\",\"3\",\"4\"\n",
        "\r\n\r\n",
        "\"12\",unquoted,\"x\",,\"\",\"y\"\r\n",
        "\"13\",\"\",\"\",\"\",\"\",\"\"\r\n",
    };
    std::string text = "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\"\r\n";
    for (int r = 0; r < rows; ++r) {
        // Before each row with r % 7 == 3 comes one odd record, cycling through the list. Over 300
        // rows that gives 43 inserts.
        if (r % 7 == 3)
            text += odd[static_cast<std::size_t>(r / 7) % std::size(odd)];
        // Keyword lengths of r * 13 % 90 bytes vary the row sizes, so long and short records mix.
        const std::string keyword = std::string(static_cast<std::size_t>(r * 13 % 90), 'k') + std::to_string(r);
        text += "\"" + std::to_string(r) + "\",\"" + keyword + "\",\"1,234\",\"" +
                std::string(static_cast<std::size_t>(r % 5), '9') + "\",\"\",\"5\"\r\n";
    }
    return text;
}

// The cells or the stop, for comparing two readings.
std::string Outcome(const ResultsReading& read) {
    std::string out = std::to_string(read.badLine) + " " + read.problem + "\n";
    for (const auto& row : CellsOf(read.rows)) {
        for (const auto& cell : row)
            out += "[" + cell + "]";
        out += "\n";
    }
    return out;
}

// Uses the same layout as the overload above, so the two readers' outcomes compare as equal
// strings.
std::string Outcome(const naive::Results& read) {
    std::string out = std::to_string(read.badLine) + " " + read.problem + "\n";
    for (const auto& row : read.rows) {
        for (const auto& cell : row)
            out += "[" + cell + "]";
        out += "\n";
    }
    return out;
}

TEST(ReadResults, LongTextsReadAsTheByteByByteReadingDoes) {
    const std::string good = MixedText(300);
    std::string late = good;
    // Puts text after a closing quote 40 bytes before the end, deep inside the long text.
    late.insert(late.size() - 40, "\"x\"y");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"every form mixed", good},
        {"no line break at the end", good.substr(0, good.size() - 2)},
        {"a broken line far in", late},
        {"a record with seven fields after quick ones", good + "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"\r\n" + good},
        {"a quote never closed at the end", good + "\"1\",\"open"},
    };
    for (const auto& c : cases) {
        const ResultsReading read = ReadResults(c.text);
        EXPECT_EQ(Outcome(read), Outcome(naive::ReadResults(c.text))) << c.what;
    }
    const ResultsReading read = ReadResults(good);
    ASSERT_TRUE(read.Ok());
    // The 300 rows written, and 43 others of which five are only empty lines.
    EXPECT_EQ(read.rows.size(), 338u);
}

// Piece sizes of 1, 2, 3 and 5 split every construct. 63, 64 and 65 sit around 64, 200 is in
// between, and 4096 may hold a text whole. Each must give exactly the outcome of reading the whole
// text, errors and line numbers included.
TEST(ReadResults, PiecesOfAnySizeReadAsTheWholeText) {
    const std::string good = MixedText(120);
    std::string broken = good;
    // Inserts a two-field record halfway through, so the reading stops with a field-count error
    // far into the text.
    broken.insert(broken.size() / 2, "\"a\",\"b\"\r\n");
    std::string brokenEarly = good;
    brokenEarly.insert(good.size() / 5, "\"a\"b");
    const std::string texts[] = {
        good,
        broken,
        brokenEarly,
        "\xEF\xBB\xBF" + good,
        good.substr(0, good.size() - 1),
        "1,\"\"\"\"\"\",,,,\r\n",
        // A heading after empty lines only: it is skipped only as the first record.
        "\n\n\n\n\n\n\n\nNo,Keywords,Searches,Google,Yahoo,Msn\n1,a,,,,\n",
        "\n\n\n\n\n\n\n\n1,a,,,,\nNo,Keywords,Searches,Google,Yahoo,Msn\n",
        // Fields with many line breaks, wherever a piece ends in them.
        "1,\"\n\n\n\n\n\n\n\n\n\n\",,,,\n2,\"x\",,,,\n3,\"\n\n\",,,,",
        "1,a,,,,\r2,b,,,,\r3,c,,,,\r",
        "1,\"\"\"\"\"\",,,,\r\n\r\n2,,,,,\n,,,,,",
    };
    for (const auto& text : texts) {
        const std::string whole = Outcome(ReadResults(text));
        for (const std::size_t piece : {1, 2, 3, 5, 63, 64, 65, 200, 4096})
            EXPECT_EQ(Outcome(test::ReadResultsInPieces(text, piece)), whole) << "pieces of " << piece;
    }
}

} // namespace
} // namespace tw
