/*
 * Exercises the two entry dialogs opened from the main window. The main-keyword dialog stores its
 * text exactly as typed and shows it in a status panel. The add-keyword dialog takes typed lines,
 * pasted lines or a list file. Each test builds a DialogDriver whose callback acts on the dialog
 * while it is open, then clicks the button that opens it, and checks Ran() before trusting any
 * other result. Typed rows are appended and numbered one past the row count, while a list file
 * replaces the rows and numbers on from the old count.
 */
#include "tests/app/TableFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace tw {
namespace {

class TableEntryTest : public test::TableWindowTest {};
using test::Cells;
using test::DialogDriver;

TEST_F(TableEntryTest, MainKeywordIsStoredAsTyped) {
    Driver().SetText("MainStatusPanel", "Getting URL: x...");
    // The driver must exist before the click that opens the dialog, because its callback runs
    // while the dialog is modal.
    DialogDriver typed([](DialogDriver& d) {
        EXPECT_EQ(d.Dialog().windowTitle(), "Main Keyword");
        d.Type("edtMainKeyword", "golf, soccer ");
        d.Click("btnOk");
    });
    Click("btnMainKeyword");
    ASSERT_TRUE(typed.Ran());
    EXPECT_EQ(Driver().MainKeyword(), "golf, soccer ");
    EXPECT_EQ(Driver().Text("bsSkinStatusPanel1"), "Main Keyword: golf, soccer ");
    // Accepting the dialog clears the main status panel that was set above.
    EXPECT_EQ(Driver().Text("MainStatusPanel"), "");

    // A new dialog starts empty; Cancel and the frame's close button keep everything.
    Driver().SetText("MainStatusPanel", "busy");
    DialogDriver cancelled([](DialogDriver& d) {
        EXPECT_TRUE(d.Find<QLineEdit>("edtMainKeyword")->text().isEmpty());
        d.Type("edtMainKeyword", "tennis");
        d.Click("btnCancel");
    });
    Click("btnMainKeyword");
    DialogDriver closed([](DialogDriver& d) {
        d.Type("edtMainKeyword", "tennis");
        d.CloseFrame();
    });
    Click("btnMainKeyword");
    ASSERT_TRUE(cancelled.Ran() && closed.Ran());
    EXPECT_EQ(Driver().MainKeyword(), "golf, soccer ");
    EXPECT_EQ(Driver().Text("bsSkinStatusPanel1"), "Main Keyword: golf, soccer ");
    // Neither Cancel nor the frame's close button touched the main status panel.
    EXPECT_EQ(Driver().Text("MainStatusPanel"), "busy");
}

TEST_F(TableEntryTest, EmptyMainKeywordIsRefusedAndASpaceIsAccepted) {
    DialogDriver driver([](DialogDriver& d) {
        // The answer is queued before OK because the empty field makes OK show a message box, and
        // the dialog then stays open.
        MessageBoxSeam::SetNextAnswer(mrOk);
        d.Click("btnOk");
        EXPECT_TRUE(d.Dialog().isVisible());
        d.Type("edtMainKeyword", " ");
        d.Key("edtMainKeyword", Qt::Key_Return);
    });
    Click("btnMainKeyword");
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(MessagesShown(), Cells{"Please add a Main Keyword."});
    // A single space counts as a keyword, so the panel shows two spaces after the colon.
    EXPECT_EQ(Driver().MainKeyword(), " ");
    EXPECT_EQ(Driver().Text("bsSkinStatusPanel1"), "Main Keyword:  ");
}

TEST_F(TableEntryTest, AKeywordByHandIsNumberedOneMoreThanTheRows) {
    AddRows(3);
    // Deleting the middle row leaves two rows, so the new row gets 2 + 1 = 3 and repeats the last
    // row's number.
    Items().DeleteRow(1);
    DialogDriver driver([](DialogDriver& d) {
        d.Type("edtAddKeyword", "golf, soccer");
        d.Key("edtAddKeyword", Qt::Key_Enter);
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(Column(0), (Cells{"1", "3", "3"}));
    EXPECT_EQ(Column(1), (Cells{"k1", "k3", "golf, soccer"}));
    // The four count cells of the new row start empty.
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ(Items().GetCell(2, c), "");
    EXPECT_EQ(CountText(), "3 items listed");
}

// Several lines pasted into the field become a row each, numbered on.
TEST_F(TableEntryTest, AddKeywordsTakesSeveralPastedLines) {
    AddRows(2);
    // CRLF and LF endings are mixed, with a blank line in between; the paste makes no row from the
    // blank line.
    QGuiApplication::clipboard()->setText(QStringLiteral("golf\r\n\r\ntennis\nchess"));
    DialogDriver driver([](DialogDriver& d) {
        d.Key("edtAddKeyword", Qt::Key_V, Qt::ControlModifier);
        d.Key("edtAddKeyword", Qt::Key_Enter);
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(Column(0), (Cells{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(1), (Cells{"k1", "k2", "golf", "tennis", "chess"}));
    EXPECT_EQ(CountText(), "5 items listed");
}

TEST_F(TableEntryTest, ImportNumbersOnAndEndsWithTheTotal) {
    AddRows(3);
    Items().SetRowChecked(0, true);
    const std::string list = folder.Write("list.txt", "golf\r\nsoccer\n");
    // The lambda captures list by reference, so the callback uses the file written above.
    DialogDriver driver([&](DialogDriver& d) {
        FileDialogSeam::SetNextAnswer(list);
        d.Click("btnBrowse");
        d.Click("btnOk");
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(driver.Ran());
    // The browse dialog opens in the fixture's folder, which is the program folder set in SetUp.
    EXPECT_EQ(FileDialogSeam::LastRequest()->folder, folder.Folder());
    // Three rows existed, so the imported rows are numbered 4 and 5, and the old rows, the ticked
    // one included, are gone.
    EXPECT_EQ(Column(0), (Cells{"4", "5"}));
    EXPECT_EQ(Column(1), (Cells{"golf", "soccer"}));
    EXPECT_FALSE(Items().IsRowChecked(0));
    EXPECT_EQ(CountText(), "Total: 2");
}

TEST_F(TableEntryTest, BlankLinesBecomeEmptyKeywords) {
    // A blank line in a list file becomes a row with an empty keyword, unlike a blank line in the
    // typed field.
    Driver().ImportKeywordFile(folder.Write("list.txt", "a\r\n\r\nb"));
    EXPECT_EQ(Column(1), (Cells{"a", "", "b"}));
    EXPECT_EQ(CountText(), "Total: 3");
}

TEST_F(TableEntryTest, AnEmptyListEmptiesTheTableAndKeepsTheCountText) {
    AddRows(2);
    // The count text is put in its items-listed form here; an empty list removes the rows but
    // leaves that text as it is.
    Driver().UpdateRowCount(rcItemsListed);
    const std::string list = folder.Write("empty.txt", "");
    DialogDriver driver([&](DialogDriver& d) {
        d.SetText("edtList", list);
        d.Click("btnOk");
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(Items().RowCount(), 0);
    EXPECT_EQ(CountText(), "2 items listed");
}

TEST_F(TableEntryTest, AnUnreadableListKeepsTheTableAndSaysWhy) {
#ifdef _WIN32
    GTEST_SKIP() << "/proc/self/mem, a file that opens and then fails to read, is Linux's";
#endif
    AddRows(2);
    Driver().UpdateRowCount(rcItemsListed);
    DialogDriver driver([](DialogDriver& d) {
        // This path opens but fails on reading, and the message carries the system's description
        // of the error.
        d.SetText("edtList", "/proc/self/mem");
        MessageBoxSeam::SetNextAnswer(mrOk);
        d.Click("btnOk");
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(MessagesShown(), Cells{"The file \"/proc/self/mem\" could not be read: Input/output error"});
    EXPECT_EQ(Column(1), (Cells{"k1", "k2"}));
    EXPECT_EQ(CountText(), "2 items listed");
    // The read failure is shown to the user only and adds nothing to the failure report.
    EXPECT_TRUE(FailureReport::Entries().empty());
}

TEST_F(TableEntryTest, NothingToAddAndCancelChangeNothing) {
    AddRows(1);
    const std::string list = folder.Write("list.txt", "golf");
    DialogDriver empty([](DialogDriver& d) { d.Click("btnOk"); });
    Click("btnAddKeyword");
    DialogDriver cancelled([&](DialogDriver& d) {
        d.SetText("edtList", list);
        d.Click("btnCancel");
    });
    Click("btnAddKeyword");
    ASSERT_TRUE(empty.Ran() && cancelled.Ran());
    EXPECT_EQ(Column(1), Cells{"k1"});
    // Neither dialog rewrote the count, so it keeps its starting text.
    EXPECT_EQ(CountText(), "0 item listed");
    EXPECT_TRUE(MessagesShown().empty());
}

} // namespace
} // namespace tw
