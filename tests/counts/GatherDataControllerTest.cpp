// "Gather Data" behind its controller, without the window: the run goes on
// after the click, its counts and outcomes land in the rows asked, and the
// button and the network come back once it has ended.
#include "counts/GatherDataController.h"
#include "sources/SpendQuestion.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/EventWait.h"
#include "tests/support/HeldPages.h"
#include "tests/support/RecordingView.h"
#include "ui/Preferences.h"

namespace tw {
namespace {

std::optional<std::string> CountNamingTheRequest(const std::string& address) {
    const std::string keyword = address.substr(address.find('=') + 1);
    if (address.find("/search?q=") != std::string::npos)
        return test::GooglePage("g:" + keyword);
    if (address.find("/search?p=") != std::string::npos)
        return test::YahooPage("y:" + keyword);
    return test::MsnPage("m:" + keyword);
}

class GatherDataControllerTest : public test::GatherDataFixture {
protected:
    GatherDataControllerTest() {
        controller.UseSettings(EngineSettings{});
        controller.OnSortable = [this](bool on) { sortable = on; };
        table.AddKeywordRow(1, "golf", "");
        table.AddKeywordRow(2, "tennis", "");
    }
    // Answers every request as it comes, until the run has ended.
    bool AnswerUntilEnded() {
        return test::EventsUntil([this] {
            for (const std::size_t open : pages.Open())
                pages.Answer(open, CountNamingTheRequest(pages.requests[open].asked.address));
            return ends > 0;
        });
    }

    KeywordTable table;
    StopState stop;
    NetworkBusy network;
    test::HeldPages pages{stop};
    test::RecordingStatus status;
    std::vector<std::string> captions;
    int ends = 0;
    // Whether the headings may sort, as the run last said.
    bool sortable = true;
    GatherDataController controller{
        table, pages, stop, network,
        RunWindow{status, nullptr, [this](const std::string& c) { captions.push_back(c); }, [this] { ++ends; }}};
};

TEST_F(GatherDataControllerTest, RunGoesOnAfterTheClickAndGivesEverythingBackAtItsEnd) {
    // Side by side, the run's own progress reaches the status bar.
    EngineSettings sideBySide;
    sideBySide.parallelEngines = true;
    controller.UseSettings(sideBySide);
    AnswerSearchDialog(Ok, false, true);
    controller.GatherDataClick();
    FinishDrivers();
    EXPECT_EQ(controller.SearchType(), stBroad);
    EXPECT_TRUE(controller.Going());
    EXPECT_TRUE(network.Busy());
    EXPECT_FALSE(sortable) << "no sort while the run goes";
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(controller.Going());
    EXPECT_FALSE(network.Busy());
    EXPECT_TRUE(sortable);
    EXPECT_EQ(captions, (std::vector<std::string>{"Stop", "Gather Data"}));
    ASSERT_EQ(pages.requests.size(), 6u);
    EXPECT_EQ(table.GetCell(1, 3), "g:tennis");
    EXPECT_EQ(table.GetCell(1, 5), "m:tennis");
    EXPECT_EQ(status.shown.status, kStatusCompleted);
    // Each cell asked keeps how it was asked, until the table is emptied.
    EXPECT_NE(controller.CellNote(0, 3), "");
    EXPECT_EQ(controller.CellNote(0, 2), "") << "not an engine column";
    controller.ForgetOutcomes();
    EXPECT_EQ(controller.CellNote(0, 3), "");
}

TEST_F(GatherDataControllerTest, EmptyCellsRunAsksOnlyThoseAndStopEndsIt) {
    table.SetCell(0, 3, "1");
    table.SetCell(0, 4, "2");
    table.SetCell(0, 5, "3");
    AnswerSearchDialog(Ok);
    controller.GatherEmptyCellsClick();
    FinishDrivers();
    ASSERT_EQ(pages.requests.size(), 1u);
    EXPECT_NE(pages.requests[0].asked.address.find("tennis"), std::string::npos);
    // Stop: the request under way is cut, the button is back at once.
    controller.GatherDataClick();
    EXPECT_EQ(captions, (std::vector<std::string>{"Stop", "Gather Data"}));
    EXPECT_TRUE(controller.Going()) << "winding down until the cut request has answered";
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(pages.requests.size(), 1u);
    EXPECT_EQ(table.GetCell(1, 3), "");
    EXPECT_FALSE(network.Busy());
}

TEST_F(GatherDataControllerTest, RunAdviceNamesTheBuiltInEnginesTheLastRunFoundGone) {
    EXPECT_EQ(controller.RunAdvice(), Advice{}) << "no run yet";
    AnswerSearchDialog(Ok);
    controller.GatherDataClick();
    FinishDrivers();
    ASSERT_TRUE(test::EventsUntil([this] {
        for (const std::size_t open : pages.Open())
            pages.Answer(open, "<html><head><title>Before you continue</title></head><body></body></html>");
        return ends > 0;
    }));
    const Advice gone = controller.RunAdvice();
    EXPECT_NE(gone.text.find("Before you continue"), std::string::npos) << gone.text;
    EXPECT_EQ(gone.offers, std::vector<Advice::Offer>{Advice::Offer::ChooseSources});
    // Settings loaded since do not change what the run's cells tell.
    controller.UseSettings(EngineSettings{});
    EXPECT_EQ(controller.RunAdvice(), gone);

    // A run whose engines answered says nothing.
    AnswerSearchDialog(Ok);
    controller.GatherDataClick();
    FinishDrivers();
    ASSERT_TRUE(test::EventsUntil([this] {
        for (const std::size_t open : pages.Open())
            pages.Answer(open, CountNamingTheRequest(pages.requests[open].asked.address));
        return ends > 1;
    }));
    EXPECT_EQ(controller.RunAdvice(), Advice{});
}

TEST_F(GatherDataControllerTest, APricedColumnAsksOnceBeforeTheRunAndCountsOnlyTheCellsItWillAsk) {
    EngineSettings priced;
    for (const int e : {0, 2}) {
        priced.engines[static_cast<std::size_t>(e)].request.preset = "SerpApi (Google)";
        priced.engines[static_cast<std::size_t>(e)].request.pricePerRequest = 10'000;
    }
    controller.UseSettings(priced);
    table.SetCell(0, 3, "1");
    const auto question = [](const char* line) {
        return std::string("This run asks paid sources:\n") + line + "\n\nGo on?";
    };

    // No: nothing is asked and the button stays as it was.
    AnswerSearchDialog(Ok);
    MessageBoxSeam::SetNextAnswer(mrNo);
    controller.GatherDataClick();
    FinishDrivers();
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].text, question("4 requests to SerpApi (Google), about $0.04"));
    EXPECT_EQ(MessageBoxSeam::History()[0].checkText, kDontAskAgain);
    EXPECT_FALSE(controller.Going());
    EXPECT_TRUE(pages.requests.empty());
    EXPECT_TRUE(captions.empty());

    // The empty cells: the Google cell that has a count is not counted.
    AnswerSearchDialog(Ok);
    MessageBoxSeam::SetNextAnswer(mrYes);
    MessageBoxSeam::SetNextChecked(true);
    controller.GatherEmptyCellsClick();
    FinishDrivers();
    ASSERT_EQ(MessageBoxSeam::History().size(), 2u);
    EXPECT_EQ(MessageBoxSeam::History()[1].text, question("3 requests to SerpApi (Google), about $0.03"));
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(pages.requests.size(), 5u);

    // "Don't ask again" with a Yes: the next run goes without a word.
    AnswerSearchDialog(Ok);
    controller.GatherDataClick();
    FinishDrivers();
    EXPECT_TRUE(controller.Going());
    EXPECT_EQ(MessageBoxSeam::History().size(), 2u);
    SetPreference(kSpendWithoutAskingPreference, false);
}

} // namespace
} // namespace tw
