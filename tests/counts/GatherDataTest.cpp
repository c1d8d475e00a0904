// "Gather Data" as the user meets it: the button, the search type dialog
// and the guard, before any page is asked for.
#include "app/FMain.h"
#include "base/Paths.h"
#include "counts/FSelectSearch.h"
#include "tests/counts/GatherDataFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tw {
namespace {

// Adds nothing to the fixture. Each test makes its own window with MakeWindow and queues the
// search type dialog's answer with AnswerSearchDialog before it clicks.
class GatherDataTest : public test::GatherDataFixture {};

// Runs twice, once idle and once with a run begun over an empty table. In both passes the
// empty-table message comes before the dialog, and the caption stays as it was.
TEST_F(GatherDataTest, EmptyTableShowsTheMessageAndNoDialog) {
    for (const char* caption : {"Gather Data", "Stop"}) {
        auto window = MakeWindow();
        const test::WindowDriver w(*window);
        // A run under way (its rows deleted meanwhile) shows "Stop".
        const bool going = std::string(caption) == "Stop";
        // TryBegin is called only on the Stop pass. The idle pass keeps an empty optional, so the
        // assert below checks both passes.
        auto run = going ? w.GatherDataRun().TryBegin() : std::nullopt;
        ASSERT_EQ(run.has_value(), going);
        if (run)
            run->Go();
        // This Cancel is queued but must go unused: answer->seen stays false because the message
        // ends the click first.
        const DialogAnswer answer = AnswerSearchDialog(Cancel);
        MessageBoxSeam::SetNextAnswer(mrOk);
        ClickGatherData(*window);
        FinishDrivers();
        EXPECT_FALSE(answer->seen) << caption;
        EXPECT_EQ(MessagesShown(),
                  std::vector<std::string>{"You need add keywords to gather data from search engines."});
        EXPECT_EQ(w.Text("btnGatherData"), caption);
        EXPECT_FALSE(w.StopRequested());
        // Resets the seam inside the loop, so the second pass starts from a cleared seam.
        MessageBoxSeam::Reset();
    }
}

// Sets up broad search, a raised stop flag and a status text so that Cancel can be seen to leave
// each of them untouched.
TEST_F(GatherDataTest, CancelInTheDialogChangesNothing) {
    auto window = MakeWindow();
    const test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    w.SetSearchType(stBroad);
    w.SetStopRequested(true);
    w.SetText("MainStatusPanel", "before");
    // Precise would be chosen, were it not for Cancel.
    const DialogAnswer answer = AnswerSearchDialog(Cancel, true, true);
    ClickGatherData(*window);
    FinishDrivers();
    EXPECT_TRUE(answer->seen);
    EXPECT_EQ(w.SearchType(), stBroad);
    EXPECT_TRUE(w.StopRequested());
    EXPECT_EQ(w.Text("btnGatherData"), "Gather Data");
    EXPECT_TRUE(w.Sortable());
    EXPECT_EQ(w.Text("MainStatusPanel"), "before");
    // The dialog sets frmSelSearch to itself when it is built, so null here shows that it did not
    // outlive the click.
    EXPECT_EQ(frmSelSearch, nullptr);
    EXPECT_TRUE(MessagesShown().empty());
}

// The first dialog closes with its boxes set to false and true. The second still opens with the
// first box ticked and the second clear, so no choice carries over to the next start.
TEST_F(GatherDataTest, EveryStartOpensAFreshDialog) {
    auto window = MakeWindow();
    const test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    const DialogAnswer first = AnswerSearchDialog(Cancel, false, true);
    ClickGatherData(*window);
    FinishDrivers();
    const DialogAnswer second = AnswerSearchDialog(Cancel);
    ClickGatherData(*window);
    FinishDrivers();
    ASSERT_TRUE(second->seen);
    EXPECT_TRUE(second->firstTickedOnOpen);
    EXPECT_FALSE(second->secondTickedOnOpen);
}

// The other handle holds the network-action slot, so the click is refused with the wait message
// and the queued Ok is never used.
TEST_F(GatherDataTest, RefusedWhileAnotherDownloadRuns) {
    auto window = MakeWindow();
    const test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    auto other = w.NetworkActions().TryBegin();
    ASSERT_TRUE(other);
    const DialogAnswer answer = AnswerSearchDialog(Ok);
    MessageBoxSeam::SetNextAnswer(mrOk);
    ClickGatherData(*window);
    FinishDrivers();
    EXPECT_FALSE(answer->seen);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please wait until the current download has finished."});
    EXPECT_EQ(w.Text("btnGatherData"), "Gather Data");
    EXPECT_TRUE(w.Sortable());
}

TEST_F(GatherDataTest, StopBranchPutsTheButtonBack) {
    auto window = MakeWindow();
    const test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    auto run = w.GatherDataRun().TryBegin();
    ASSERT_TRUE(run);
    run->Go();
    EXPECT_EQ(w.Text("btnGatherData"), "Stop");
    EXPECT_FALSE(w.Sortable());
    ClickGatherData(*window);
    EXPECT_TRUE(w.StopRequested());
    EXPECT_EQ(w.Text("btnGatherData"), "Gather Data");
    EXPECT_TRUE(w.Sortable());
    EXPECT_TRUE(MessagesShown().empty());
}

// Only a live run counts. A caption set to Stop by hand still opens the dialog and raises no stop
// flag.
TEST_F(GatherDataTest, ACaptionAloneIsNoRun) {
    auto window = MakeWindow();
    const test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    w.SetText("btnGatherData", "Stop");
    const DialogAnswer answer = AnswerSearchDialog(Cancel);
    ClickGatherData(*window);
    FinishDrivers();
    EXPECT_TRUE(answer->seen);
    EXPECT_FALSE(w.StopRequested());
}

} // namespace
} // namespace tw
