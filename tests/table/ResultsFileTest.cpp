/*
 * Tests the results CSV file: writing a table's six columns under a header row, and opening such a
 * file again. SaveResultsFile returns ok or an error text. A failed save must leave the old file
 * whole with no temporary file beside it, and where the folder refuses a new file the save writes
 * in place. OpenResultsFile reads large files in pieces. On a malformed record it names the
 * record's line in a message and leaves the table as it was.
 */
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
#include "table/core/CsvExport.h"
#include "table/core/ResultsReader.h"
#include "tests/support/FileFixture.h"

#include <QProcess>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace tw {
namespace {

class ResultsFileTest : public ::testing::Test {
protected:
    // One row, keyword "golf" numbered 1, shared by several tests.
    static KeywordTable Golf() {
        KeywordTable table;
        table.AddKeywordRow(1, "golf", "");
        return table;
    }
    // gtest makes a new fixture for each test, so each test gets its own folder.
    test::TempFolder folder_;
};

TEST_F(ResultsFileTest, WritesTheExactBytesAndReplacesAnExistingFile) {
    // The old file is 500 bytes, longer than the new one, so any leftover tail bytes would show.
    const std::string path = folder_.Write("results.csv", std::string(500, 'x'));
    KeywordTable table = Golf();
    table.AddKeywordRow(2, "say \"hi\"", "1,234");
    const auto saved = SaveResultsFile(table, path);
    EXPECT_TRUE(saved.ok) << saved.error;
    // Every field is quoted, quotes inside a field are doubled, and each row ends in CR LF, the
    // header included.
    EXPECT_EQ(test::TempFolder::Read(path), "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\"\r\n"
                                            "\"1\",\"golf\",\"\",\"\",\"\",\"\"\r\n"
                                            "\"2\",\"say \"\"hi\"\"\",\"1,234\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(folder_.Entries(), QStringList{"results.csv"});
}

TEST_F(ResultsFileTest, AFolderThatCannotBeWrittenFailsWithTheReason) {
    // A path under a regular file fails with ENOTDIR, even for root.
    const std::string file = folder_.Write("plain.txt", "keep");
    const auto saved = SaveResultsFile(Golf(), file + "/results.csv");
    EXPECT_FALSE(saved.ok);
    // kNotAFolderReason is the system's text for ENOTDIR.
    EXPECT_EQ(saved.error, test::kNotAFolderReason);
    EXPECT_EQ(test::TempFolder::Read(file), "keep");
    EXPECT_EQ(SaveFailedMessage("/x/results.csv", saved.error),
              "The file \"/x/results.csv\" could not be saved: " + test::kNotAFolderReason);
}

TEST_F(ResultsFileTest, AFailurePartWayLeavesTheOldFileWhole) {
#ifdef _WIN32
    GTEST_SKIP() << test::kNoFileSizeLimit;
#else
    const std::string path = folder_.Write("results.csv", "old contents");
    KeywordTable table;
    for (int i = 1; i <= 100000; ++i)
        table.AddKeywordRow(i, "keyword number " + std::to_string(i), "");
    // A limit of 10 bytes fails at the very start. A limit of 1,500,000 bytes fails part way,
    // since 100,000 rows of some 45 bytes make about 4.5 MB. The error is the system's text for
    // EFBIG.
    for (const rlim_t limit : {rlim_t{10}, rlim_t{1500000}}) {
        const test::FileSizeLimit full(limit);
        const auto saved = SaveResultsFile(table, path);
        EXPECT_FALSE(saved.ok) << limit;
        EXPECT_EQ(saved.error, "File too large") << limit;
    }
    // Neither failure touches the old file or leaves a partial file beside it.
    EXPECT_EQ(test::TempFolder::Read(path), "old contents");
    EXPECT_EQ(folder_.Entries(), QStringList{"results.csv"});
#endif
}

TEST_F(ResultsFileTest, WritesInPlaceWhereTheFolderTakesNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "a folder's read-only mark does not refuse new files on Windows";
#else
    // Root ignores the folder's missing write permission, so this case could not arise.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string path = folder_.Write("results.csv", "old contents");
    // With read and search only, no new file can be made in the folder, but the existing file
    // stays writable.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(folder_.Folder()),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto saved = SaveResultsFile(Golf(), path);
    // Write permission comes back before any check, so the folder can still be removed if a check
    // fails.
    QFile::setPermissions(QString::fromStdString(folder_.Folder()),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(saved.ok) << saved.error;
    // CsvText yields the same bytes that the save writes.
    EXPECT_EQ(test::TempFolder::Read(path), CsvText(Golf()));
#endif
}

// A real CSV reader gets every cell back, whatever the cell holds.
TEST_F(ResultsFileTest, ReadsBackCellForCellWithPythonsCsvModule) {
#ifdef _WIN32
    GTEST_SKIP() << "no Python for Windows here: the reader is Linux's python3, which cannot open a Windows path";
#endif
    KeywordTable table;
    table.AddKeywordRow(1, "golf, soccer", "1,234");
    table.AddKeywordRow(2, "the \"best\" clubs", "");
    // A field with a line break and doubled quotes, and a cell that is only a quote.
    table.AddKeywordRow(3, "two\r\nlines and \"\"", "\"");
    table.SetCell(2, 3, "a,\"b\",c");
    // The UTF-8 for "été".
    table.SetCell(0, 5, "\xC3\xA9t\xC3\xA9");
    const std::string path = folder_.Path("round.csv");
    ASSERT_TRUE(SaveResultsFile(table, path).ok);

    // Python prints each cell's bytes in hex, one row per line.
    const char* script = "import csv,sys\n"
                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                         "    for row in csv.reader(f):\n"
                         "        print(' '.join(c.encode('utf-8').hex() or '-' for c in row))\n";
    QProcess python;
    python.start("python3", {"-c", script, QString::fromStdString(path)});
    // python3 gets up to 30 seconds to start and finish, so a failure here means it is missing or
    // hung.
    ASSERT_TRUE(python.waitForFinished(30000)) << "python3 did not run";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    std::string expected;
    // Builds the same hex line that the script prints, with "-" for an empty cell.
    const auto line = [&expected](const std::vector<std::string>& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QByteArray hex = QByteArray::fromStdString(cells[i]).toHex();
            expected += (i ? " " : "") + (hex.isEmpty() ? std::string("-") : hex.toStdString());
        }
        expected += "\n";
    };
    std::vector<std::string> header;
    // The header row is the six column captions.
    for (int c = 0; c < 6; ++c)
        header.push_back(KeywordTable::ColumnCaption(c));
    line(header);
    for (int r = 0; r < table.RowCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < 6; ++c)
            cells.emplace_back(table.GetCell(r, c));
        line(cells);
    }
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), expected);
}

// Files of many megabytes are read a piece at a time. They open as saved,
// records with line breaks across pieces included, and a broken line is
// named by its number.
TEST_F(ResultsFileTest, ALargeFileOpensCellForCell) {
    KeywordTable saved;
    for (int i = 0; i < 200000; ++i)
        saved.AddKeywordRow(i, "keyword number " + std::to_string(i), std::to_string(i * 7));
    std::string text = CsvText(saved);
    // Over 9 MiB, so the reader must go through many pieces.
    ASSERT_GT(text.size(), 9u * 1024 * 1024);
    // A record whose one field holds line breaks across the middle.
    const std::string breaks(4096, '\n');
    std::string spanning = text;
    // The search starts a little before the middle, and +2 steps past the CR LF, so the extra
    // record begins at a row boundary.
    const std::size_t middle = spanning.find("\r\n", spanning.size() / 2 - 3000) + 2;
    spanning.insert(middle, "\"x\",\"" + breaks + "\",\"\",\"\",\"\",\"\"\r\n");
    std::string brokenLate = text;
    const std::size_t late = brokenLate.find("\r\n", brokenLate.size() * 3 / 4) + 2;
    // Text after the closing quote of "a" makes this record malformed.
    brokenLate.insert(late, "\"a\"b\r\n");
    // The broken record's line number is the count of line breaks before it plus one.
    const long long brokenLine = std::count(brokenLate.begin(), brokenLate.begin() + late, '\n') + 1;

    {
        KeywordTable table;
        const auto opened = OpenResultsFile(table, folder_.Write("saved.csv", text));
        ASSERT_EQ(opened.status, OpenResultsOutcome::Opened) << opened.message;
        ASSERT_EQ(table.RowCount(), saved.RowCount());
        // Every 997th row is checked cell by cell. Then the whole table is written out again and
        // must match the file exactly.
        for (int r = 0; r < table.RowCount(); r += 997)
            ASSERT_EQ(table.GetCells(r), saved.GetCells(r)) << r;
        EXPECT_EQ(CsvText(table), text);
    }
    {
        KeywordTable table;
        const auto opened = OpenResultsFile(table, folder_.Write("spanning.csv", spanning));
        ASSERT_EQ(opened.status, OpenResultsOutcome::Opened) << opened.message;
        // The spanning record is one row, however many line breaks its field holds.
        ASSERT_EQ(table.RowCount(), saved.RowCount() + 1);
        EXPECT_EQ(CsvText(table), spanning);
    }
    {
        KeywordTable table;
        // A failed open must keep the row already in the table.
        table.AddKeywordRow(1, "kept", "");
        const std::string path = folder_.Write("broken.csv", brokenLate);
        const auto opened = OpenResultsFile(table, path);
        ASSERT_EQ(opened.status, OpenResultsOutcome::Broken);
        EXPECT_EQ(opened.message, "The file \"" + path + "\" could not be read: line " + std::to_string(brokenLine) +
                                      " has text after the closing double quote of a field.");
        EXPECT_EQ(table.RowCount(), 1);
    }
}

// A broken line is named by its number, counted over the file again only up
// to it: wherever the pieces of that second reading end, among CR LF pairs
// and lone CRs and LFs, it is the line the whole text gives.
TEST_F(ResultsFileTest, ABrokenLineIsNamedWherePiecesEnd) {
    // The file is read 256 KB at a time: put each kind of line end across there.
    constexpr std::size_t kPiece = 256 * 1024;
    const std::string lines = "\"1\",\"a\",\"\",\"\",\"\",\"\"\r\n2,b,,,,\r3,c,,,,\n";
    for (std::size_t shift = 0; shift < 40; ++shift) {
        // The leading empty lines make the first piece end shift bytes into the repeated rows.
        // Over 40 shifts, each kind of line end in lines, CR LF, lone CR and lone LF, comes to lie
        // across that piece end.
        std::string text(kPiece - shift, '\n');
        for (int i = 0; i < 200; ++i)
            text += lines;
        // The offset where the malformed record starts.
        const std::size_t broken = text.size();
        // A full piece of lone CRs after it keeps the file going well past the broken record.
        text += "\"a\"b\r\n" + std::string(kPiece, '\r');
        KeywordTable table;
        const std::string path = folder_.Write("broken.csv", text);
        const auto opened = OpenResultsFile(table, path);
        ASSERT_EQ(opened.status, OpenResultsOutcome::Broken) << shift;
        // LineAt gives the expected line number from the whole text at that offset.
        EXPECT_EQ(opened.message, "The file \"" + path + "\" could not be read: line " +
                                      std::to_string(LineAt(text, broken)) +
                                      " has text after the closing double quote of a field.")
            << shift;
    }
}

} // namespace
} // namespace tw
