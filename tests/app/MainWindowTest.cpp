/*
 * Checks the main window built in this process against its fixed design: window and band sizes,
 * button places and captions, the table's columns, the status panels, where the banner and the
 * right link sit, and what assistive technology reads. Each test makes its own TfrmMain, usually
 * shows it so the layouts settle, and finds widgets by object name through WindowDriver. Message
 * boxes are answered ahead with MessageBoxSeam and read back through MessagesShown. The last two
 * tests go through RunHandler: a thrown exception ends up in FailureReport, and a close that
 * arrives while a handler runs is held until that handler returns.
 */
#include "app/FMain.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"
#include "ui/Gauge.h"
#include "ui/LinkLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace tw {
namespace {

// Adds nothing to SeamTest, so the tests here share its set-up and the banner suite can derive
// from it.
class MainWindowTest : public test::SeamTest {};
using test::WindowDriver;

TEST_F(MainWindowTest, StartsWithTheLayoutsCaptionsAndTexts) {
    TfrmMain window;
    window.show();
    WindowDriver w(window);
    EXPECT_EQ(window.windowTitle(), "Tarnwick");
    EXPECT_EQ(window.size(), QSize(644, 455));
    // Making the window sets the global frmMain to it, so code that reaches the window through
    // that global sees this one.
    EXPECT_EQ(frmMain, &window);
    EXPECT_EQ(w.Sort().SortColumn, -1);
    EXPECT_TRUE(w.Sort().SortAscending);
    EXPECT_FALSE(w.StopRequested());
    EXPECT_EQ(w.SearchType(), stPrecise);
    EXPECT_TRUE(w.MainKeyword().empty());
    EXPECT_EQ(w.Text("MainStatusPanel"), "");
    EXPECT_EQ(w.Text("bsSkinStatusPanel1"), "Main Keyword: ");
    // The count panel starts as "0 item listed" and keeps that text until UpdateRowCount rewrites
    // it.
    EXPECT_EQ(w.Text("SecondStatusPanel"), "0 item listed");
    EXPECT_EQ(w.Find<Gauge>("MainGauge")->MaxValue(), 100);
    EXPECT_EQ(w.Find<Gauge>("MainGauge")->Progress(), 0);
    for (LinkLabel* link : {w.Find<LinkLabel>("lblLink1URL"), w.Find<LinkLabel>("lblLink2URL")}) {
        EXPECT_EQ(link->text(), "Google");
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(link->height(), 14);
        EXPECT_EQ(link->y(), 32);
    }
    EXPECT_EQ(w.Find("lblLink1URL")->x(), 13);
    EXPECT_EQ(w.Find("imgBanner")->cursor().shape(), Qt::ArrowCursor);
}

// The bands stack with no gaps: each starts where the one above ends (33, 98, 384, 438), and
// 33+65+286+54+17 = 455, the window's height.
TEST_F(MainWindowTest, BandsStackWithTheirHeights) {
    TfrmMain window;
    window.show();
    const WindowDriver w(window);
    const struct {
        const char* name;
        QRect geometry;
    } bands[] = {
        {"bsSkinPanel1", {0, 0, 644, 33}},       {"panBanner", {0, 33, 644, 65}},
        {"bsSkinPanel3", {0, 98, 644, 286}},     {"bsSkinPanel4", {0, 384, 644, 54}},
        {"bsSkinStatusBar1", {0, 438, 644, 17}},
    };
    for (const auto& band : bands)
        EXPECT_EQ(w.Find(band.name)->geometry(), band.geometry) << band.name;
    const struct {
        const char* name;
        int width;
    } panels[] = {{"bsSkinStatusPanel1", 160}, {"SecondStatusPanel", 82}, {"MainGauge", 130}, {"MainStatusPanel", 272}};
    for (const auto& panel : panels)
        EXPECT_EQ(w.Find(panel.name)->width(), panel.width) << panel.name;
    // The status text fills the first panel's place in the bar, also after a resize.
    const QWidget* status = w.Find("MainStatusPanel");
    // mapTo gives the panel's origin in window coordinates; y 438 is the status bar's top, so the
    // text runs along the bar's left end at its full height.
    EXPECT_EQ(QRect(status->mapTo(&window, QPoint()), status->size()), QRect(0, 438, 272, 17));
    window.resize(744, 455);
    QApplication::processEvents();
    // Widening the window by 100 pixels widens only the status text, from 272 to 372; the other
    // three panels keep their widths.
    EXPECT_EQ(QRect(status->mapTo(&window, QPoint()), status->size()), QRect(0, 438, 372, 17));
}

TEST_F(MainWindowTest, ALongStatusTextIsCutNotWideningTheWindow) {
    // "Getting URL: " with a long address used to push the window wider.
    TfrmMain window;
    window.show();
    const WindowDriver w(window);
    w.SetText("MainStatusPanel", "Getting URL: http://127.0.0.1:40000/keyword-suggestion-tool.html?password=ABCDE"
                                 "&random=0123456789abcdef&seed=garden+tools+and+more");
    // processEvents lets the layout react to the new text before the sizes are read; neither the
    // window nor the panel follows the text's width.
    QApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(644, 455));
    EXPECT_EQ(w.Find("MainStatusPanel")->width(), 272);
}

// The window is never shown here, so these geometries are the ones set when it is made.
TEST_F(MainWindowTest, ButtonsStandWhereTheLayoutPutsThem) {
    TfrmMain window;
    const WindowDriver w(window);
    struct Expected {
        const char* name;
        const char* caption;
        int left, width;
    };
    // Every button is 20 high with its top at 7; in each row a button starts about three pixels
    // past the one before it, e.g. 7+99 = 106 and the next at 109.
    const Expected buttons[] = {
        {"btnMainKeyword", "Main Keyword", 7, 99},      {"btnGatherKeyword", "Gather Keywords", 109, 98},
        {"btnAddKeyword", "Add Keywords", 210, 99},     {"btnGatherData", "Gather Data", 312, 98},
        {"btnSaveResults", "Save Results", 414, 98},    {"btnMakeMoney", "Make Money", 516, 98},
        {"bsSkinButton1", "Select All", 9, 100},        {"bsSkinButton2", "Clear Selection", 112, 100},
        {"bsSkinButton3", "Delete Selected", 215, 100}, {"bsSkinButton4", "Delete All", 319, 99},
    };
    QWidget* previous = nullptr;
    for (const auto& e : buttons) {
        SCOPED_TRACE(e.name);
        auto* button = w.Find<QPushButton>(e.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), e.caption);
        EXPECT_EQ(button->geometry(), QRect(e.left, 7, e.width, 20));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // Tab order is checked only between neighbours with the same parent, so the step from
        // btnMakeMoney to bsSkinButton1, which sit in different bands, is skipped.
        if (previous && previous->parentWidget() == button->parentWidget()) {
            EXPECT_EQ(previous->nextInFocusChain(), button) << "tab order runs left to right";
        }
        previous = button;
    }
}

TEST_F(MainWindowTest, TableHasSixFixedColumnsAndReactsToHeadingsOnlyWhileSortable) {
    TfrmMain window;
    window.show();
    const WindowDriver w(window);
    auto* lvwItems = w.Find<QTableView>("lvwItems");
    QHeaderView* header = lvwItems->horizontalHeader();
    const char* captions[] = {"No", "Keywords", "Searches", "Google", "Yahoo", "Msn"};
    // Together the columns take 49+132+132+3*104 = 625 pixels, narrower than the 644-pixel window.
    const int widths[] = {49, 132, 132, 104, 104, 104};
    ASSERT_EQ(lvwItems->model()->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(lvwItems->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(header->sectionSize(c), widths[c]);
    }
    EXPECT_TRUE(lvwItems->showGrid());
    // Several rows are selected with Shift and Ctrl, for copying.
    EXPECT_EQ(lvwItems->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(lvwItems->font().family(), "Arial");
    EXPECT_EQ(lvwItems->font().pixelSize(), 14);
    EXPECT_EQ(lvwItems->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    // The skinned scroll bar names lead to the table's own scroll bars, not to separate widgets.
    EXPECT_EQ(w.Find("bsSkinScrollBar1"), lvwItems->verticalScrollBar());
    EXPECT_EQ(w.Find("bsSkinScrollBar2"), lvwItems->horizontalScrollBar());
    EXPECT_TRUE(header->sectionsClickable());
    // SetSortable only switches whether the heading sections take clicks; while it is off, a click
    // on a heading cannot reach the sort.
    w.SetSortable(false);
    EXPECT_FALSE(header->sectionsClickable());
    w.SetSortable(true);
    EXPECT_TRUE(header->sectionsClickable());
}

TEST_F(MainWindowTest, RowsShowInTheTableAndTheCountPanelFollowsUpdateRowCount) {
    TfrmMain window;
    const WindowDriver w(window);
    w.Rows().AddKeywordRow(1, "golf", "");
    QAbstractItemModel* model = w.Find<QTableView>("lvwItems")->model();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->index(0, 1).data().toString(), "golf");
    EXPECT_EQ(w.Text("SecondStatusPanel"), "0 item listed");
    // rcItemsListed writes "N items listed" with no singular form for one row; rcTotal writes
    // "Total: N".
    w.UpdateRowCount(rcItemsListed);
    EXPECT_EQ(w.Text("SecondStatusPanel"), "1 items listed");
    w.UpdateRowCount(rcTotal);
    EXPECT_EQ(w.Text("SecondStatusPanel"), "Total: 1");
}

TEST_F(MainWindowTest, ReadsAsTheProgramsWindowToAssistiveTechnology) {
    TfrmMain window;
    window.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Window) << "not a filler";
    EXPECT_EQ(face->text(QAccessible::Name), "Tarnwick");
    // The bands and their controls are still there, in the layout's order.
    std::vector<std::string> bands;
    // The window's direct accessible children are the five bands, read in the order the layout
    // stacks them.
    for (int i = 0; i < face->childCount(); ++i)
        bands.push_back(face->child(i)->object()->objectName().toStdString());
    EXPECT_EQ(bands, (std::vector<std::string>{"bsSkinPanel1", "panBanner", "bsSkinPanel3", "bsSkinPanel4",
                                               "bsSkinStatusBar1"}));
    QAccessibleInterface* buttons = face->child(0);
    ASSERT_GT(buttons->childCount(), 0);
    EXPECT_EQ(buttons->child(0)->role(), QAccessible::Button);
    EXPECT_EQ(buttons->child(0)->text(QAccessible::Name), "Main Keyword");
}

// One banner case: the window's width, the picture's size, and the top-left corner the banner
// label is expected to take in its band.
struct BannerCase {
    int windowWidth;
    QSize picture;
    QPoint expected;
};

class BannerPlacementTest : public MainWindowTest, public ::testing::WithParamInterface<BannerCase> {};

// The expected corners fit the band's size halved minus the picture's size halved, each size
// halved with integer division: x = 644/2 - 481/2 = 322 - 240 = 82, y = 65/2 - 60/2 = 32 - 30 = 2.
// Negative corners stand as they come: 200 - 240 = -40, and 32 - 50 = -18 for a 100-high picture.
TEST_P(BannerPlacementTest, HalvesEachSizeOnItsOwn) {
    const BannerCase c = GetParam();
    TfrmMain window;
    const WindowDriver w(window);
    QPixmap picture(c.picture);
    picture.fill(Qt::gray);
    auto* banner = w.Find<QLabel>("imgBanner");
    // The picture and the new width are both set before show, so the first layout already sees
    // them.
    banner->setPixmap(picture);
    window.resize(c.windowWidth, 455);
    window.show();
    EXPECT_EQ(w.Find("panBanner")->height(), 65);
    EXPECT_EQ(banner->size(), c.picture);
    EXPECT_EQ(banner->pos(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BannerPlacementTest,
                         ::testing::Values(BannerCase{644, {480, 60}, {82, 2}},   // built-in picture at design size
                                           BannerCase{644, {481, 60}, {82, 2}},   // 322 - 240, not 81
                                           BannerCase{400, {480, 60}, {-40, 2}},  // narrower than the picture
                                           BannerCase{644, {480, 100}, {82, -18}} // taller than the band
                                           ));

TEST_F(MainWindowTest, BuiltInBannerIsTheGreyPictureAtItsPlace) {
    TfrmMain window;
    window.show();
    const WindowDriver w(window);
    const QImage banner = w.Find<QLabel>("imgBanner")->pixmap().toImage();
    EXPECT_EQ(banner.size(), QSize(480, 60));
    // The pixel is compared through QColor, which leaves out how the image's format stores the
    // colour.
    EXPECT_EQ(QColor(banner.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(w.Find("imgBanner")->pos(), QPoint(82, 2));
}

TEST_F(MainWindowTest, RightLinkKeepsItsRightEdgeWhenTheWindowOrCaptionChanges) {
    TfrmMain window;
    window.show();
    const WindowDriver w(window);
    QWidget* bar = w.Find("bsSkinPanel4");
    auto* link = w.Find<LinkLabel>("lblLink2URL");
    // The gap is measured from the link's right edge to the bar's right edge; it stays 18 at the
    // design width, after a resize to 900, and after a longer caption.
    const auto rightGap = [&] { return bar->width() - (link->x() + link->width()); };
    EXPECT_EQ(rightGap(), 18);
    window.resize(900, 500);
    QApplication::processEvents();
    EXPECT_EQ(bar->width(), 900);
    EXPECT_EQ(rightGap(), 18);
    const int oldLeft = link->x();
    link->SetCaption("A much longer caption");
    EXPECT_EQ(rightGap(), 18);
    EXPECT_LT(link->x(), oldLeft) << "the text grows to the left";
}

TEST_F(MainWindowTest, FailureInAHandlerReachesTheReportAndTheProgramGoesOn) {
    // RunHandler catches the exception and records the handler's name and message, and no handler
    // counts as running once it returns.
    RunHandler("btnTestClick", [] { throw std::runtime_error("boom"); });
    ASSERT_EQ(FailureReport::Entries().size(), 1u);
    EXPECT_EQ(FailureReport::Entries()[0].where, "btnTestClick");
    EXPECT_EQ(FailureReport::Entries()[0].what, "boom");
    EXPECT_EQ(HandlersRunning(), 0);
    TfrmMain window;
    window.show();
    MessageBoxSeam::SetNextAnswer(mrOk);
    // With no rows, Save Results only says there is nothing to save, which shows that the click
    // handler still runs.
    WindowDriver(window).Click("btnSaveResults"); // still answers clicks afterwards
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"You don't have any data to save."});
}

TEST_F(MainWindowTest, CloseDuringAnActionWaitsForItAndDialogsAnswerCancel) {
    auto* w = new TfrmMain;
    // The window deletes itself once closed, so the QPointer tells whether it still exists.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TfrmMain> alive(w);
    w->show();
    int answerAfterClose = 0;
    bool closedWhileRunning = true;
    RunHandler("longAction", [&] {
        w->close(); // arrives while the action still runs
        closedWhileRunning = !w->isVisible();
        // Asked while the close waits, a message box answers mrCancel.
        answerAfterClose = ShowMessageBox("Question?", mbOkCancel);
    });
    EXPECT_FALSE(closedWhileRunning) << "the window stays until the action returns";
    EXPECT_EQ(answerAfterClose, mrCancel);
    QTRY_VERIFY(alive.isNull() || !alive->isVisible());
    // If the window is already gone, data() is null and the delete does nothing.
    delete alive.data();
}

} // namespace
} // namespace tw
