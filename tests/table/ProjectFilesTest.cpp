/*
 * Tests saving a table with its session values to a project file and opening it again.
 * OpenProjectFile fills a SavedSession with the rows, the checked row numbers and the values. It
 * returns an empty string on success and an error text otherwise.
 */
#include "table/ProjectFiles.h"

#include "tests/support/FileFixture.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ProjectFilesTest, SavingReplacesAFileWholeAndOpeningLeavesNothingBesideIt) {
    test::TempFolder folder;
    // The older content must be replaced, not kept in part.
    const std::string path = folder.Write("golf.kwp", "an older file");
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "1,300");
    table.SetRowChecked(0, true);
    const SaveOutcome saved = SaveProjectFile(table, SessionValues{"golf", 2, true}, path);
    ASSERT_TRUE(saved.ok) << saved.error;
    SavedSession session;
    ASSERT_EQ(OpenProjectFile(path, session), "");
    ASSERT_EQ(session.rows.size(), 1u);
    EXPECT_EQ(session.rows[0].Cell(1), "golf");
    // The check mark comes back as row number 0.
    EXPECT_EQ(session.checked, std::vector<int>{0});
    EXPECT_EQ(session.values, (SessionValues{"golf", 2, true}));
    // Opened from a copy: no log or lock file appears beside the project.
    EXPECT_EQ(folder.Entries(), QStringList{"golf.kwp"});
    // The extension is added only when it is missing, and an existing one is kept in any letter
    // case.
    EXPECT_EQ(WithProjectExtension("golf"), "golf.kwp");
    EXPECT_EQ(WithProjectExtension("golf.KWP"), "golf.KWP");
}

TEST(ProjectFilesTest, AFileThatIsNoProjectIsRefusedAndKept) {
    test::TempFolder folder;
    const std::string path = folder.Write("notes.kwp", "plain words");
    SavedSession session;
    EXPECT_NE(OpenProjectFile(path, session).find("not a project"), std::string::npos);
    // A refused file is left byte for byte.
    EXPECT_EQ(test::TempFolder::Read(path), "plain words");
    EXPECT_NE(OpenProjectFile(folder.Path("missing.kwp"), session), "");
}

} // namespace
} // namespace tw
