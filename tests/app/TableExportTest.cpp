/*
 * Tests saving the keyword table through the main window: as CSV from the Save Results button, and
 * as workbook or project files from window actions. It also tests reading those files back. Each
 * dialog's answer is queued before the click, and the recorded request shows the title, filter,
 * starting folder and suggested name that the window asked for. The tests follow the remembered
 * folder and name across saves and across a new window. They also cover the .csv suffix rule,
 * byte-exact CSV in display order, names outside ASCII, failed writes that leave the old file
 * intact, and the extra figure columns written after the six fixed ones.
 */
#include "table/ResultsFile.h"
#include "table/ResultsOpen.h"
#include "tests/app/TableFixture.h"

#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace tw {
namespace {

// Where the first save or open dialog of a user's first start opens.
std::string FirstFolder() {
    // Takes the documents folder when it exists and the home folder otherwise, as the expected
    // starting folder when nothing has been saved yet.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // As the program names folders: with the system's separators.
    return QDir::toNativeSeparators(QDir(documents).exists() ? documents : QDir::homePath()).toStdString();
}

class TableExportTest : public test::TableWindowTest {
protected:
    // Saves through the button, answering the save dialog with path.
    void SaveAs(const std::string& path) {
        // The answer is queued first because the click itself opens the save dialog.
        FileDialogSeam::SetNextAnswer(path);
        Click("btnSaveResults");
    }
};
using test::Cells;
using test::TempFolder;

TEST_F(TableExportTest, AnEmptyTableShowsTheMessageAndNoDialog) {
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("btnSaveResults");
    EXPECT_EQ(MessagesShown(), Cells{"You don't have any data to save."});
    // No dialog was requested at all, so LastRequest holds no value.
    EXPECT_FALSE(FileDialogSeam::LastRequest().has_value());
}

TEST_F(TableExportTest, TheDialogRemembersTheLastFile) {
    Items().AddKeywordRow(1, "golf", "");
    SaveAs(folder.Path("results"));
    auto request = FileDialogSeam::LastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->kind, FileDialogRequest::Save);
    EXPECT_EQ(request->title, "Save file");
    EXPECT_EQ(request->filter, "CSV files (*.csv)|*.csv");
    EXPECT_EQ(request->folder, FirstFolder());
    // With no earlier save and no main keyword set, the name field starts empty.
    EXPECT_EQ(request->fileName, "");
    const std::string saved = TempFolder::Read(folder.Path("results.csv"));
    EXPECT_EQ(saved.size(), 75u);
    EXPECT_TRUE(MessagesShown().empty());

    // A second temporary folder shows the remembered folder moving to wherever the last save went.
    TempFolder other;
    SaveAs(other.Path("second.csv"));
    SaveAs(other.Path("third.csv"));
    request = FileDialogSeam::LastRequest();
    EXPECT_EQ(request->folder, other.Folder());
    // The third dialog suggests the second file's name in that folder.
    EXPECT_EQ(request->fileName, "second.csv");

    // Cancel writes nothing.
    FileDialogSeam::SetNextAnswer(std::nullopt);
    Click("btnSaveResults");
    // The cancelled dialog still recorded a request suggesting the last name saved, and no third
    // file was added.
    EXPECT_EQ(FileDialogSeam::LastRequest()->fileName, "third.csv");
    EXPECT_EQ(other.Entries(), (QStringList{"second.csv", "third.csv"}));
}

// The first Save Results opens in Documents with the main keyword as the
// name and says what it saved; the next start opens where the user saved,
// and "Open recent" has the file.
TEST_F(TableExportTest, FilesGoWhereTheUserWorksAcrossStarts) {
    // Two hundred rows give the status message a count to check.
    for (int i = 0; i < 200; ++i)
        Items().AddKeywordRow(i + 1, "golf " + std::to_string(i), "");
    // With a main keyword set, the first dialog suggests it with .csv added as the file name.
    Driver().SetMainKeyword("golf");
    SaveAs(folder.Path("golf.csv"));
    auto request = FileDialogSeam::LastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->folder, FirstFolder());
    EXPECT_EQ(request->fileName, "golf.csv");
    EXPECT_EQ(Driver().Text("MainStatusPanel"), "Saved 200 rows to golf.csv");

    // The next start.
    window.reset();
    window = std::make_unique<TfrmMain>();
    window->show();
    FileDialogSeam::SetNextAnswer(std::nullopt);
    Driver().Find<QAction>("actOpenResults")->trigger();
    // The open dialog starts where the earlier start last saved.
    EXPECT_EQ(FileDialogSeam::LastRequest()->folder, folder.Folder());
    auto* recent = Driver().Find<QMenu>("mnuOpenRecent");
    ASSERT_NE(recent, nullptr);
    // The recent menu is read only after its aboutToShow signal is emitted by hand, the point at
    // which its entries are expected to be filled.
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text().toStdString(), folder.Path("golf.csv"));
    // Triggering the single recent entry opens the saved file and brings back all 200 rows.
    recent->actions()[0]->trigger();
    EXPECT_EQ(Items().RowCount(), 200);
    EXPECT_EQ(Items().GetCell(199, 1), "golf 199");
}

TEST_F(TableExportTest, CsvIsAppendedUnlessTheNameEndsInIt) {
    Items().AddKeywordRow(1, "golf", "");
    // Three stems: on Windows "data.CSV" and "data.csv" would be one file.
    for (const char* name : {"data", "notes.txt", "report.CSV"})
        SaveAs(folder.Path(name));
    // Only a name already ending in .csv, in any case, is kept as given; every other name gets
    // .csv added, even after .txt.
    EXPECT_EQ(folder.Entries(), (QStringList{"data.csv", "notes.txt.csv", "report.CSV"}));
}

TEST_F(TableExportTest, ReplacesAnExistingFileInSortedOrder) {
    // The existing file of 1000 bytes must be wholly replaced, not merely overwritten from its
    // start.
    const std::string path = folder.Write("results.csv", std::string(1000, 'x'));
    AddRows(3);
    Items().SetCell(0, 3, "2");
    Items().SetCell(1, 3, "1,234");
    Items().SetCell(2, 3, "10");
    // The fourth column sorts as numbers, so 1,234 counts as 1234: the order is 2, 10, 1,234. The
    // file follows that display order, with every field quoted and CRLF line ends.
    ClickHeading(3);
    SaveAs(path);
    EXPECT_EQ(TempFolder::Read(path), "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\"\r\n"
                                      "\"1\",\"k1\",\"\",\"2\",\"\",\"\"\r\n"
                                      "\"3\",\"k3\",\"\",\"10\",\"\",\"\"\r\n"
                                      "\"2\",\"k2\",\"\",\"1,234\",\"\",\"\"\r\n");
}

TEST_F(TableExportTest, SavesAndOpensAgainUnderANameBeyondAscii) {
    // Windows keeps names in UTF-16; the program hands them on as UTF-8, and
    // both the save and the byte reads that open the file must mean the same name.
    Items().AddKeywordRow(1, "caf\xC3\xA9", "");
    // The folder name is built from UTF-16 text and the file path from UTF-8 bytes; the listed
    // entry must match both.
    const QString subfolder = QStringLiteral(u"f\u00fcr J\u00fcrgen");
    ASSERT_TRUE(QDir(QString::fromStdString(folder.Folder())).mkdir(subfolder));
    const std::string path = folder.Path("f\xC3\xBCr J\xC3\xBCrgen/\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.csv");
    SaveAs(path);
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_EQ(QDir(QString::fromStdString(folder.Folder()) + subfolder).entryList(QDir::Files),
              QStringList{QStringLiteral(u"\u00e9t\u00e9 \u65e5\u672c.csv")});
    EXPECT_EQ(TempFolder::Read(path), "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\"\r\n"
                                      "\"1\",\"caf\xC3\xA9\",\"\",\"\",\"\",\"\"\r\n");

    // Reopening into a fresh table checks that the open finds the same name the save wrote.
    KeywordTable reopened;
    const OpenResultsOutcome opened = OpenResultsFile(reopened, path);
    EXPECT_EQ(opened.status, OpenResultsOutcome::Opened) << opened.message;
    ASSERT_EQ(reopened.RowCount(), 1);
    EXPECT_EQ(reopened.GetCell(0, 1), "caf\xC3\xA9");
}

TEST_F(TableExportTest, AFailedSaveSaysWhyAndKeepsTheOldFile) {
    AddRows(1);
    const std::string plain = folder.Write("plain.txt", "keep");
    MessageBoxSeam::SetNextAnswer(mrOk);
    // A path under an existing plain file cannot be created, and the message gives the system's
    // reason.
    SaveAs(plain + "/results");
    EXPECT_EQ(MessagesShown(),
              Cells{"The file \"" + plain + "/results.csv\" could not be saved: " + test::kNotAFolderReason});
#ifdef _WIN32
    GTEST_SKIP() << test::kNoFileSizeLimit;
#else

    const std::string existing = folder.Write("old.csv", "old results");
    {
        // The size limit holds only within this scope, so the save fails while it is in force.
        const test::FileSizeLimit full(10);
        MessageBoxSeam::SetNextAnswer(mrOk);
        SaveAs(existing);
    }
    EXPECT_EQ(MessagesShown().back(), "The file \"" + existing + "\" could not be saved: File too large");
    // The failed save leaves the old content byte for byte.
    EXPECT_EQ(TempFolder::Read(existing), "old results");
    // No other file is left in the folder after the failure.
    EXPECT_EQ(folder.Entries(), (QStringList{"old.csv", "plain.txt"}));
    EXPECT_TRUE(FailureReport::Entries().empty());
#endif
}

TEST_F(TableExportTest, ExcelAndProjectsSaveEveryRowAndAProjectComesBackAsOneUndoableStep) {
    Items().AddKeywordRow(1, "golf clubs", "1,200");
    Items().AddKeywordRow(2, "golf balls", "");
    Items().SetCell(0, 3, "45,600");
    Items().SetRowChecked(1, true);
    // Queues the file dialog's answer, then triggers a window action found by its object name.
    const auto trigger = [this](const char* name, const std::string& answer) {
        FileDialogSeam::SetNextAnswer(answer);
        window->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    trigger("actSaveExcel", folder.Path("golf"));
    ASSERT_TRUE(FileDialogSeam::LastRequest().has_value());
    EXPECT_EQ(FileDialogSeam::LastRequest()->filter, "Excel workbooks (*.xlsx)|*.xlsx");
    // A zip file holding the sheet.
    EXPECT_EQ(TempFolder::Read(folder.Path("golf.xlsx")).substr(0, 2), "PK");
    // Both rows are saved, ticked or not.
    EXPECT_EQ(Driver().Text("MainStatusPanel"), "Saved 2 rows to golf.xlsx");

    trigger("actSaveProject", folder.Path("golf"));
    EXPECT_EQ(FileDialogSeam::LastRequest()->filter, "Keyword projects (*.kwp)|*.kwp");
    EXPECT_EQ(Driver().Text("MainStatusPanel"), "Saved 2 rows to golf.kwp");
    EXPECT_TRUE(MessagesShown().empty());

    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4"); // Delete All
    ASSERT_EQ(Items().RowCount(), 0);
    // Opening the project restores cells and check marks, and it is one undo step: Undo empties
    // the table again.
    trigger("actOpenProject", folder.Path("golf.kwp"));
    ASSERT_EQ(Items().RowCount(), 2);
    EXPECT_EQ(Items().GetCell(0, 1), "golf clubs");
    EXPECT_EQ(Items().GetCell(0, 3), "45,600");
    EXPECT_FALSE(Items().IsRowChecked(0));
    EXPECT_TRUE(Items().IsRowChecked(1));
    window->findChild<QAction*>(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(Items().RowCount(), 0);

    // A file that is no project says so and changes nothing.
    const std::string notes = folder.Write("notes.kwp", "plain words");
    MessageBoxSeam::SetNextAnswer(mrOk);
    trigger("actOpenProject", notes);
    // Opening a file that is not a project keeps the empty table and gives the reason in the last
    // message.
    EXPECT_EQ(Items().RowCount(), 0);
    ASSERT_FALSE(MessagesShown().empty());
    EXPECT_NE(MessagesShown().back().find("could not be opened: it is not a project"), std::string::npos)
        << MessagesShown().back();
}

// With figure columns shown, Save Results writes them after the six; Open
// results gives the figures back to the new rows and shows their columns.
TEST_F(TableExportTest, ShownFiguresAreSavedAfterTheSixAndComeBackWithTheirColumns) {
    Items().AddKeywordRow(1, "golf clubs", "1,200");
    Items().AddKeywordRow(2, "golf balls", "");
    // Only the first row gets figures; the second has none, so its figure cells are written empty.
    VolumeExtras clubs;
    clubs.cpc = "0.18";
    clubs.competition = {46, CompetitionLevel::Medium};
    clubs.months.lastYear = 2026;
    clubs.months.lastMonth = 3;
    // figures[0] and figures[11] are the first and last of twelve months; the last of them is
    // lastYear and lastMonth, which names the final Trend heading.
    clubs.months.figures[0] = 900;
    clubs.months.figures[11] = 1200;
    Items().Extras().SetVolume(Items().IdAt(0), clubs);
    const auto column = [this](const char* caption) {
        return window->findChild<QAction*>(QStringLiteral("actColumn") + QString::fromLatin1(caption));
    };
    ASSERT_NE(column("CPC"), nullptr);
    // Turning on the CPC and Trend columns adds them to the export, and Trend expands to twelve
    // monthly headings after CPC.
    column("CPC")->trigger();
    column("Trend")->trigger();
    const std::string path = folder.Path("figures.csv");
    SaveAs(path);
    const std::string saved = TempFolder::Read(path);
    EXPECT_EQ(
        saved.substr(0, saved.find('\r')),
        "\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\",\"CPC\",\"Trend 2025-04\",\"Trend 2025-05\","
        "\"Trend 2025-06\",\"Trend 2025-07\",\"Trend 2025-08\",\"Trend 2025-09\",\"Trend 2025-10\","
        "\"Trend 2025-11\",\"Trend 2025-12\",\"Trend 2026-01\",\"Trend 2026-02\",\"Trend 2026-03\"");
    // The first row's CPC and its first monthly figure follow the six fixed fields.
    EXPECT_NE(saved.find("\"1\",\"golf clubs\",\"1,200\",\"\",\"\",\"\",\"0.18\",\"900\","), std::string::npos);

    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4"); // Delete All
    ASSERT_EQ(Items().RowCount(), 0);
    // The columns are turned off again so that the open can be seen to turn them back on.
    column("CPC")->trigger();
    column("Trend")->trigger();
    ASSERT_FALSE(column("CPC")->isChecked());
    const std::size_t messages = MessagesShown().size(); // Delete All asked first
    FileDialogSeam::SetNextAnswer(path);
    window->findChild<QAction*>(QStringLiteral("actOpenResults"))->trigger();
    ASSERT_EQ(Items().RowCount(), 2);
    const VolumeExtras* back = Items().Extras().Volume(Items().IdAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cpc, "0.18");
    EXPECT_EQ(back->months.figures[0], 900u);
    EXPECT_EQ(back->months.figures[11], 1200u);
    // The second row had no figures, so none are created for it.
    EXPECT_EQ(Items().Extras().Volume(Items().IdAt(1)), nullptr);
    EXPECT_TRUE(column("CPC")->isChecked());
    EXPECT_TRUE(column("Trend")->isChecked());
    // Only the columns that were saved come back; Competition stays off.
    EXPECT_FALSE(column("Competition")->isChecked());
    // Opening the file raised no message of its own.
    EXPECT_EQ(MessagesShown().size(), messages);
}

} // namespace
} // namespace tw
