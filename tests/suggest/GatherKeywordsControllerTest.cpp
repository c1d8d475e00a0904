// "Gather Keywords" and "Get searches" behind their controller, without the
// window: the source's expanded run chained into the searches run, the status
// texts of both, and the one Start/Stop.
#include "suggest/GatherKeywordsController.h"
#include "suggest/core/Gathering.h"
#include "suggest/core/SuggestAdvice.h"
#include "tests/support/EventWait.h"
#include "tests/support/HeldPages.h"
#include "tests/support/RecordingView.h"
#include "tests/support/Seams.h"
#include "web/TlsTrust.h"
#include "web/core/ProgressView.h"

namespace tw {
namespace {

using Strings = std::vector<std::string>;

// [Suggest] lists the phrases in the second element of its reply. [Volume], named "V", reads
// Impressions for the keyword in Query under "d". Neither pauses between requests.
const std::string kSources = "[Suggest]\nAddress=http://suggest.test/q?k={keyword}\nListPath=[1][]\nPauseMs=0\n"
                             "[Volume]\nAddress=http://volume.test/v?k={keyword}\nName=V\nItemsPath=d\n"
                             "KeywordPath=Query\nSearchesPath=Impressions\nPauseMs=0\n";

// The main keyword's own query adds one phrase; every other query none.
std::string Reply(const std::string& address) {
    // Every volume request gets 8100 searches for "golf tees", whatever keyword it asked.
    if (address.starts_with("http://volume.test/"))
        return R"({"d":{"Impressions":8100,"Query":"golf tees"}})";
    // Only the query ending "k=golf" yields a phrase, so the expansion adds exactly one row.
    return address.ends_with("k=golf") ? R"(["golf",["golf tees"]])" : R"(["x",[]])";
}

class GatherKeywordsControllerTest : public test::SeamTest {
protected:
    void Use(const std::string& text) {
        SourceSettings sources;
        ApplySourceFile(sources, "engines.ini", text);
        // A problem in the test's own source text would otherwise pass unnoticed and change what
        // each test runs.
        ASSERT_TRUE(sources.problems.empty());
        controller.UseSources(sources);
    }
    // Answers every request as it comes (after stopAfter requests, presses
    // Stop once), until the run has ended.
    bool AnswerUntilEnded(std::size_t stopAfter = SIZE_MAX) {
        // A second GatherKeywordsClick while a run is going acts as Stop.
        return test::EventsUntil([&] {
            for (const std::size_t open : pages.Open()) {
                // Request indices count from 0, so stopAfter 3 presses Stop when the fourth
                // request opens, before it is answered.
                if (open >= stopAfter && !stopped) {
                    stopped = true;
                    controller.GatherKeywordsClick("golf");
                }
                pages.Answer(open, Reply(pages.requests[open].asked.address));
            }
            // ends counts the run's end callback, so the loop stops at the first end.
            return ends > 0;
        });
    }
    // Keeps only the addresses sent to the volume source, in the order asked.
    Strings VolumeAddresses() const {
        Strings asked;
        for (const std::string& address : pages.Addresses())
            if (address.starts_with("http://volume.test/"))
                asked.push_back(address);
        return asked;
    }

    KeywordTable table;
    StopState stop;
    NetworkBusy network;
    // Holds every request until the test answers it, and shares the stop state with the
    // controller.
    test::HeldPages pages{stop};
    test::RecordingStatus status;
    Strings captions;
    int ends = 0;
    bool stopped = false;
    TlsTrust trust;
    // Declared last, because members are built in declaration order and the controller takes
    // references to the ones above. RunWindow's callbacks collect the button captions and count
    // ends.
    GatherKeywordsController controller{
        table,
        pages,
        stop,
        network,
        RunWindow{status, nullptr, [this](const std::string& c) { captions.push_back(c); }, [this] { ++ends; }},
        [] { return ProxySetting{}; },
        trust};
};

TEST_F(GatherKeywordsControllerTest, ExpansionChainsIntoTheSearchesOfTheRowsItAdded) {
    Use(kSources);
    controller.GatherKeywordsClick("golf");
    EXPECT_TRUE(controller.Going());
    EXPECT_EQ(status.shown.status.rfind("Getting suggestions", 0), 0u) << "the run shows its own progress";
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(controller.Going());
    EXPECT_FALSE(network.Busy());
    // One Start/Stop spans both runs: "Stop" when the expansion starts, and back only once the
    // chained searches run ends.
    EXPECT_EQ(captions, (Strings{"Stop", "Gather Keywords"}));
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.GetCell(0, 1), "golf tees");
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "8100");
    // The searches run asks only for the row the expansion added, with the space encoded as "+".
    EXPECT_EQ(VolumeAddresses(), Strings{"http://volume.test/v?k=golf+tees"});
    const Strings& shown = status.shown.statusHistory;
    // The status history keeps the progress lines of both runs.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Getting suggestions for \"golf\" (1 of 57)..."), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Getting searches for \"golf tees\" (1 of 1)..."), shown.end());
    EXPECT_EQ(status.shown.status, "Searches: 1 figure from 1 request");
    // The progress bar ends full.
    EXPECT_EQ(status.shown.value, status.shown.max);
}

TEST_F(GatherKeywordsControllerTest, StopEndsTheExpansionAndNothingFollows) {
    Use(kSources);
    controller.GatherKeywordsClick("golf");
    // After three answered requests Stop is pressed; no searches run follows, and the status reads
    // aborted with a reason starting "Stopped: ".
    ASSERT_TRUE(AnswerUntilEnded(3));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(captions, (Strings{"Stop", "Gather Keywords"}));
    EXPECT_TRUE(VolumeAddresses().empty());
    EXPECT_EQ(status.shown.status, kStatusAborted);
    EXPECT_EQ(status.shown.reason.rfind("Stopped: ", 0), 0u) << status.shown.reason;
    EXPECT_FALSE(network.Busy());
}

TEST_F(GatherKeywordsControllerTest, GetSearchesAsksTheRowsGivenOrSaysWhatIsMissing) {
    table.AddKeywordRow(1, "golf tees", "");
    MessageBoxSeam::SetNextAnswer(mrOk);
    // With no volume source yet, a message says where to set one and no run starts.
    controller.GetSearchesClick({table.IdAt(0)});
    EXPECT_EQ(MessagesShown(), Strings{"No source of monthly searches is set. Choose one for \"Searches\" in the "
                                       "Sources dialog, or set [Volume] in engines.ini."});
    EXPECT_FALSE(network.Busy());
    Use(kSources);
    // An empty choice of rows asks nothing and shows nothing.
    controller.GetSearchesClick({});
    EXPECT_FALSE(network.Busy()) << "no rows chosen: nothing to ask";
    controller.GetSearchesClick({table.IdAt(0)});
    // The caption stays "Stop" until this run ends.
    EXPECT_EQ(captions, Strings{"Stop"});
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "8100");
    EXPECT_EQ(status.shown.status, "Searches: 1 figure from 1 request");
}

TEST_F(GatherKeywordsControllerTest, GetSearchesAsksAgainForRowsWithAFigureOnlyWhenTheUserSaysSo) {
    Use(kSources);
    table.AddKeywordRow(1, "golf", "880");
    table.AddKeywordRow(2, "golf tees", "");
    const std::vector<RowId> both{table.IdAt(0), table.IdAt(1)};
    // No to asking again: only the row without a figure is sent, and "golf" keeps its 880.
    MessageBoxSeam::SetNextAnswer(mrNo);
    controller.GetSearchesClick(both);
    EXPECT_EQ(MessagesShown(), Strings{"1 of the 2 keywords already have their monthly searches. Ask for theirs "
                                       "again too?\n\nYes asks for all 2, No only for the 1 without."});
    ASSERT_TRUE(AnswerUntilEnded());
    EXPECT_EQ(VolumeAddresses(), Strings{"http://volume.test/v?k=golf+tees"}) << "No: the row with a figure keeps it";
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "880");

    MessageBoxSeam::SetNextAnswer(mrNo);
    // No, with only a figured row chosen: nothing starts, so no end is counted either.
    controller.GetSearchesClick({table.IdAt(0)});
    EXPECT_FALSE(network.Busy()) << "No, and every row chosen has its figure: nothing to ask";
    EXPECT_EQ(ends, 1);

    MessageBoxSeam::SetNextAnswer(mrYes);
    // Yes sends both rows; the recorded addresses accumulate, so the earlier request stays first
    // in the list.
    controller.GetSearchesClick(both);
    ASSERT_TRUE(test::EventsUntil([&] {
        for (const std::size_t open : pages.Open())
            pages.Answer(open, Reply(pages.requests[open].asked.address));
        return ends > 1;
    }));
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(VolumeAddresses(), (Strings{"http://volume.test/v?k=golf+tees", "http://volume.test/v?k=golf",
                                          "http://volume.test/v?k=golf+tees"}))
        << "Yes: every row chosen is asked again";
}

TEST_F(GatherKeywordsControllerTest, RowsKeptFromAStoppedRunGetTheirSearchesWithNoExtraStep) {
    // Every query adds a phrase of its own, so that a stop keeps some.
    const auto reply = [](const std::string& address) -> std::string {
        if (address.starts_with("http://volume.test/"))
            return R"({"d":{"Impressions":10,"Query":"x"}})";
        std::string query = address.substr(address.find("k=") + 2);
        std::replace(query.begin(), query.end(), '+', ' ');
        return R"(["q",[")" + query + R"( tees"]])";
    };
    Use(kSources);
    controller.GatherKeywordsClick("golf");
    ASSERT_TRUE(test::EventsUntil([&] {
        for (const std::size_t open : pages.Open()) {
            if (open >= 3 && !stopped) {
                stopped = true;
                controller.GatherKeywordsClick("golf");
            }
            pages.Answer(open, reply(pages.requests[open].asked.address));
        }
        return ends > 0;
    }));
    ASSERT_GE(table.RowCount(), 1);
    EXPECT_TRUE(VolumeAddresses().empty()) << "a stopped run asks for no searches";
    std::vector<RowId> all;
    for (int row = 0; row < table.RowCount(); ++row)
        all.push_back(table.IdAt(row));
    // Every kept row lacks a figure, so no question comes first, and each row gets one volume
    // request.
    controller.GetSearchesClick(all);
    EXPECT_TRUE(MessagesShown().empty()) << "none has a figure: nothing to ask first";
    ASSERT_TRUE(test::EventsUntil([&] {
        for (const std::size_t open : pages.Open())
            pages.Answer(open, reply(pages.requests[open].asked.address));
        return ends > 1;
    }));
    EXPECT_EQ(VolumeAddresses().size(), static_cast<std::size_t>(table.RowCount()));
}

TEST_F(GatherKeywordsControllerTest, APricedSearchesSourceAsksFirstWithTheRequestsAndKeywordsItWillSend) {
    // The price is appended after kSources, so it lands in [Volume], its last section.
    Use(kSources + "PricePerKeyword=0.01\n");
    table.AddKeywordRow(1, "golf", "880");
    table.AddKeywordRow(2, "golf tees", "");
    // The question counts 2 keywords for the three rows without a figure, so this spelling is
    // taken as the same keyword as "golf tees".
    table.AddKeywordRow(3, "Golf  Tees", "");
    table.AddKeywordRow(4, "golf bags", "");
    std::vector<RowId> all;
    for (int row = 0; row < table.RowCount(); ++row)
        all.push_back(table.IdAt(row));
    // Queued answers are used in the order the questions come: first the rows with figures, then
    // the price.
    MessageBoxSeam::SetNextAnswer(mrNo); // not the row with a figure
    MessageBoxSeam::SetNextAnswer(mrNo); // not at that price
    controller.GetSearchesClick(all);
    ASSERT_EQ(MessagesShown().size(), 2u);
    // 2 keywords × $0.01 gives $0.02. Declining sends nothing and leaves the network free.
    EXPECT_EQ(MessagesShown()[1], "This run asks paid sources:\n2 requests to V (2 keywords), about $0.02\n\nGo on?");
    EXPECT_FALSE(network.Busy());
    EXPECT_TRUE(pages.requests.empty());

    // The chain into searches asks too, once the expansion has its rows.
    table.ClearRows();
    // The answer for the price question asked when the expansion chains into searches for its one
    // row. Declining means no volume request, yet the run still ends.
    MessageBoxSeam::SetNextAnswer(mrNo);
    controller.GatherKeywordsClick("golf");
    const int endsBefore = ends;
    ASSERT_TRUE(test::EventsUntil([&] {
        for (const std::size_t open : pages.Open())
            pages.Answer(open, Reply(pages.requests[open].asked.address));
        return ends > endsBefore;
    }));
    ASSERT_EQ(MessagesShown().size(), 3u);
    EXPECT_EQ(MessagesShown()[2], "This run asks paid sources:\n1 request to V (1 keyword), about $0.01\n\nGo on?");
    EXPECT_TRUE(VolumeAddresses().empty());
    EXPECT_FALSE(network.Busy());
}

TEST_F(GatherKeywordsControllerTest, ABuiltInRunThatFoundTheServiceGoneHandsOnItsAdvice) {
    // A 404 from the given host, handed to every request the built-in suggest run sends.
    DownloadOutcome gone;
    gone.statusLine = "HTTP/1.1 404 Not Found";
    gone.status = 404;
    gone.host = "www.keyword-tool.example";
    std::vector<Advice> advised;
    controller.UseAdviceHooks({[&](const Advice& advice) { advised.push_back(advice); }});
    // No sources are set, so the run uses the built-in suggest. The flag given here also reaches
    // BuiltInSuggestAdvice.
    controller.SetFreeSuggestAtHand(true);
    controller.GatherKeywordsClick("golf");
    ASSERT_TRUE(test::EventsUntil([&] {
        for (const std::size_t open : pages.Open())
            pages.AnswerFailure(open, gone);
        return ends > 0;
    }));
    ASSERT_EQ(advised.size(), 1u);
    // Exactly one advice, equal to what BuiltInSuggestAdvice makes from the same outcome and flag.
    EXPECT_EQ(advised[0], BuiltInSuggestAdvice(gone, true));
    EXPECT_FALSE(advised[0].text.empty());

    // Without a main keyword nothing was asked, and nothing is said.
    MessageBoxSeam::SetNextAnswer(mrOk);
    // An empty main keyword shows kNoMainKeywordMessage and still ends the run, though no request
    // went out and no advice follows.
    controller.GatherKeywordsClick("");
    EXPECT_EQ(MessagesShown().back(), kNoMainKeywordMessage);
    ASSERT_TRUE(test::EventsUntil([&] { return ends > 1; }));
    EXPECT_EQ(advised.size(), 1u);
}

} // namespace
} // namespace tw
