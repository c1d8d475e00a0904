/*
 * Tests saving a KeywordTable together with SessionValues into one project file with WriteProject,
 * and loading it into a SavedSession with ReadProject. Both functions return error text that is
 * empty on success. JournalFolder supplies the folder and lists its file names, and the test
 * helpers turn a session and a table into comparable lines.
 */
#include "table/core/ProjectFile.h"

#include "tests/table/core/JournalFixture.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using test::JournalFolder;

// Covers cells that need care when stored: quotes, a NUL kept by giving the string an explicit
// length, a byte above 127, figures with commas, an engine text and one marked row.
KeywordTable Golf() {
    KeywordTable table;
    table.AddKeywordRow(1, "golf clubs", "1,200");
    table.AddKeywordRow(2, std::string("odd \"bytes\" \0\xff", 15), "");
    table.AddKeywordRow(3, "tennis", "");
    table.SetCell(0, 3, "2,340");
    table.SetCell(2, 5, "1-10 of 5 results");
    table.SetRowChecked(2, true);
    return table;
}

TEST(ProjectFile, KeepsEveryRowTickCellAndValueAndReadsBackAgain) {
    JournalFolder folder;
    const KeywordTable table = Golf();
    const SessionValues values{"golf", 2, false};
    ASSERT_EQ(WriteProject(table, values, folder.Path("golf.kwp")), "");
    // One file: the database's log is folded in, so a copy of the file alone
    // is the whole project.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"golf.kwp"});
    // Reads the file twice, so the first reading must leave it as readable as before.
    for (int reading = 0; reading < 2; ++reading) {
        SavedSession session;
        ASSERT_EQ(ReadProject(folder.Path("golf.kwp"), session), "");
        EXPECT_EQ(test::SessionLines(session), test::TableLines(table));
        EXPECT_EQ(session.values, values);
    }
}

TEST(ProjectFile, AnEmptyTableIsAnEmptyProject) {
    JournalFolder folder;
    ASSERT_EQ(WriteProject(KeywordTable{}, SessionValues{}, folder.Path("empty.kwp")), "");
    // The session starts with a leftover main keyword, so reading an empty project must reset the
    // values, not merge into them.
    SavedSession session = {};
    session.values.mainKeyword = "left over";
    ASSERT_EQ(ReadProject(folder.Path("empty.kwp"), session), "");
    EXPECT_TRUE(session.rows.empty());
    EXPECT_EQ(session.values, SessionValues{});
}

TEST(ProjectFile, FilesThatAreNoProjectAreRefusedWithAReasonAndLeftAsTheyAre) {
    JournalFolder folder;
    // A CSV-looking file is refused with a reason containing "not a project", and its bytes stay
    // unchanged.
    test::WriteBytes(folder.Path("notes.kwp"), "\"No\",\"Keywords\"\r\n");
    SavedSession session;
    const std::string error = ReadProject(folder.Path("notes.kwp"), session);
    EXPECT_NE(error.find("not a project"), std::string::npos) << error;
    EXPECT_EQ(test::FileBytes(folder.Path("notes.kwp")), "\"No\",\"Keywords\"\r\n");
    EXPECT_NE(ReadProject(folder.Path("missing.kwp"), session), "");
    // Writing never goes over an existing file: the edge replaces it whole.
    EXPECT_NE(WriteProject(Golf(), SessionValues{}, folder.Path("notes.kwp")), "");
    EXPECT_EQ(test::FileBytes(folder.Path("notes.kwp")), "\"No\",\"Keywords\"\r\n");
}

} // namespace
} // namespace tw
