/*
 * Checks the two guards of the Gather Keywords button without any network: a download already
 * under way and an empty main keyword. Each test builds its own window, drives it through
 * WindowDriver and answers the message box through the seam.
 */
#include "app/FMain.h"
#include "suggest/FCaptcha.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tw {
namespace {

class GatherKeywordsGuard : public test::SeamTest {};

TEST_F(GatherKeywordsGuard, RefusedWhileAnotherDownloadRuns) {
    TfrmMain window;
    const test::WindowDriver w(window);
    w.SetMainKeyword("golf");
    w.SetStopRequested(true);
    w.Rows().AddKeywordRow(1, "kept", "");
    {
        // Holding the network action slot for this block makes the click be refused; the slot is
        // released at the end of the block, so Busy is false afterwards.
        auto other = w.NetworkActions().TryBegin();
        ASSERT_TRUE(other);
        MessageBoxSeam::SetNextAnswer(mrOk);
        w.Click("btnGatherKeyword");
    }
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please wait until the current download has finished."});
    // The refused click leaves the stop flag as it was, whereas the empty keyword check below
    // clears it.
    EXPECT_TRUE(w.StopRequested());
    EXPECT_EQ(w.Rows().RowCount(), 1);
    EXPECT_FALSE(w.NetworkActions().Busy());
}

TEST_F(GatherKeywordsGuard, EmptyMainKeyword) {
    TfrmMain window;
    const test::WindowDriver w(window);
    w.SetStopRequested(true);
    MessageBoxSeam::SetNextAnswer(mrOk);
    w.Click("btnGatherKeyword");
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please enter a main keyword before gather keywords."});
    EXPECT_FALSE(w.StopRequested());
    EXPECT_FALSE(w.NetworkActions().Busy());
}

} // namespace
} // namespace tw
