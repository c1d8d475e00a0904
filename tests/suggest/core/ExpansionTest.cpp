#include "suggest/core/Expansion.h"
#include "suggest/core/ExpansionRun.h"
#include "suggest/core/PhraseKey.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

using Strings = std::vector<std::string>;

TEST(PhraseKey, FoldsCaseAndWhiteSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"Golf Clubs", "golf clubs"},
        {"  golf \t\r\n  clubs  ", "golf clubs"},
        {"golf\xC2\xA0"
         "clubs",
         "golf clubs"},                                       // no-break space
        {"\xC3\x89T\xC3\x89 GOLF", "\xC3\xA9t\xC3\xA9 golf"}, // ÉTÉ -> été
        {"\xC3\x97", "\xC3\x97"},                             // the multiplication sign has no case
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA"},                                                                            // ŁÓDŹ -> łódź
        {"\xD0\x93\xD0\x9E\xD0\x9B\xD0\xAC\xD0\xA4", "\xD0\xB3\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x84"}, // ГОЛЬФ
        {"\xD0\x81", "\xD1\x91"},                                                                 // Ё -> ё
        {"\xCE\x93\xCE\x9A\xCE\x9F\xCE\x9B\xCE\xA6", "\xCE\xB3\xCE\xBA\xCE\xBF\xCE\xBB\xCF\x86"}, // ΓΚΟΛΦ
        {"caf\xE9 GOLF", "caf\xE9 golf"},                                                 // not UTF-8: the byte stays
        {"\xE3\x82\xB4\xE3\x83\xAB\xE3\x83\x95", "\xE3\x82\xB4\xE3\x83\xAB\xE3\x83\x95"}, // ゴルフ
        {" \t ", ""},
    };
    for (const auto& [phrase, key] : cases)
        EXPECT_EQ(PhraseKey(phrase), key) << phrase;
    EXPECT_EQ(TidyPhrase("  Golf\t\tClubs "), "Golf Clubs");
}

TEST(QueriesAround, EverySetInItsOrderAndEachCanBeSwitchedOff) {
    ExpansionSettings all;
    const Strings q = QueriesAround(" golf  clubs ", all);
    ASSERT_EQ(q.size(), 1u + 26 + 10 + 13 + 7);
    EXPECT_EQ(q[0], "golf clubs");
    EXPECT_EQ(q[1], "golf clubs a");
    EXPECT_EQ(q[26], "golf clubs z");
    EXPECT_EQ(q[27], "golf clubs 0");
    EXPECT_EQ(q[36], "golf clubs 9");
    EXPECT_EQ(Strings(q.begin() + 37, q.begin() + 50),
              (Strings{"how golf clubs", "what golf clubs", "why golf clubs", "where golf clubs", "who golf clubs",
                       "when golf clubs", "which golf clubs", "are golf clubs", "can golf clubs", "does golf clubs",
                       "is golf clubs", "should golf clubs", "will golf clubs"}));
    EXPECT_EQ(Strings(q.begin() + 50, q.end()),
              (Strings{"golf clubs for", "golf clubs with", "golf clubs without", "golf clubs vs", "golf clubs near",
                       "golf clubs to", "golf clubs like"}));

    const auto count = [](auto change) {
        ExpansionSettings s;
        change(s);
        return QueriesAround("golf", s).size();
    };
    EXPECT_EQ(count([](ExpansionSettings& s) { s.letters = false; }), 57u - 26);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.digits = false; }), 57u - 10);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.questions = false; }), 57u - 13);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.prepositions = false; }), 57u - 7);
    EXPECT_EQ(count([](ExpansionSettings& s) { s = {false, false, false, false}; }), 1u);
}

// Answers by query from a script; every query is recorded. A script entry
// may act as the window would meanwhile (press Stop, delete rows).
class ScriptedSource : public SuggestionSource {
public:
    std::map<std::string, Strings> answers;
    std::map<std::string, std::string> failures;
    std::function<void(const std::string&)> during;
    Strings asked;

    SuggestionAnswer Ask(const std::string& query) override {
        asked.push_back(query);
        if (during)
            during(query);
        if (const auto f = failures.find(query); f != failures.end())
            return {false, {}, f->second};
        const auto a = answers.find(query);
        return {true, a == answers.end() ? Strings{} : a->second, {}};
    }
};

class RecordingView : public RunView {
public:
    struct Step {
        std::string what;
        int done, planned;
    };
    std::vector<Step> steps;
    std::vector<int> pauses;
    std::function<void()> duringPause;

    void Asking(const std::string& what, int done, int planned) override { steps.push_back({what, done, planned}); }
    void Pause(int ms) override {
        pauses.push_back(ms);
        if (duringPause)
            duringPause();
    }
};

ExpansionSettings PrepositionsOnly(int depth = 1) {
    ExpansionSettings s{false, false, false, true};
    s.depth = depth;
    return s;
}

Strings Keywords(const KeywordTable& table) {
    Strings k;
    for (int i = 0; i < table.RowCount(); ++i)
        k.emplace_back(table.GetCell(i, 1));
    return k;
}

class ExpansionRunTest : public ::testing::Test {
protected:
    ExpansionOutcome Run(const std::string& keyword, const ExpansionSettings& settings, Pacing pacing = {}) {
        return GatherExpansion(keyword, settings, pacing, stop, source, view, table);
    }
    StopState stop;
    ScriptedSource source;
    RecordingView view;
    KeywordTable table;
};

TEST_F(ExpansionRunTest, DepthTwoAsksAroundEachNewPhraseInTheOrderFound) {
    source.answers["golf"] = {"golf clubs", "Golf  Clubs", "golf balls"};
    source.answers["golf with"] = {"golf with friends"};
    source.answers["golf balls for"] = {"golf balls for beginners", "golf clubs"};
    const ExpansionOutcome outcome = Run("golf", PrepositionsOnly(2));
    EXPECT_EQ(source.asked,
              (Strings{"golf", "golf for", "golf with", "golf without", "golf vs", "golf near", "golf to", "golf like",
                       // the depth-2 queries, around each phrase the first level added, in that order
                       "golf clubs", "golf clubs for", "golf clubs with", "golf clubs without", "golf clubs vs",
                       "golf clubs near", "golf clubs to", "golf clubs like", "golf balls", "golf balls for",
                       "golf balls with", "golf balls without", "golf balls vs", "golf balls near", "golf balls to",
                       "golf balls like", "golf with friends", "golf with friends for", "golf with friends with",
                       "golf with friends without", "golf with friends vs", "golf with friends near",
                       "golf with friends to", "golf with friends like"}));
    // Phrases found at the last level are kept but not asked about.
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs", "golf balls", "golf with friends", "golf balls for beginners"}));
    EXPECT_EQ(outcome.queriesAsked, 32);
    ASSERT_EQ(view.steps.size(), 32u);
    EXPECT_EQ(view.steps[0].planned, 8);
    EXPECT_EQ(view.steps[1].planned, 8 + 2 * 8);
    EXPECT_EQ(view.steps[2].planned, 8 + 2 * 8);
    EXPECT_EQ(view.steps[3].planned, 8 + 3 * 8);
    EXPECT_EQ(view.steps.back().done, 32);
    EXPECT_EQ(view.steps.back().planned, 32);
    EXPECT_EQ(outcome.added.size(), 4u);
    EXPECT_TRUE(outcome.failure.empty());
}

TEST_F(ExpansionRunTest, PhrasesInTheTableOrFoundBeforeAreNotAddedAgainAndNewRowsAreNumberedOn) {
    for (const char* old : {"old one", "Golf   CLUBS", "old three"})
        table.AddKeywordRow(table.RowCount() + 1, old, "");
    table.DeleteRow(0);
    std::vector<std::string> counts;
    table.OnRowCountText = [&counts](const std::string& text) { counts.push_back(text); };
    source.answers["golf"] = {"golf clubs", "golf shoes", " golf\tshoes", "GOLF SHOES", "", "golf bag"};
    source.answers["golf for"] = {"golf bag", "golf cart"};
    Run("golf", PrepositionsOnly());
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Keywords(table), (Strings{"Golf   CLUBS", "old three", "golf shoes", "golf bag", "golf cart"}));
    // Numbered on from the row count, as rows are added today.
    EXPECT_EQ(table.GetCell(2, 0), "3");
    EXPECT_EQ(table.GetCell(4, 0), "5");
    EXPECT_EQ(table.GetCell(4, 2), "");
    EXPECT_EQ(counts, (Strings{"4 items listed", "5 items listed"}));
}

TEST_F(ExpansionRunTest, SeedWordFilterKeepsPhrasesHoldingEveryWord) {
    const Strings answer = {"golf clubs for sale", "clubs for golf", "golf balls", "mini golf clubs", "Golfclubs"};
    source.answers["Golf Clubs"] = answer;
    Run("Golf Clubs", PrepositionsOnly());
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs for sale", "clubs for golf", "mini golf clubs", "Golfclubs"}));

    table.ClearRows();
    ExpansionSettings off = PrepositionsOnly();
    off.seedWordsOnly = false;
    Run("Golf Clubs", off);
    EXPECT_EQ(Keywords(table), answer);
}

TEST_F(ExpansionRunTest, CapEndsTheRunOnceReached) {
    source.answers["golf"] = {"golf a", "golf b"};
    source.answers["golf for"] = {"golf c", "golf d", "golf e"};
    ExpansionSettings s = PrepositionsOnly(3);
    s.cap = 3;
    const ExpansionOutcome outcome = Run("golf", s);
    EXPECT_EQ(Keywords(table), (Strings{"golf a", "golf b", "golf c"}));
    EXPECT_EQ(source.asked, (Strings{"golf", "golf for"}));
    EXPECT_TRUE(outcome.capReached);
}

TEST_F(ExpansionRunTest, StopDuringARequestOrAPauseKeepsWhatCame) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf for"] = {"golf for kids"};
    source.during = [this](const std::string& query) {
        if (query == "golf for")
            stop.Set();
    };
    // A cut request comes back without an answer.
    source.failures["golf for"] = "the download was stopped";
    ExpansionOutcome outcome = Run("golf", PrepositionsOnly(), {500, 0});
    EXPECT_EQ(source.asked, (Strings{"golf", "golf for"}));
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
    EXPECT_EQ(outcome.failure, "the download was stopped");

    // Stop while waiting between two requests: no further request.
    table.ClearRows();
    source.asked.clear();
    source.during = nullptr;
    stop.Clear();
    view.pauses.clear();
    view.duringPause = [this] { stop.Set(); };
    outcome = Run("golf", PrepositionsOnly(), {500, 0});
    EXPECT_TRUE(outcome.failure.empty()) << "nothing failed: the stop came between two requests";
    EXPECT_EQ(source.asked, Strings{"golf"});
    EXPECT_EQ(view.pauses, std::vector<int>{500});
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
}

TEST_F(ExpansionRunTest, PausesGoBetweenRequestsOnlyAndAFailureEndsTheRunWithItsReason) {
    source.answers["golf"] = {"golf clubs"};
    source.failures["golf with"] = "HTTP/1.1 429 Too Many Requests from suggestqueries.google.com";
    const ExpansionOutcome outcome = Run("golf", PrepositionsOnly(), {200, 100});
    EXPECT_EQ(source.asked, (Strings{"golf", "golf for", "golf with"}));
    ASSERT_EQ(view.pauses.size(), 2u);
    for (const int ms : view.pauses) {
        EXPECT_GE(ms, 200);
        EXPECT_LE(ms, 300);
    }
    EXPECT_EQ(outcome.failure, "HTTP/1.1 429 Too Many Requests from suggestqueries.google.com");
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
}

TEST_F(ExpansionRunTest, RowsDeletedDuringTheRunAreNotAddedAgain) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf for"] = {"golf clubs", "golf carts"};
    source.during = [this](const std::string& query) {
        if (query == "golf for")
            table.ClearRows();
    };
    Run("golf", PrepositionsOnly());
    EXPECT_EQ(Keywords(table), Strings{"golf carts"});
    EXPECT_EQ(table.GetCell(0, 0), "1");
}

} // namespace
} // namespace tw
