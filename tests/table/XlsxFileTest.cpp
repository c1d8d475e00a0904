/*
 * Tests for saving a table as an xlsx workbook. Each test builds a KeywordTable or a SheetSource,
 * calls SaveXlsxFile on a path in a temporary folder, and checks both the returned SheetOutcome
 * and the bytes left on disk. The bytes are opened by a small zip reader built on zlib's raw
 * inflate. SheetXml then picks out the first worksheet's XML, so cells can be found as literal
 * substrings. Other cases cover a decimal-comma locale, text a cell cannot hold, too many rows, an
 * unwritable folder and the extension helper.
 */
#include "table/XlsxFile.h"

#include "tests/support/FileFixture.h"
#include "tests/support/ScopedEnv.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <cstring>
#include <map>

namespace tw {
namespace {

// The entries of a zip file by name, inflated: enough of a reader to look
// inside the sheets the program writes.
std::map<std::string, std::string> Unzip(const std::string& zip) {
    std::map<std::string, std::string> entries;
    // Reads a little-endian 16-bit field; the loop keeps at + 30 within the string, so offsets up
    // to at + 29 stay in range.
    auto u16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(zip[at]) | static_cast<unsigned char>(zip[at + 1])
                                                                               << 8);
    };
    // Walks local file headers from the first signature onward rather than reading the central
    // directory.
    std::size_t at = zip.find("PK\x03\x04");
    // A header needs 30 fixed bytes, so a signature nearer the end stops the walk.
    while (at != std::string::npos && at + 30 <= zip.size()) {
        // The fixed header holds the method at offset 8 and the name and extra-field lengths at 26
        // and 28.
        const unsigned method = u16(at + 8);
        const std::size_t nameLength = u16(at + 26);
        const std::size_t extraLength = u16(at + 28);
        const std::string name = zip.substr(at + 30, nameLength);
        std::size_t data = at + 30 + nameLength + extraLength;
        std::string out;
        // Method 8 is deflate; any other method leaves the entry's text empty, and the next search
        // starts right after its header and name.
        if (method == 8) {
            z_stream stream{};
            // A negative window size makes zlib read raw deflate with no zlib header, as zip
            // entries store it.
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            // All remaining bytes are offered; inflate stops at the end of this entry's stream,
            // and total_in then tells how many it used.
            stream.avail_in = static_cast<uInt>(zip.size() - data);
            char buffer[65536];
            int result = Z_OK;
            // Z_STREAM_END or any error ends the loop, and each pass appends the filled part of
            // the 64 KiB buffer.
            while (result == Z_OK) {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                result = inflate(&stream, Z_NO_FLUSH);
                out.append(buffer, sizeof buffer - stream.avail_out);
            }
            // Skipping the consumed bytes keeps the next search from taking signature bytes inside
            // this entry's compressed data for a header.
            data += stream.total_in;
            inflateEnd(&stream);
        }
        // A repeated name keeps the later entry's contents.
        entries[name] = out;
        at = zip.find("PK\x03\x04", data);
    }
    return entries;
}

std::string SheetXml(const std::string& path) {
    const auto entries = Unzip(test::TempFolder::Read(path));
    const auto sheet = entries.find("xl/worksheets/sheet1.xml");
    // An empty string stands for a workbook with no sheet1.xml; callers assert against it.
    return sheet == entries.end() ? std::string() : sheet->second;
}

class XlsxFileTest : public ::testing::Test {
protected:
    test::TempFolder folder_;
};

// Row 1 holds the headings, so table row 0 lands in sheet row 2: cell (0, 3) becomes D2 and cell
// (1, 4) becomes E3.
TEST_F(XlsxFileTest, FiguresAreNumericCellsAndTheHeadingsBold) {
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "1,300");
    table.AddKeywordRow(2, "2024 <clubs> & \"balls\"", "");
    table.SetCell(0, 3, "1,340,000,000");
    table.SetCell(1, 4, "0.25");
    // The path already holds a file, so the save must replace it; the Entries check at the end
    // shows no temporary file is left beside it.
    const std::string path = folder_.Write("golf.xlsx", "an older file");
    const SheetOutcome saved = SaveXlsxFile(TableSheet(table), path);
    ASSERT_TRUE(saved.ok) << saved.error;
    const std::string xml = SheetXml(path);
    ASSERT_FALSE(xml.empty());
    // Numbers stand as values with no text type; the keyword stays a text.
    EXPECT_NE(xml.find(R"(<c r="A2"><v>1</v></c>)"), std::string::npos) << xml;
    // "1,300" loses its thousands commas and is stored as the number 1300.
    EXPECT_NE(xml.find(R"(<c r="C2"><v>1300</v></c>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="D2"><v>1340000000</v></c>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="E3"><v>0.25</v></c>)"), std::string::npos) << xml;
    // Markup characters in the keyword become entities, while the double quotes stay as they are.
    EXPECT_NE(xml.find("2024 &lt;clubs&gt; &amp; \"balls\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find(R"(<c r="C3")"), std::string::npos) << "an empty cell is left out";
    // The heading row uses the one bold format the workbook defines.
    EXPECT_NE(xml.find(R"(<c r="A1" s="1" t="inlineStr"><is><t>No</t></is></c>)"), std::string::npos) << xml;
    const auto entries = Unzip(test::TempFolder::Read(path));
    ASSERT_TRUE(entries.count("xl/styles.xml"));
    // The styles part must define a bold font for the heading style to refer to.
    EXPECT_NE(entries.at("xl/styles.xml").find("<b/>"), std::string::npos);
    EXPECT_EQ(folder_.Entries(), QStringList{"golf.xlsx"});
}

TEST_F(XlsxFileTest, NumbersKeepTheirPointUnderALocaleWithADecimalComma) {
    const char* comma = nullptr;
    // setlocale returns null for a locale that is not installed, so comma stays null until one is
    // accepted.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if ((comma = std::setlocale(LC_NUMERIC, name)))
            break;
#ifndef _WIN32
    // Most build machines install no such locale; glibc's localedef makes
    // one from the locale sources where they are.
    test::ScopedEnv locpath("LOCPATH", folder_.Path("locales"));
    // LOCPATH points the C library at this folder, where localedef writes the compiled locale; the
    // folder must exist first.
    QDir().mkpath(QString::fromStdString(folder_.Path("locales")));
    // localedef runs only when no installed locale was found, and exit code 0 means the locale was
    // built.
    if (!comma && QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8",
                                                  QString::fromStdString(folder_.Path("locales/de_DE.UTF-8"))}) == 0)
        comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
#endif
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma could be had";
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "");
    table.SetCell(0, 3, "0.25");
    const std::string path = folder_.Path("golf.xlsx");
    const SheetOutcome saved = SaveXlsxFile(TableSheet(table), path);
    // The locale is set back to C before any assertion, so a failing ASSERT cannot leave later
    // tests under the comma locale.
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_NE(SheetXml(path).find("<v>0.25</v>"), std::string::npos);
}

// Row 0 is ten characters over the limit and is cut. Row 1 holds the byte 0xE9, which is not valid
// UTF-8, and a NUL. Row 2 is 40,000 bytes but 20,000 characters, so only row 0 counts as cut.
TEST_F(XlsxFileTest, TextsASheetCannotHoldAreMadeFitAndCounted) {
    SheetSource sheet;
    sheet.headings = {"Keywords"};
    sheet.rows = 3;
    sheet.row = [](std::size_t row, std::vector<SheetCell>& cells) {
        std::string text;
        if (row == 0) {
            text.assign(kMostCellChars + 10, 'a');
        } else if (row == 1) {
            // The explicit length keeps the NUL and the "!" after it, which a C string would drop.
            text.assign("caf\xE9 nul\0!", 10);
        } else {
            // 20,000 two-byte characters fit: a cell's bound counts characters.
            for (int i = 0; i < 20000; ++i)
                text += "\xC3\xA9";
        }
        cells.assign(1, SheetCell::Text(text));
    };
    const std::string path = folder_.Path("long.xlsx");
    const SheetOutcome saved = SaveXlsxFile(sheet, path);
    ASSERT_TRUE(saved.ok) << saved.error;
    EXPECT_EQ(saved.cutCells, 1u);
    const std::string xml = SheetXml(path);
    EXPECT_NE(xml.find("<t>" + std::string(kMostCellChars, 'a') + "</t>"), std::string::npos);
    // The bad byte becomes U+FFFD, encoded as EF BF BD, and the NUL becomes a space.
    EXPECT_NE(xml.find("caf\xEF\xBF\xBD nul !"), std::string::npos) << "bad bytes and NUL replaced";
}

TEST_F(XlsxFileTest, MoreRowsThanASheetHoldsAreRefusedAndTheOldFileKept) {
    const std::string path = folder_.Write("big.xlsx", "keep me");
    SheetSource sheet;
    sheet.headings = {"Keywords"};
    // One row more than the limit must be refused before anything is written.
    sheet.rows = kMostSheetRows + 1;
    sheet.row = [](std::size_t, std::vector<SheetCell>& cells) { cells.assign(1, SheetCell::Text("x")); };
    const SheetOutcome saved = SaveXlsxFile(sheet, path);
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("1,048,575"), std::string::npos) << saved.error;
    // The refused save must leave the earlier file's contents untouched.
    EXPECT_EQ(test::TempFolder::Read(path), "keep me");
}

// The target's parent is a regular file, so no folder can hold the workbook; the save must fail
// with a message and create nothing.
TEST_F(XlsxFileTest, AFolderThatCannotBeWrittenFailsWithTheReasonAndLeavesNothing) {
    const std::string file = folder_.Write("plain.txt", "keep");
    const SheetOutcome saved = SaveXlsxFile(SheetSource{{"No"}, 0, {}}, file + "/results.xlsx");
    EXPECT_FALSE(saved.ok);
    EXPECT_FALSE(saved.error.empty());
    EXPECT_EQ(folder_.Entries(), QStringList{"plain.txt"});
}

// The extension check ignores case; a different extension is kept, and .xlsx is added after it.
TEST(XlsxNameTest, TheExtensionIsAddedOnce) {
    EXPECT_EQ(WithXlsxExtension("golf"), "golf.xlsx");
    EXPECT_EQ(WithXlsxExtension("golf.XLSX"), "golf.XLSX");
    EXPECT_EQ(WithXlsxExtension("golf.csv"), "golf.csv.xlsx");
}

} // namespace
} // namespace tw
