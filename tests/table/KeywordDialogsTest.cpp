/*
 * Checks the two keyword dialogs as a user meets them: fixed size, control places and captions,
 * tab order, centring, and what OK, Cancel, Enter and Browse do. FormDriver reaches controls by
 * object name, so the names in these tables must match the dialogs' own. Any action that shows a
 * message box or file dialog goes through the seams. A test queues the answer with SetNextAnswer
 * before the click or key, then reads what was shown through MessagesShown, History or
 * LastRequest.
 */
#include "base/Paths.h"
#include "table/FAddKeywords.h"
#include "table/FMainKeyword.h"
#include "tests/support/FileFixture.h"
#include "tests/support/FormDriver.h"
#include "tests/support/Seams.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace tw {
namespace {

// Expected state of one control, found by object name; the text is compared for labels and buttons
// only, so an edit's nullptr is never read.
struct Control {
    const char* name;
    const char* text; // nullptr for an edit that starts empty
    QRect geometry;
};

// Size, minimum and maximum must all be equal so the dialog cannot be resized, and the frame may
// have no maximise or help button. Labels must use plain text so a caption is never read as rich
// text. The tab order is compared as a whole list, so an extra focusable widget fails as surely as
// a missing one.
void ExpectLayout(QDialog& dialog, const char* title, QSize client, const std::vector<Control>& controls,
                  const std::vector<const char*>& tabOrder) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), title);
    EXPECT_EQ(dialog.size(), client);
    EXPECT_EQ(dialog.minimumSize(), client);
    EXPECT_EQ(dialog.maximumSize(), client);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    for (const auto& c : controls) {
        QWidget* w = dialog.findChild<QWidget*>(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text().toStdString(), c.text) << c.name;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << c.name;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(button->text().toStdString(), c.text) << c.name;
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            EXPECT_TRUE(edit->text().isEmpty()) << c.name;
        }
    }
    // Tab order: from the first stop round the focus chain and back.
    QWidget* first = dialog.findChild<QWidget*>(tabOrder.front());
    // Only widgets that take focus by Tab are listed, so labels are skipped. The focus chain is
    // circular, so the walk ends on coming back to the first stop; the cap of 20 ends it if that
    // stop is never reached again.
    std::vector<std::string> order;
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != first && order.size() < 20);
    EXPECT_EQ(order, std::vector<std::string>(tabOrder.begin(), tabOrder.end()));
}

// The dialog must be shown before it has a screen and a frame. The frame's centre, title bar
// included, must lie within one pixel of the centre of the screen's available area, which allows
// for halving odd sizes. reject() closes it again.
void ExpectCentredOnScreen(QDialog& dialog) {
    dialog.show();
    const QRect area = dialog.screen()->availableGeometry();
    const QPoint centre = dialog.frameGeometry().center();
    EXPECT_LE(std::abs(centre.x() - area.center().x()), 1);
    EXPECT_LE(std::abs(centre.y() - area.center().y()), 1);
    dialog.reject();
}

class KeywordDialogsTest : public test::SeamTest {};

TEST_F(KeywordDialogsTest, MainKeywordLayout) {
    TfrmMainKeyword dialog;
    EXPECT_EQ(dialog.objectName(), "frmMainKeyword");
    // Tab runs from the edit to OK and then to Cancel.
    ExpectLayout(dialog, "Main Keyword", {309, 109},
                 {{"lblMainKeyword", "Please type the main keyword(s) Eg: golf, soccer:", {13, 13, 292, 16}},
                  {"edtMainKeyword", nullptr, {13, 37, 280, 15}},
                  {"btnOk", "Ok", {68, 67, 82, 21}},
                  {"btnCancel", "Cancel", {157, 67, 82, 21}}},
                 {"edtMainKeyword", "btnOk", "btnCancel"});
    ExpectCentredOnScreen(dialog);
}

TEST_F(KeywordDialogsTest, AddKeywordsLayout) {
    TfrmAddKeywords dialog;
    EXPECT_EQ(dialog.objectName(), "frmAddKeywords");
    // Tab order is not screen order: after the keyword edit it visits OK and Cancel, then the list
    // edit and Browse.
    ExpectLayout(dialog, "Enter Keyword(s)", {426, 147},
                 {{"lblAddKeyword", "Please type keyword(s) Eg: golf, soccer:", {9, 13, 239, 16}},
                  {"edtAddKeyword", nullptr, {9, 33, 326, 15}},
                  {"lblList", "Or add a file with a keyword list (one group of keywords per line):", {9, 59, 378, 16}},
                  {"edtList", nullptr, {9, 78, 326, 15}},
                  {"btnBrowse", "Browse", {344, 77, 63, 21}},
                  {"btnOk", "Ok", {102, 107, 82, 21}},
                  {"btnCancel", "Cancel", {190, 107, 82, 21}}},
                 {"edtAddKeyword", "btnOk", "btnCancel", "edtList", "btnBrowse"});
    ExpectCentredOnScreen(dialog);
}

TEST_F(KeywordDialogsTest, MainKeywordOkRefusesOnlyAnEmptyField) {
    TfrmMainKeyword dialog;
    const test::FormDriver d(dialog);
    dialog.show();
    // The refusal box appears during the click, so its answer has to be queued first.
    MessageBoxSeam::SetNextAnswer(mrOk);
    d.Click("btnOk");
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please add a Main Keyword."});
    EXPECT_TRUE(dialog.isVisible());

    // A single space is enough to pass, and Keyword returns it untrimmed.
    d.Type("edtMainKeyword", " ");
    d.Click("btnOk");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Keyword(), " ");
    // The one box in History came from the first click; the accepted click showed none.
    EXPECT_EQ(MessageBoxSeam::History().size(), 1u);
}

TEST_F(KeywordDialogsTest, EnterInAnyFieldRunsOk) {
    // Return and Enter, alone or with Shift or Control, all run OK from an edit: 3 modifiers by 2
    // keys make six rounds.
    for (auto modifiers : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier}) {
        for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
            TfrmMainKeyword main;
            const test::FormDriver m(main);
            main.show();
            m.Type("edtMainKeyword", "golf");
            m.Key("edtMainKeyword", key, modifiers);
            EXPECT_EQ(main.result(), QDialog::Accepted);

            TfrmAddKeywords add;
            const test::FormDriver a(add);
            add.show();
            a.Type("edtList", "no such file.txt");
            MessageBoxSeam::SetNextAnswer(mrOk);
            // With the list edit holding a path to no file, Enter in either edit of the add dialog
            // refuses with one box and leaves the dialog open.
            a.Key("edtAddKeyword", key, modifiers);
            MessageBoxSeam::SetNextAnswer(mrOk);
            a.Key("edtList", key, modifiers);
            EXPECT_TRUE(add.isVisible());
            // Both fields empty is accepted, as the ordered cases further down show.
            a.SetText("edtList", "");
            a.Key("edtList", key, modifiers);
            EXPECT_EQ(add.result(), QDialog::Accepted);
        }
    }
    // Each of the six rounds shows two refusals, which makes 12 boxes with the same text.
    EXPECT_EQ(MessagesShown(), std::vector<std::string>(12, "Please select a valid file."));
}

TEST_F(KeywordDialogsTest, CancelAndTheFrameCloseButtonReject) {
    TfrmMainKeyword main;
    const test::FormDriver m(main);
    main.show();
    m.Type("edtMainKeyword", "golf");
    // Cancel rejects even though the edit holds text. Closing from the frame rejects too, and
    // neither asks anything, so History stays empty.
    m.Click("btnCancel");
    EXPECT_EQ(main.result(), QDialog::Rejected);

    TfrmAddKeywords add;
    add.show();
    test::FormDriver(add).Type("edtAddKeyword", "golf");
    add.close();
    EXPECT_EQ(add.result(), QDialog::Rejected);
    EXPECT_TRUE(MessageBoxSeam::History().empty());
}

TEST_F(KeywordDialogsTest, AddKeywordsOkDecidesInOrder) {
    test::TempFolder folder;
    const std::string file = folder.Write("list.txt", "a\r\n");
    // The checks run in order. Both fields filled is refused before the list path is looked at, so
    // a missing file there still gets "only one way". A list path alone must name an existing
    // file, so a missing path, a folder and a blank " " are refused. Either field alone otherwise,
    // or both empty, closes with OK and returns the values as typed.
    const struct {
        const char* keyword;
        std::string list;
        const char* message; // nullptr: closes with OK
    } cases[] = {
        {"golf", file, "Please select only one way to add keywords."},
        {"golf", "missing.txt", "Please select only one way to add keywords."},
        {"golf, soccer", "", nullptr},
        {"", file, nullptr},
        {"", folder.Path("missing.txt"), "Please select a valid file."},
        {"", folder.Folder(), "Please select a valid file."},
        {"", " ", "Please select a valid file."},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts from a reset message box seam and a new dialog.
        MessageBoxSeam::Reset();
        TfrmAddKeywords dialog;
        const test::FormDriver d(dialog);
        dialog.show();
        d.SetText("edtAddKeyword", c.keyword);
        d.SetText("edtList", c.list);
        // The answer is queued only when a box is expected.
        if (c.message)
            MessageBoxSeam::SetNextAnswer(mrOk);
        d.Click("btnOk");
        SCOPED_TRACE(std::string(c.keyword) + " | " + c.list);
        if (c.message) {
            EXPECT_EQ(MessagesShown(), std::vector<std::string>{c.message});
            // A refusal keeps the dialog open with both fields as they were.
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(d.Text("edtAddKeyword"), c.keyword);
            EXPECT_EQ(d.Text("edtList"), c.list);
        } else {
            EXPECT_TRUE(MessagesShown().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Keyword(), c.keyword);
            EXPECT_EQ(dialog.ListPath(), c.list);
        }
    }
}

// Browse asks for a .txt file to open, starting in the program folder, and writes the chosen path
// over the list edit's old text.
TEST_F(KeywordDialogsTest, BrowseOpensTextFilesInTheProgramFolder) {
    TfrmAddKeywords dialog;
    const test::FormDriver d(dialog);
    dialog.show();
    d.SetText("edtList", "old.txt");
    FileDialogSeam::SetNextAnswer("/data/keywords.txt");
    d.Click("btnBrowse");
    EXPECT_EQ(d.Text("edtList"), "/data/keywords.txt");
    const auto& request = FileDialogSeam::LastRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->kind, FileDialogRequest::Open);
    EXPECT_EQ(request->title, "Open file");
    // The filter gives a description and a pattern separated by "|".
    EXPECT_EQ(request->filter, "Text files (*.txt)|*.txt");
    EXPECT_EQ(request->folder, ProgramFolder());

    // A cancelled choice (nullopt) leaves the earlier path in place.
    FileDialogSeam::SetNextAnswer(std::nullopt);
    d.Click("btnBrowse");
    EXPECT_EQ(d.Text("edtList"), "/data/keywords.txt");
}

} // namespace
} // namespace tw
