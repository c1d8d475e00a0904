/*
 * Tests SuggestionGathering against scripted pages and prompts. ScriptedPages answers each request
 * in turn from a queue of replies and records the addresses asked for. ScriptedPrompts hands back
 * queued answers for the ok/cancel question and the security image dialog, and records every text
 * shown. Parsed rows land in a KeywordTable. Gather starts one gathering, drives all its requests,
 * then checks that the end hook fired exactly once and the gathering is no longer running.
 */
#include "suggest/core/Gathering.h"
#include "suggest/core/Suggestions.h"
#include "tests/support/HeldPages.h"

#include <deque>
#include <gtest/gtest.h>

namespace tw {
namespace {

// Serves scripted pages in order and records every address asked for.
class ScriptedPages : public test::HeldPages {
public:
    // As the program asks them: shown in the status bar.
    explicit ScriptedPages(StopState& stop) : HeldPages(stop, true) {}
    // With ok false the request fails. Otherwise page is the body the gathering receives.
    struct Reply {
        bool ok;
        std::string page;
    };
    std::deque<Reply> replies;

    // The addresses of every request made so far, in the order they were made.
    std::vector<std::string> Asked() const { return Addresses(); }
    // Answers every request as it comes, from the replies in order.
    void AnswerAll() {
        test::FakeClock clock;
        AnswerInTurn(clock, [this](int, const std::string& address) -> std::optional<std::string> {
            // Both checks read requests.back(), the most recent request. They require default
            // options and a body saved to a download file.
            EXPECT_EQ(requests.back().asked.options, RequestOptions{})
                << "the suggestion service gets the program's own headers";
            EXPECT_EQ(requests.back().asked.body, BodyGoes::DownloadFile);
            // Running out of replies fails the test and fails the request, rather than popping an
            // empty deque.
            if (replies.empty()) {
                ADD_FAILURE() << "unexpected request " << address;
                return std::nullopt;
            }
            Reply r = replies.front();
            replies.pop_front();
            // A failed reply yields nullopt, which the gathering receives as a failed download.
            if (!r.ok)
                return std::nullopt;
            return r.page;
        });
    }
};

class ScriptedPrompts : public GatheringPrompts {
public:
    std::vector<std::string> informed, asked, imagePages;
    std::deque<bool> questionAnswers;
    std::deque<std::optional<SecurityImageAnswer>> imageAnswers;

    void Inform(const std::string& text) override { informed.push_back(text); }
    // Records the question and pops the next scripted answer. An empty queue is a test failure and
    // answers false, the same as cancel.
    bool AskOkCancel(const std::string& text) override {
        asked.push_back(text);
        EXPECT_FALSE(questionAnswers.empty()) << text;
        if (questionAnswers.empty())
            return false;
        const bool a = questionAnswers.front();
        questionAnswers.pop_front();
        return a;
    }
    // Records the page the dialog is shown for. An empty queue fails the test and returns nullopt,
    // which the cancel cases use to mean the dialog was cancelled.
    std::optional<SecurityImageAnswer> AskSecurityImage(const std::string& page) override {
        imagePages.push_back(page);
        EXPECT_FALSE(imageAnswers.empty());
        if (imageAnswers.empty())
            return std::nullopt;
        auto a = imageAnswers.front();
        imageAnswers.pop_front();
        return a;
    }
};

// Both image pages are expected to open the security image dialog; their text differs so each
// dialog can be told apart.
const std::string kImagePage1 = "Please enter the characters in the image #1";
const std::string kImagePage2 = "Please enter the characters in the image #2";
// One result row; the plain test expects "golf" to land in column 1 of row 0.
const std::string kResults = "<tfoot></tfoot><tbody><tr><td>10</td><a href=\"x\">golf</a>";
// The first address for keyword "golf clubs" on host "svc": the space in the seed is sent as '+'.
const std::string kFirst = "http://svc/?seed=golf+clubs&adult_filter=remove_offensive&suggest=Hit+Me";

// Stop starts set, so a test can see whether a run cleared it.
StopState StoppedState() {
    StopState s;
    s.Set();
    return s;
}

class Gathering : public ::testing::Test {
protected:
    StopState stop = StoppedState(); // a run clears it
    ScriptedPages pages{stop};
    ScriptedPrompts prompts;
    KeywordTable table;

    void Run(const std::string& keyword = "golf clubs") { Gather(keyword, stop, pages, prompts, table); }

public:
    // A whole gathering: started, each page answered, ended once.
    static void Gather(const std::string& keyword, StopState& stop, ScriptedPages& pages, ScriptedPrompts& prompts,
                       KeywordTable& table) {
        int ended = 0;
        // Only the second hook of the callback set is given; it counts how often the run ends.
        SuggestionGathering gathering("svc", keyword, stop, pages, prompts, table, {{}, [&] { ++ended; }, {}});
        // Start sends the first request; AnswerAll then answers it and every request that follows.
        gathering.Start();
        pages.AnswerAll();
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(gathering.Running());
    }
};

TEST_F(Gathering, EmptyMainKeywordInformsAndDownloadsNothing) {
    Run("");
    // Even with nothing downloaded, the run leaves stop cleared.
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(prompts.informed, std::vector<std::string>{"Please enter a main keyword before gather keywords."});
    EXPECT_TRUE(pages.Asked().empty());
}

TEST_F(Gathering, PlainFirstPageIsParsedWithoutDialog) {
    pages.replies = {{true, kResults}};
    Run();
    EXPECT_EQ(pages.Asked(), std::vector<std::string>{kFirst});
    EXPECT_TRUE(prompts.imagePages.empty());
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.GetCell(0, 1), "golf");
}

TEST_F(Gathering, FailedFirstRequestEndsTheRun) {
    pages.replies = {{false, ""}};
    Run();
    // A failed first request, by contrast, leaves stop set.
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_TRUE(prompts.imagePages.empty());
}

TEST_F(Gathering, WrongAnswerThenRightAnswer) {
    pages.replies = {{true, kImagePage1}, {true, kImagePage2}, {true, kResults}};
    // The second answer holds a space in password and random and '&' in seed; the expected
    // addresses below show these sent as typed.
    prompts.imageAnswers = {SecurityImageAnswer{"abc", "r1", "s1"}, SecurityImageAnswer{" ", "r 2", "s&2"}};
    prompts.questionAnswers = {true};
    Run();
    EXPECT_EQ(pages.Asked(), (std::vector<std::string>{
                                 kFirst, "http://svc/keyword-suggestion-tool.html?password=abc&random=r1&seed=s1",
                                 "http://svc/keyword-suggestion-tool.html?password= &random=r 2&seed=s&2"}));
    // Each dialog gets the newest page.
    EXPECT_EQ(prompts.imagePages, (std::vector<std::string>{kImagePage1, kImagePage2}));
    // The wrong-password question comes once, between the two dialogs; answering true leads to the
    // second dialog.
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"Wrong password. Do you want try again?"});
    EXPECT_EQ(table.RowCount(), 1);
}

TEST_F(Gathering, CancelEndsTheRunWithNothingMoreSent) {
    struct Case {
        const char* name;
        std::deque<std::optional<SecurityImageAnswer>> images;
        std::deque<bool> questions;
        std::size_t requests;
    };
    // Requests sent: a cancelled first dialog leaves only the first page (1); a refused question
    // stops after the first answer (2); a cancelled second dialog also leaves 2, the first page
    // and the first answer.
    const Case cases[] = {
        {"cancel in the first dialog", {std::nullopt}, {}, 1},
        {"cancel in the question", {SecurityImageAnswer{"a", "r", "s"}}, {false}, 2},
        {"cancel in the second dialog", {SecurityImageAnswer{"a", "r", "s"}, std::nullopt}, {true}, 2},
    };
    for (const auto& c : cases) {
        StopState caseStop;
        ScriptedPages casePages(caseStop);
        casePages.replies = {{true, kImagePage1}, {true, kImagePage2}, {true, kResults}};
        ScriptedPrompts casePrompts;
        casePrompts.imageAnswers = c.images;
        casePrompts.questionAnswers = c.questions;
        KeywordTable caseTable;
        // The pre-filled "kept" row shows that a cancelled run leaves the table as it was.
        caseTable.AddKeywordRow(1, "kept", "");
        Gather("golf", caseStop, casePages, casePrompts, caseTable);
        EXPECT_EQ(casePages.Asked().size(), c.requests) << c.name;
        EXPECT_EQ(caseTable.RowCount(), 1) << c.name;
        // Each case's scripted image answers must all have been used.
        EXPECT_TRUE(casePrompts.imageAnswers.empty()) << c.name;
    }
}

TEST_F(Gathering, FailedAnswerRequestParsesTheEmptyPageSilently) {
    // The failed answer request yields an empty page, which adds no row and raises neither a
    // question nor a message.
    pages.replies = {{true, kImagePage1}, {false, ""}};
    prompts.imageAnswers = {SecurityImageAnswer{"a", "r", "s"}};
    Run();
    EXPECT_EQ(pages.Asked().size(), 2u);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(prompts.informed.empty());
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace
} // namespace tw
