/*
 * Tests the import of a keyword list file into a KeywordTable, and the whole-file read beneath it.
 * An import that reads the file replaces every row with one row per line and reports Imported with
 * the line count. When there is no regular file at the path it reports NoFile and changes nothing.
 * When the file opens but cannot be read it reports Unreadable, keeps the table and carries the
 * system's reason.
 */
#include "table/KeywordImport.h"
#include "tests/support/FileFixture.h"
#include "tests/support/TableCells.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::ColumnOf;

using V = std::vector<std::string>;

TEST(ImportKeywordList, ReplacesRowsAndNumbersOnFromTheRowsBefore) {
    test::TempFolder folder;
    KeywordTable table;
    for (int i = 1; i <= 3; ++i)
        table.AddKeywordRow(i, "old", "5");
    table.SetRowChecked(0, true);
    // Lines end in CR LF, and a line with commas stays one keyword. With three rows before,
    // numbering goes on at 4 and 5, the other four columns start empty, and the old check mark
    // goes with its row.
    const auto outcome = ImportKeywordList(table, folder.Write("list.txt", "golf\r\nsoccer, tennis\r\n"));
    EXPECT_EQ(outcome.status, ImportOutcome::Imported);
    EXPECT_EQ(outcome.lines, 2);
    EXPECT_EQ(ColumnOf(table, 0), (V{"4", "5"}));
    EXPECT_EQ(ColumnOf(table, 1), (V{"golf", "soccer, tennis"}));
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(ColumnOf(table, c), (V{"", ""}));
    EXPECT_FALSE(table.IsRowChecked(0));
}

TEST(ImportKeywordList, EmptyFileEmptiesTheTable) {
    test::TempFolder folder;
    KeywordTable table;
    table.AddKeywordRow(1, "old", "");
    // An empty file still counts as imported, with zero lines and zero rows.
    const auto outcome = ImportKeywordList(table, folder.Write("empty.txt", ""));
    EXPECT_EQ(outcome.status, ImportOutcome::Imported);
    EXPECT_EQ(outcome.lines, 0);
    EXPECT_EQ(table.RowCount(), 0);
}

TEST(ImportKeywordList, NoFileChangesNothing) {
    test::TempFolder folder;
    const std::string file = folder.Write("file.txt", "a");
    // An empty path, a missing file, a folder and a path under a regular file all report NoFile,
    // and the old row stays.
    for (const std::string& path : {std::string(), folder.Path("missing.txt"), folder.Folder(), file + "/under.txt"}) {
        KeywordTable table;
        table.AddKeywordRow(1, "old", "");
        EXPECT_EQ(ImportKeywordList(table, path).status, ImportOutcome::NoFile) << path;
        EXPECT_EQ(ColumnOf(table, 1), V{"old"});
    }
}

TEST(ImportKeywordList, UnreadableFileKeepsTheTableAndSaysWhy) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc/self/mem, a file that opens and then fails to read, is Linux's";
#endif
    // Reading /proc/self/mem from its start fails with EIO, even for root.
    KeywordTable table;
    table.AddKeywordRow(1, "old", "");
    table.SetRowChecked(0, true);
    const auto outcome = ImportKeywordList(table, "/proc/self/mem");
    EXPECT_EQ(outcome.status, ImportOutcome::Unreadable);
    // The error is the system's text for EIO, and UnreadableFileMessage puts it after the quoted
    // path.
    EXPECT_EQ(outcome.error, "Input/output error");
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.GetCell(0, 1), "old");
    EXPECT_TRUE(table.IsRowChecked(0));
    EXPECT_EQ(UnreadableFileMessage("/proc/self/mem", outcome.error),
              "The file \"/proc/self/mem\" could not be read: Input/output error");
}

TEST(ReadWholeFile, ReadsFilesOfEverySize) {
    test::TempFolder folder;
    // The sizes are 0, 1 and just over 3 MiB. A NUL byte in the large one must come through too,
    // so reading cannot stop at a zero byte.
    std::string big(3 * 1024 * 1024 + 7, 'k');
    big[1000] = '\0';
    for (const std::string& bytes : {std::string(), std::string("x"), big}) {
        const auto file = ReadWholeFile(folder.Write("f.txt", bytes));
        EXPECT_TRUE(file.ok);
        EXPECT_EQ(file.bytes, bytes);
    }
    // Files under /proc report no size but have content.
    const auto status = ReadWholeFile("/proc/self/status");
    EXPECT_TRUE(status.ok);
    EXPECT_NE(status.bytes.find("Name:"), std::string::npos);
}

} // namespace
} // namespace tw
