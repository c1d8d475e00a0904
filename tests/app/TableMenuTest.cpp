/*
 * Drives the keyword table's context menu, its keyboard shortcuts, drag and drop of files, and the
 * filter field, on a window made active in SetUp so that key sequences reach its shortcuts.
 * Helpers click a row's Keywords cell, send keys after reactivating the window, and open the menu
 * with Shift+F10 to pick an entry by its accelerator letter. The tests separate highlighted rows,
 * which Delete, Copy and F2 act on, from ticked rows, which the buttons act on. They check
 * message-box details, clipboard text, undo and redo, in-place edit checks, pasted lines and the
 * count text written afterwards. TableDropTest adds a helper that sends drag-enter and drop events
 * to the window.
 */
#include "tests/app/TableFixture.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace tw {
namespace {

using test::Cells;

const char* const kDeleteSelected = "Are you sure do you want to delete the selected keywords?";
const char* const kDeleteHighlighted = "Do you want to delete the highlighted rows?";

class TableMenuTest : public test::TableWindowTest {
protected:
    void SetUp() override {
        TableWindowTest::SetUp();
        // Keys reach the window's shortcuts only while it is the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // The table view and the context menu are looked up by object name on each call, so a rebuilt
    // window is found too.
    QTableView* View() { return Driver().Find<QTableView>("lvwItems"); }
    QMenu* Menu() { return window->findChild<QMenu*>(QStringLiteral("pmnItems")); }

    // A click on a row's Keywords cell, with the modifiers held.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Column 1 is the Keywords cell, and clicking its centre selects the row through the
        // view's own mouse handling.
        const QRect cell = View()->visualRect(View()->model()->index(row, 1));
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    void Key(QKeySequence keys) {
        // A dialog that has just closed may have left the window inactive.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Focus goes to the view so the sequence is delivered with the table focused.
        View()->setFocus();
        QTest::keySequence(window.get(), keys);
    }
    // Opens the menu with Shift+F10 and picks an entry by its accelerator.
    void Choose(char accelerator) {
        Key(QKeySequence(Qt::SHIFT | Qt::Key_F10));
        QMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        // While the menu is open, the letter alone picks the entry, and the menu must then be
        // closed.
        QTest::keyClick(menu, accelerator);
        EXPECT_FALSE(menu->isVisible());
    }
    void SetKeywords(const Cells& keywords) {
        for (const auto& k : keywords)
            Items().AddKeywordRow(Items().RowCount() + 1, k, "");
    }
    // Check state of every row in the table's current order, including rows a filter hides.
    std::vector<bool> Ticks() {
        std::vector<bool> ticks;
        for (int r = 0; r < Items().RowCount(); ++r)
            ticks.push_back(Items().IsRowChecked(r));
        return ticks;
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }
};

TEST_F(TableMenuTest, TheMenuOpensFromTheKeyboardWithAnAcceleratorOnEveryEntry) {
    AddRows(2);
    // Shift+F10 and the Menu key must both open the menu.
    for (QKeySequence keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        Key(keys);
        QMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible()) << keys.toString().toStdString();
        QStringList texts;
        QList<QChar> accelerators;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            texts << action->text();
            // Every non-separator entry needs an ampersand; the character after it is its
            // accelerator, compared in lower case, and each letter may appear only once.
            const auto amp = action->text().indexOf('&');
            ASSERT_GE(amp, 0) << action->text().toStdString();
            accelerators << action->text().at(amp + 1).toLower();
        }
        EXPECT_EQ(texts, (QStringList{"&Copy", "Copy &keywords", "&Open results…", "Open rece&nt", "Save as E&xcel…",
                                      "Save pro&ject…", "Open &project…", "&Remove duplicate keywords",
                                      "Tick &duplicate keywords", "&Tick rows containing…", "&Filter rows…",
                                      "&Gather Data for empty cells…", "G&et searches", "&Sources…"}));
        for (QChar a : accelerators)
            EXPECT_EQ(accelerators.count(a), 1) << QString(a).toStdString();
        menu->close();
    }
}

TEST_F(TableMenuTest, CopyGivesTheSelectedRowsAsTabbedLinesInDisplayOrder) {
    SetKeywords({"golf", "two\nlines", "soccer", "tennis"});
    Items().SetCell(2, 3, "1,234");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Row 2, then a Ctrl-click on row 0, highlights two rows. Copy writes them in display order,
    // row 0 first, as six tab-separated fields per line.
    ClickRow(2);
    ClickRow(0, Qt::ControlModifier);
    Key(QKeySequence::Copy);
    EXPECT_EQ(Clipboard(), "1\tgolf\t\t\t\t\n3\tsoccer\t\t1,234\t\t\n");

    // The Shift-click extends from row 0 to row 3, so Copy keywords gives all four keywords one
    // per line, with the two-line keyword left unquoted.
    ClickRow(3, Qt::ShiftModifier);
    Choose('k');
    EXPECT_EQ(Clipboard(), "golf\ntwo\nlines\nsoccer\ntennis\n");

    // In the tabbed copy, a keyword holding a line break is wrapped in double quotes.
    ClickRow(1);
    Choose('c');
    EXPECT_EQ(Clipboard(), "2\t\"two\nlines\"\t\t\t\t\n");
}

TEST_F(TableMenuTest, SelectAllKeySelectsRowsAndLeavesCheckMarks) {
    AddRows(3);
    Items().SetRowChecked(1, true);
    // Select all highlights every row without changing the ticks, and Copy then takes all three
    // rows.
    Key(QKeySequence::SelectAll);
    EXPECT_EQ(View()->selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
    Key(QKeySequence::Copy);
    EXPECT_EQ(Clipboard(), "1\tk1\t\t\t\t\n2\tk2\t\t\t\t\n3\tk3\t\t\t\t\n");
}

// Delete acts on the highlighted rows, never on check marks out of view.
TEST_F(TableMenuTest, DeleteKeyDeletesTheHighlightedRowsAndSaysWhich) {
    AddRows(8);
    Items().SetRowChecked(1, true);
    Items().SetRowChecked(4, true);
    // Only row 6 (k7) is highlighted; the ticked rows 1 and 4 are not part of this delete.
    ClickRow(6);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Key(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(MessagesShown(), Cells{kDeleteHighlighted});
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].details, "1 highlighted row: \"k7\".");
    EXPECT_EQ(Column(1), (Cells{"k1", "k2", "k3", "k4", "k5", "k6", "k8"}));
    // Ticks stay on k2 and k5, still at indices 1 and 4 because both sit above the deleted row.
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false, false, true, false, false}));
    EXPECT_EQ(CountText(), "7 items listed");

    // Several, named up to three; Cancel keeps them.
    ClickRow(0);
    ClickRow(2, Qt::ShiftModifier);
    MessageBoxSeam::SetNextAnswer(mrCancel);
    Key(QKeySequence(Qt::Key_Delete));
    ASSERT_EQ(MessageBoxSeam::History().size(), 2u);
    EXPECT_EQ(MessageBoxSeam::History()[1].details, "3 highlighted rows: \"k1\", \"k2\" and \"k3\".");
    EXPECT_EQ(Items().RowCount(), 7);
    // The buttons keep acting on the check marks, and say how many.
    MessageBoxSeam::SetNextAnswer(mrOk);
    // The third button deletes the two ticked rows, k2 and k5, and names them in the details.
    Click("bsSkinButton3");
    ASSERT_EQ(MessageBoxSeam::History().size(), 3u);
    EXPECT_EQ(MessageBoxSeam::History()[2].text, kDeleteSelected);
    EXPECT_EQ(MessageBoxSeam::History()[2].details, "2 ticked rows: \"k2\" and \"k5\".");
    EXPECT_EQ(Column(0), (Cells{"1", "3", "4", "6", "8"}));
    // Rows 0 and 1 are ticked while row 3 (No 6) is highlighted, and Delete removes only No 6.
    Items().SetRowChecked(0, true);
    Items().SetRowChecked(1, true);
    ClickRow(3);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Key(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(Column(0), (Cells{"1", "3", "4", "8"}));
    EXPECT_EQ(CountText(), "4 items listed");

    // While a No is edited in place, Delete belongs to the editor. The window
    // is then closed with the editor still open: the edit must land in the
    // rows while they still exist.
    Items().SetRowChecked(0, true);
    // An editor is opened on row 0's No cell. Delete then erases a character there instead of
    // deleting rows, so the message count stays at four.
    View()->edit(View()->model()->index(0, 0));
    auto* editor = View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), "");
    EXPECT_EQ(MessagesShown().size(), 4u);
    window.reset();
}

TEST_F(TableMenuTest, RemoveDuplicatesSaysHowManyGoAndKeepsTheFirst) {
    // Rows 3 and 4 repeat "golf": surrounding spaces are ignored in the comparison but case is
    // not, so "Golf" stays.
    SetKeywords({"golf", "soccer", " golf ", "golf", "Golf"});
    Items().SetRowChecked(1, true);
    Items().SetRowChecked(3, true);

    MessageBoxSeam::SetNextAnswer(mrCancel);
    // Cancel leaves all five rows and the count.
    Choose('r');
    EXPECT_EQ(Items().RowCount(), 5);
    EXPECT_EQ(CountText(), "5 items listed");

    MessageBoxSeam::SetNextAnswer(mrOk);
    Choose('r');
    EXPECT_EQ(MessagesShown(), (Cells{"2 rows repeat the keyword of an earlier row. Do you want to delete them?",
                                      "2 rows repeat the keyword of an earlier row. Do you want to delete them?"}));
    ASSERT_EQ(MessageBoxSeam::History().size(), 2u);
    EXPECT_EQ(MessageBoxSeam::History()[1].buttons, mbOkCancel);
    EXPECT_EQ(Column(0), (Cells{"1", "2", "5"}));
    // The first occurrences remain with their own ticks; row 3's tick went with its row.
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(CountText(), "3 items listed");

    MessageBoxSeam::SetNextAnswer(mrOk);
    Choose('r');
    ASSERT_EQ(MessagesShown().size(), 3u);
    // With nothing repeated, the box only informs.
    EXPECT_EQ(MessagesShown()[2], "There are no duplicate keywords.");
    EXPECT_EQ(Items().RowCount(), 3);
}

TEST_F(TableMenuTest, TickDuplicatesTicksThemAndLeavesTheOtherMarks) {
    // "soccer " matches "soccer" once its trailing space is ignored, so rows 2 and 4 are ticked
    // and row 3 keeps its own tick.
    SetKeywords({"golf", "soccer", "golf", "tennis", "soccer "});
    Items().SetRowChecked(3, true);
    Choose('d');
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, true, true, true}));
    EXPECT_EQ(Items().RowCount(), 5);
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(TableMenuTest, TickRowsContainingAsksForTheTextThroughItsDialog) {
    SetKeywords({"Golf clubs", "soccer", "mini GOLF", "tennis"});
    Items().SetRowChecked(3, true);

    // OK with an empty field shows a message and keeps the dialog open; Cancel then leaves the
    // ticks as they were.
    test::DialogDriver refuse([](test::DialogDriver& d) {
        MessageBoxSeam::SetNextAnswer(mrOk);
        d.Click("btnOk");
        EXPECT_EQ(MessagesShown(), Cells{"Please type the text that the keywords contain."});
        d.Click("btnCancel");
    });
    Choose('t');
    EXPECT_TRUE(refuse.Ran());
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, true}));

    test::DialogDriver golf([](test::DialogDriver& d) {
        EXPECT_EQ(d.Dialog().windowTitle(), "Tick Rows");
        d.Type("edtTickFilter", "golf");
        d.Key("edtTickFilter", Qt::Key_Return);
    });
    // The match ignores case and the position of the text: "Golf clubs" and "mini GOLF" are
    // ticked, along with row 3's existing tick.
    Choose('t');
    EXPECT_TRUE(golf.Ran());
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, true}));

    test::DialogDriver none([](test::DialogDriver& d) {
        d.Type("edtTickFilter", "cricket");
        MessageBoxSeam::SetNextAnswer(mrOk);
        d.Click("btnOk");
    });
    Choose('t');
    EXPECT_EQ(MessagesShown(),
              (Cells{"Please type the text that the keywords contain.", "No keyword contains \"cricket\"."}));
    // A text that no keyword contains leaves the ticks unchanged and says so.
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(TableMenuTest, SavedResultsOpenAgainCellForCell) {
    // Quotes, a comma and a CRLF exercise CSV quoting, and the edited No and count cells are saved
    // as shown.
    SetKeywords({"golf", "say \"hi\", all", "two\r\nlines"});
    Items().SetCell(0, 2, "1,200");
    Items().SetCell(1, 3, "5");
    Items().SetCell(2, 0, "edited");
    // Sorting by keyword first means the file holds display order, which the reopened rows must
    // match column by column.
    ClickHeading(1);
    const std::string path = folder.Path("results.csv");
    FileDialogSeam::SetNextAnswer(path);
    Click("btnSaveResults");
    std::vector<Cells> saved;
    for (int c = 0; c < 6; ++c)
        saved.push_back(Column(c));

    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4");
    // A row added after Delete All stays first, and the opened rows are appended after it.
    Items().AddKeywordRow(9, "kept", "");
    FileDialogSeam::SetNextAnswer(path);
    Choose('o');
    const auto& request = FileDialogSeam::LastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->kind, FileDialogRequest::Open);
    EXPECT_EQ(request->filter, "CSV files (*.csv)|*.csv");
    // Where the results were just saved.
    EXPECT_EQ(request->folder, folder.Folder());
    ASSERT_EQ(Items().RowCount(), 4);
    EXPECT_EQ(Items().GetCell(0, 1), "kept");
    for (int c = 0; c < 6; ++c) {
        Cells opened = Column(c);
        // The kept row is dropped so that each opened column can be compared with the saved one.
        opened.erase(opened.begin());
        EXPECT_EQ(opened, saved[c]) << c;
    }
    EXPECT_EQ(CountText(), "4 items listed");
    // Only Delete All asked; the open itself raised no message.
    EXPECT_EQ(MessagesShown(), Cells{"Are you sure do you want to delete all?"});

    // The next dialog starts where the last file was opened.
    FileDialogSeam::SetNextAnswer(std::nullopt);
    Choose('o');
    EXPECT_EQ(FileDialogSeam::LastRequest()->folder, folder.Folder());
    EXPECT_EQ(Items().RowCount(), 4);
}

TEST_F(TableMenuTest, ABrokenResultsFileIsNamedWithItsLineAndChangesNothing) {
    AddRows(2);
    Items().SetRowChecked(0, true);
    const std::string path = folder.Write("broken.csv", "No,Keywords,Searches,Google,Yahoo,Msn\r\n"
                                                        "1,a,,,,\r\n"
                                                        "2,\"b\"x,,,,\r\n");
    FileDialogSeam::SetNextAnswer(path);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Choose('o');
    EXPECT_EQ(MessagesShown(), Cells{"The file \"" + path +
                                     "\" could not be read: line 3 has text after the closing double quote of "
                                     "a field."});
    EXPECT_EQ(Column(1), (Cells{"k1", "k2"}));
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false}));
    EXPECT_EQ(CountText(), "0 item listed");
}

class TableDropTest : public TableMenuTest {
protected:
    // Drags files over the table and drops them, as a file manager does; what
    // the window made of the drag.
    bool Drop(const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& p : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(p));
        data.setUrls(urls);
        // The drop point is the table's centre in window coordinates, because the events go to the
        // window itself.
        const QPointF at = View()->mapTo(window.get(), View()->rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // When the drag-enter is refused, no drop is sent.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        // The files are taken once the drop is over.
        QCoreApplication::processEvents();
        return true;
    }
};

TEST_F(TableDropTest, FilesAreTakenInTheOrderGiven) {
    AddRows(3);
    const std::string list = folder.Write("list.txt", "a\r\n\r\nb");
    // A name with an upper-case .CSV suffix is still read as results.
    const std::string results = folder.Write("Results.CSV", "1,x,10,,,\n7,y,,,,\n");
    ASSERT_TRUE(Drop({list, results}));
    // The list replaced the rows, numbered on from 3; the results were appended.
    EXPECT_EQ(Column(0), (Cells{"4", "5", "6", "1", "7"}));
    EXPECT_EQ(Column(1), (Cells{"a", "", "b", "x", "y"}));
    EXPECT_EQ(CountText(), "5 items listed");

    // In reverse order the results are appended first, making 7 rows. The list then replaces them
    // all, numbered on from 7 as 8 to 10, and writes the count as a total.
    ASSERT_TRUE(Drop({results, list}));
    EXPECT_EQ(Column(1), (Cells{"a", "", "b"}));
    EXPECT_EQ(Column(0), (Cells{"8", "9", "10"}));
    EXPECT_EQ(CountText(), "Total: 3");
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(TableDropTest, ABrokenFileIsNamedAndTheNextOneIsStillTaken) {
    const std::string broken = folder.Write("broken.csv", "1,a,,,,\n2,b\n");
    const std::string good = folder.Write("good.csv", "3,c,,,,\n");
    MessageBoxSeam::SetNextAnswer(mrOk);
    ASSERT_TRUE(Drop({broken, good}));
    // The broken file is named with its line and field count ("2,b" has 2 fields), and the good
    // file is still taken.
    EXPECT_EQ(MessagesShown(), Cells{"The file \"" + broken + "\" could not be read: line 2 has 2 fields, not 6."});
    EXPECT_EQ(Column(1), Cells{"c"});
}

TEST_F(TableDropTest, ADragWithAnyOtherFileIsRefused) {
    const std::string list = folder.Write("list.txt", "a\n");
    const std::string picture = folder.Write("banner.gif", "GIF89a");
    // One file of another kind refuses the whole drag, plain text is refused too, and no row is
    // added.
    EXPECT_FALSE(Drop({list, picture}));
    QMimeData text;
    text.setText(QStringLiteral("golf"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QCoreApplication::processEvents();
    EXPECT_EQ(Items().RowCount(), 0);
}

TEST_F(TableMenuTest, DeleteAllIsUndoneAndRedoneFromTheKeysAndTheMenu) {
    // With a thousand rows, the details give only the count.
    AddRows(1000);
    Items().SetRowChecked(9, true);
    const Cells keywords = Column(1);
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4");
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].details, "1000 rows.");
    EXPECT_EQ(Items().RowCount(), 0);

    QAction* undo = window->findChild<QAction*>(QStringLiteral("actUndo"));
    QAction* redo = window->findChild<QAction*>(QStringLiteral("actRedo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    // The action text names the step once its ampersands are removed.
    EXPECT_EQ(undo->text().remove('&'), "Undo Delete All");
    ASSERT_NE(Menu(), nullptr);
    // Once something can be undone, Undo is the menu's first entry.
    EXPECT_EQ(Menu()->actions().value(0), undo);
    EXPECT_FALSE(redo->isEnabled());

    // Ctrl+Z restores every row and the tick on row 9; Ctrl+Y and Ctrl+Shift+Z both redo.
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Column(1), keywords);
    EXPECT_TRUE(Items().IsRowChecked(9));
    EXPECT_EQ(CountText(), "1000 items listed");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text().remove('&'), "Redo Delete All");
    Key(QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_EQ(Items().RowCount(), 0);
    EXPECT_EQ(CountText(), "0 items listed");
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(Items().RowCount(), 0);

    // From the menu, by the entry's own letter.
    Key(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    QMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    const QString text = undo->text();
    const auto amp = text.indexOf('&');
    ASSERT_GE(amp, 0);
    // Typing the Undo entry's own accelerator in the open menu undoes the delete.
    QTest::keyClick(menu, text.at(amp + 1).toLatin1());
    EXPECT_EQ(Items().RowCount(), 1000);
}

TEST_F(TableMenuTest, F2EditsAKeywordEmptiesItsCountsAndTheFileHoldsIt) {
    AddRows(2);
    // Row 0 gets counts, figures, links and a title count, all of which editing its keyword must
    // clear.
    Items().SetCell(0, 2, "880");
    Items().SetCell(0, 3, "12,000");
    VolumeExtras figures;
    figures.cpc = "0.18";
    figures.competition.index = 46;
    Items().Extras().SetVolume(Items().IdAt(0), figures);
    Items().Extras().SetLinks(Items().IdAt(0), 3, {"https://example.com/golf"});
    Items().Extras().SetTitleCount(Items().IdAt(0), "12");
    ClickRow(0);
    QTest::keyClick(View(), Qt::Key_F2);
    auto* editor = View()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("golf shoes"));
    // What Enter in the editor does: the delegate hands the text over.
    emit View()->itemDelegate()->commitData(editor);
    emit View()->itemDelegate()->closeEditor(editor);
    EXPECT_EQ(Column(1), (Cells{"golf shoes", "k2"}));
    // Both count columns are emptied, while the No column keeps its values.
    EXPECT_EQ(Column(2), (Cells{"", ""}));
    EXPECT_EQ(Column(3), (Cells{"", ""}));
    EXPECT_EQ(Column(0), (Cells{"1", "2"}));
    // The figures beside the counts were for the old words too.
    EXPECT_EQ(Items().Extras().Volume(Items().IdAt(0)), nullptr);
    EXPECT_FALSE(Items().Extras().HasLinks(Items().IdAt(0), 3));
    EXPECT_EQ(Items().Extras().TitleCount(Items().IdAt(0)), "");

    const std::string path = folder.Path("edited.csv");
    FileDialogSeam::SetNextAnswer(path);
    Click("btnSaveResults");
    EXPECT_NE(test::TempFolder::Read(path).find("\"golf shoes\""), std::string::npos);

    // Undo brings back the keyword with the counts it had.
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Column(1), (Cells{"k1", "k2"}));
    EXPECT_EQ(Column(3), (Cells{"12,000", ""}));
    const VolumeExtras* back = Items().Extras().Volume(Items().IdAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cpc, "0.18");
    EXPECT_EQ(back->competition.index, 46);
    EXPECT_EQ(Items().Extras().Links(Items().IdAt(0), 3), (std::vector<std::string>{"https://example.com/golf"}));
    EXPECT_EQ(Items().Extras().TitleCount(Items().IdAt(0)), "12");

    // A keyword is one line, and never empty: refused with a word, the row
    // as it was.
    struct Case {
        QString typed;
        const char* said;
    };
    // Each invalid text is refused by setData itself, and the start of its message is checked.
    const Case cases[] = {
        {QStringLiteral("two\nlines"), "A keyword is one line."},
        {QString(), "A keyword cannot be empty."},
        {QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"), "A keyword cannot hold a NUL character."},
    };
    for (const Case& c : cases) {
        // The recorded messages are cleared so each case sees only its own.
        MessageBoxSeam::Reset();
        MessageBoxSeam::SetNextAnswer(mrOk);
        const QModelIndex cell = View()->model()->index(1, 1);
        EXPECT_FALSE(View()->model()->setData(cell, c.typed, Qt::EditRole));
        // Pending events are handled in case the message shows after setData returns.
        QCoreApplication::processEvents();
        ASSERT_EQ(MessagesShown().size(), 1u) << c.said;
        EXPECT_EQ(MessagesShown()[0].rfind(c.said, 0), 0u) << MessagesShown()[0];
        EXPECT_EQ(Column(1), (Cells{"k1", "k2"}));
    }
}

TEST_F(TableMenuTest, PastedLinesBecomeRowsNumberedOn) {
    AddRows(3);
    // Blank lines are skipped, and both CRLF and LF end a line.
    QGuiApplication::clipboard()->setText(QStringLiteral("golf\n\ntennis\r\nchess\r\n"));
    Key(QKeySequence::Paste);
    EXPECT_EQ(Column(1), (Cells{"k1", "k2", "k3", "golf", "tennis", "chess"}));
    EXPECT_EQ(Column(0), (Cells{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(CountText(), "6 items listed");
    EXPECT_TRUE(MessagesShown().empty());
    // The whole paste undoes as one step.
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Column(1), (Cells{"k1", "k2", "k3"}));

    // A line too long for a keyword is left out, and said.
    QGuiApplication::clipboard()->setText(QString(40000, 'x') + QStringLiteral("\nshort"));
    MessageBoxSeam::SetNextAnswer(mrOk);
    Key(QKeySequence::Paste);
    EXPECT_EQ(Column(1), (Cells{"k1", "k2", "k3", "short"}));
    ASSERT_EQ(MessagesShown().size(), 1u);
    EXPECT_EQ(MessagesShown()[0], "1 row was added; 1 line was left out. A keyword can be at most 32767 bytes long; "
                                  "this one has 40000.");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// Ctrl+F: only the golf rows show and the count says how many; the check
// marks, the sort and the deletions act on them alone and say so; Escape
// shows every row again.
TEST_F(TableMenuTest, TheFilterShowsTheGolfRowsAndTheButtonsActOnThem) {
    // "a.b" is present to show that "." is matched literally.
    SetKeywords({"golf clubs", "tennis", "Mini Golf", "soccer", "golf balls", "chess", "a.b"});
    Key(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto* field = Driver().Find<QLineEdit>("edtFilter");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "GOLF");
    // Matching ignores case, so three of the seven rows show.
    ASSERT_EQ(View()->model()->rowCount(), 3);
    EXPECT_EQ(View()->model()->index(1, 1).data().toString(), "Mini Golf");
    EXPECT_EQ(CountText(), "3 of 7 shown");

    // The first button ticks only the shown rows, at their places in the full table.
    Click("bsSkinButton1");
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, true, false, true, false, false}));
    // The sort reorders only the shown rows among the slots they occupy (0, 2 and 4), and hidden
    // rows keep their places.
    ClickHeading(1);
    EXPECT_EQ(Column(1), (Cells{"golf balls", "tennis", "golf clubs", "soccer", "Mini Golf", "chess", "a.b"}));
    EXPECT_EQ(View()->horizontalHeader()->sortIndicatorSection(), 1);
    EXPECT_TRUE(View()->horizontalHeader()->isSortIndicatorShown());

    // Delete All deletes the rows shown; Undo brings them back to their places.
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click("bsSkinButton4");
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].details, "3 shown rows: \"golf balls\", \"golf clubs\" and \"Mini Golf\". "
                                                    "Rows the filter hides stay as they are.");
    // Only the hidden rows remain, and with none of them matching, the count reads "0 of 4 shown".
    EXPECT_EQ(Column(1), (Cells{"tennis", "soccer", "chess", "a.b"}));
    EXPECT_EQ(CountText(), "0 of 4 shown");
    // Undo puts the three rows back in their places, where the filter shows them again.
    Key(QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(Items().RowCount(), 7);
    EXPECT_EQ(View()->model()->rowCount(), 3);
    EXPECT_EQ(CountText(), "3 of 7 shown");

    // A regular expression's characters are plain text.
    field->setFocus();
    field->selectAll();
    // "." matches only "a.b", not every row.
    QTest::keyClicks(field, ".");
    EXPECT_EQ(View()->model()->rowCount(), 1);
    // Escape hides and empties the field, shows every row and restores the plain count.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(View()->model()->rowCount(), 7);
    EXPECT_EQ(CountText(), "7 items listed");
}

} // namespace
} // namespace tw
