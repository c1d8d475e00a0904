/*
 * Tests how phrases are normalised, which queries are built around a seed, and how an expansion
 * run drives a suggestion source. PhraseKey folds case and white space into a key that is compared
 * to find duplicates, and QueriesAround expands a tidied seed with letters, digits, question words
 * and prepositions. Each run test starts an ExpansionRun through Begin with a shared stop state, a
 * fake clock, a scripted source whose requests stay open until the test answers them, a recording
 * view and a keyword table. The test then answers requests in a chosen order, rings or advances
 * the clock for pauses, and checks the queries asked, the rows, the progress reports and the
 * outcome.
 */
#include "suggest/core/Expansion.h"
#include "suggest/core/ExpansionRun.h"
#include "suggest/core/PhraseKey.h"
#include "tests/suggest/core/HeldAsks.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

using Strings = std::vector<std::string>;

// The cases cover lowering accented, Cyrillic and Greek capitals; tab, CR, LF and no-break space
// counting as spaces that collapse to one; trimming; a byte that is not UTF-8 kept as it is;
// scripts without case left unchanged; and white space alone giving an empty key.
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
    // TidyPhrase trims and collapses white space the same way but keeps the case.
    EXPECT_EQ(TidyPhrase("  Golf\t\tClubs "), "Golf Clubs");
}

// The seed is tidied first, then followed by 26 letter queries, 10 digit queries, 13 with a
// question word in front and 7 with a preposition after.
TEST(QueriesAround, EverySetInItsOrderAndEachCanBeSwitchedOff) {
    ExpansionSettings all;
    const Strings q = QueriesAround(" golf  clubs ", all);
    // 1 + 26 + 10 + 13 + 7 = 57 queries in all, which is also the total that each count below
    // subtracts from.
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

    // Starts from the default settings, where all four sets are on, applies a single change, and
    // counts the queries around "golf".
    const auto count = [](auto change) {
        ExpansionSettings s;
        change(s);
        return QueriesAround("golf", s).size();
    };
    EXPECT_EQ(count([](ExpansionSettings& s) { s.letters = false; }), 57u - 26);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.digits = false; }), 57u - 10);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.questions = false; }), 57u - 13);
    EXPECT_EQ(count([](ExpansionSettings& s) { s.prepositions = false; }), 57u - 7);
    // With all four sets off, only the tidied seed itself is left.
    EXPECT_EQ(count([](ExpansionSettings& s) { s = {false, false, false, false}; }), 1u);
}

// Answers by query from a script, each as the test lets it come.
class ScriptedSource : public test::HeldAsks<SuggestionSource, std::string, SuggestionAnswer> {
public:
    // A query with no script entry gets a successful empty answer.
    std::map<std::string, Strings> answers;
    // A failure scripted for a query wins over any answer listed for it.
    std::map<std::string, std::string> failures;

    // The answer fields are ok, suggestions, reason and a retry wait, the last used only by the
    // Retry-After test.
    SuggestionAnswer Script(const std::string& query) const {
        if (const auto f = failures.find(query); f != failures.end())
            return {false, {}, f->second, {}};
        const auto a = answers.find(query);
        return {true, a == answers.end() ? Strings{} : a->second, {}, {}};
    }
    // Looks up the query that the request at this index asked, so a test can answer requests by
    // their position.
    SuggestionAnswer Script(std::size_t request) const { return Script(requests[request].asked); }
};

// The status a run shows as each request starts: what, its number, the
// queries planned.
class RecordingView : public RunView {
public:
    struct Step {
        std::string what;
        int done, planned;
    };
    // Every report is kept, including those that only change the answered count.
    std::vector<Step> steps;
    std::vector<RunProgress> all;
    // The row count texts the window writes when the run says rows came.
    const KeywordTable* table = nullptr;
    std::vector<std::string> listed;

    // Records a count only when a table is attached, reading the row count at the time of the
    // call.
    void RowsListed() override {
        if (table)
            listed.push_back(KeywordTable::RowCountText(rcItemsListed, table->RowCount()));
    }
    void Progress(const RunProgress& p) override {
        all.push_back(p);
        // A step is added only while a request is in flight and the step number changes. For
        // example, reports with answered 0 give one step numbered 1, and the first report after
        // that answer gives step 2.
        if (p.inFlight > 0 && (steps.empty() || steps.back().done != p.answered + 1))
            steps.push_back({p.asking, p.answered + 1, p.planned});
    }
};

// Only the 7 preposition queries are on, so one level around a seed asks 8 queries: the seed and 7
// more.
ExpansionSettings PrepositionsOnly(int depth = 1) {
    ExpansionSettings s{false, false, false, true};
    s.depth = depth;
    return s;
}

// Column 1 holds the phrase; column 0 holds the row number.
Strings Keywords(const KeywordTable& table) {
    Strings k;
    for (int i = 0; i < table.RowCount(); ++i)
        k.emplace_back(table.GetCell(i, 1));
    return k;
}

class ExpansionRunTest : public ::testing::Test {
protected:
    // Starts a run; the test answers its requests.
    ExpansionRun& Begin(const std::string& keyword, const ExpansionSettings& settings, SourcePace pace = {}) {
        // Reset so that ended counts only the end of this run.
        ended = 0;
        // The run holds references to the fixture's stop state, clock, source, view and table;
        // replacing run destroys the previous one.
        run = std::make_unique<ExpansionRun>(keyword, settings, pace, stop, clock, source, view, table,
                                             [this] { ++ended; });
        run->Start();
        return *run;
    }
    // A whole run, one answer after another; pauses heard by onPause.
    ExpansionOutcome Run(const std::string& keyword, const ExpansionSettings& settings, SourcePace pace = {},
                         const std::function<void(std::int64_t)>& onPause = {}) {
        Begin(keyword, settings, pace);
        source.AnswerInTurn(
            clock, [this](const std::string& q) { return source.Script(q); }, onPause);
        // The end callback must fire exactly once per run.
        EXPECT_EQ(ended, 1);
        return run->Outcome();
    }
    StopState stop;
    test::FakeClock clock;
    ScriptedSource source;
    RecordingView view;
    KeywordTable table;
    std::unique_ptr<ExpansionRun> run;
    int ended = 0;
};

// How the planned count grows: "golf" plans 8 queries. Its answer adds two new phrases, since
// "Golf  Clubs" folds to "golf clubs", giving 8 + 16 = 24. The answer to "golf with" adds a third
// phrase, giving 32. "golf balls for beginners" is found at depth 2, the last level, and "golf
// clubs" there is a repeat.
TEST_F(ExpansionRunTest, DepthTwoAsksAroundEachNewPhraseInTheOrderFound) {
    source.answers["golf"] = {"golf clubs", "Golf  Clubs", "golf balls"};
    source.answers["golf with"] = {"golf with friends"};
    source.answers["golf balls for"] = {"golf balls for beginners", "golf clubs"};
    const ExpansionOutcome outcome = Run("golf", PrepositionsOnly(2));
    EXPECT_EQ(source.Asked(),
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
    EXPECT_EQ(view.steps[0].what, "golf");
    EXPECT_EQ(view.steps[0].planned, 8);
    // This step was recorded when the second query went out, after the seed's answer had raised
    // the plan.
    EXPECT_EQ(view.steps[1].planned, 8 + 2 * 8);
    EXPECT_EQ(view.steps[2].planned, 8 + 2 * 8);
    // This fourth step, "golf without", follows the answer to "golf with" that added "golf with
    // friends".
    EXPECT_EQ(view.steps[3].planned, 8 + 3 * 8);
    EXPECT_EQ(view.steps.back().what, "golf with friends like");
    EXPECT_EQ(view.steps.back().done, 32);
    EXPECT_EQ(view.steps.back().planned, 32);
    ASSERT_FALSE(view.all.empty());
    // The last report counts all 32 answers, while each step counts the request as it starts.
    EXPECT_EQ(view.all.back().answered, 32) << "the gauge counts answers";
    EXPECT_EQ(outcome.added.size(), 4u);
    EXPECT_TRUE(outcome.failure.empty());
}

// After deleting row 0, the table holds "Golf   CLUBS" and "old three", numbered 2 and 3. "golf
// clubs" matches the key of an existing row, the shoe variants fold to one key, and the empty
// suggestion is dropped.
TEST_F(ExpansionRunTest, PhrasesInTheTableOrFoundBeforeAreNotAddedAgainAndNewRowsAreNumberedOn) {
    for (const char* old : {"old one", "Golf   CLUBS", "old three"})
        table.AddKeywordRow(table.RowCount() + 1, old, "");
    table.DeleteRow(0);
    view.table = &table;
    source.answers["golf"] = {"golf clubs", "golf shoes", " golf\tshoes", "GOLF SHOES", "", "golf bag"};
    source.answers["golf for"] = {"golf bag", "golf cart"};
    Run("golf", PrepositionsOnly());
    ASSERT_EQ(table.RowCount(), 5);
    EXPECT_EQ(Keywords(table), (Strings{"Golf   CLUBS", "old three", "golf shoes", "golf bag", "golf cart"}));
    // Numbered on from the row count, as rows are added today.
    EXPECT_EQ(table.GetCell(2, 0), "3");
    EXPECT_EQ(table.GetCell(4, 0), "5");
    EXPECT_EQ(table.GetCell(4, 2), "");
    // One count per answer that added rows: 2 rows came from "golf" and 1 from "golf for"; answers
    // that added nothing are not listed.
    EXPECT_EQ(view.listed, (Strings{"4 items listed", "5 items listed"}));
}

// Matching ignores case and word order and works on substrings: "Golfclubs" holds both seed words,
// while "golf balls" lacks "clubs".
TEST_F(ExpansionRunTest, SeedWordFilterKeepsPhrasesHoldingEveryWord) {
    const Strings answer = {"golf clubs for sale", "clubs for golf", "golf balls", "mini golf clubs", "Golfclubs"};
    source.answers["Golf Clubs"] = answer;
    Run("Golf Clubs", PrepositionsOnly());
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs for sale", "clubs for golf", "mini golf clubs", "Golfclubs"}));

    // Cleared so that the second run does not treat the first run's rows as duplicates.
    table.ClearRows();
    ExpansionSettings off = PrepositionsOnly();
    off.seedWordsOnly = false;
    Run("Golf Clubs", off);
    EXPECT_EQ(Keywords(table), answer);
}

// Once "golf c" makes three rows, the run ends: "golf d" and "golf e" are dropped and nothing more
// is asked, even at depth 3.
TEST_F(ExpansionRunTest, CapEndsTheRunOnceReached) {
    source.answers["golf"] = {"golf a", "golf b"};
    source.answers["golf for"] = {"golf c", "golf d", "golf e"};
    ExpansionSettings s = PrepositionsOnly(3);
    s.cap = 3;
    const ExpansionOutcome outcome = Run("golf", s);
    EXPECT_EQ(Keywords(table), (Strings{"golf a", "golf b", "golf c"}));
    EXPECT_EQ(source.Asked(), (Strings{"golf", "golf for"}));
    EXPECT_TRUE(outcome.capReached);
}

TEST_F(ExpansionRunTest, StopDuringARequestOrAPauseKeepsWhatCame) {
    source.answers["golf"] = {"golf clubs"};
    // The pace {500, 0, 1} gives a fixed 500 ms pause between requests and one request at a time.
    Begin("golf", PrepositionsOnly(), {500, 0, 1});
    source.Answer(0, source.Script(0));
    // Ringing the alarm ends the pause, and "golf for" goes out.
    clock.RingAlarm();
    ASSERT_EQ(source.Asked(), (Strings{"golf", "golf for"}));
    // A stop during a request cuts it: its answer comes back as stopped.
    stop.Set();
    EXPECT_TRUE(source.requests[1].cut);
    // The cut request's answer still carries a suggestion, but it is not added, and the run ends
    // with the stop reason.
    source.Answer(1, {true, {"golf for kids"}, {}, {}});
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
    EXPECT_EQ(run->Outcome().failure, "the download was stopped");

    // Stop while waiting between two requests: no further request.
    table.ClearRows();
    // Reset the table, the held requests and the stop state so that the second run starts fresh.
    source.requests.clear();
    stop.Clear();
    Begin("golf", PrepositionsOnly(), {500, 0, 1});
    source.Answer(0, source.Script(0));
    // After the first answer, the run waits 500 ms before the next request.
    EXPECT_EQ(clock.alarm - clock.now, 500);
    const std::int64_t stoppedAt = clock.now;
    stop.Set();
    clock.RingAlarm();
    EXPECT_EQ(clock.now, stoppedAt) << "the stop ends the pause at once";
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(run->Outcome().failure.empty()) << "nothing failed: the stop came between two requests";
    EXPECT_EQ(source.Asked(), Strings{"golf"});
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
}

// With {200, 100, 1}, each pause is 200 ms plus up to 100 more. The pauses fall only between two
// requests: two pauses come with three requests, none before the first and none after the failure.
TEST_F(ExpansionRunTest, PausesGoBetweenRequestsOnlyAndAFailureEndsTheRunWithItsReason) {
    source.answers["golf"] = {"golf clubs"};
    source.failures["golf with"] = "HTTP/1.1 429 Too Many Requests from suggestqueries.google.com";
    std::vector<std::int64_t> pauses;
    const ExpansionOutcome outcome =
        Run("golf", PrepositionsOnly(), {200, 100, 1}, [&pauses](std::int64_t ms) { pauses.push_back(ms); });
    EXPECT_EQ(source.Asked(), (Strings{"golf", "golf for", "golf with"}));
    ASSERT_EQ(pauses.size(), 2u);
    for (const std::int64_t ms : pauses) {
        EXPECT_GE(ms, 200);
        EXPECT_LE(ms, 300);
    }
    // The failing answer's reason becomes the outcome unchanged, and the rows from earlier answers
    // stay.
    EXPECT_EQ(outcome.failure, "HTTP/1.1 429 Too Many Requests from suggestqueries.google.com");
    EXPECT_EQ(Keywords(table), Strings{"golf clubs"});
}

// The run remembers which phrases it has found, not only what the table holds, so "golf clubs",
// which came again after the clear, is skipped.
TEST_F(ExpansionRunTest, RowsDeletedDuringTheRunAreNotAddedAgain) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf for"] = {"golf clubs", "golf carts"};
    Begin("golf", PrepositionsOnly());
    source.Answer(0, source.Script(0));
    table.ClearRows();
    source.AnswerInTurn(clock, [this](const std::string& q) { return source.Script(q); });
    EXPECT_EQ(Keywords(table), Strings{"golf carts"});
    // Numbering restarts from the empty table's count, so the new row is 1.
    EXPECT_EQ(table.GetCell(0, 0), "1");
}

// Several queries under way at once: whatever order the answers come in,
// the rows, the queries planned from them and the cap are those of a run
// asking one query at a time.
TEST_F(ExpansionRunTest, SeveralAtOnceAddInTheOrderOfTheQueries) {
    // One at a time, these answers give 8 rows: six from the first level and one each from "golf
    // clubs for" and "golf balls" at depth 2.
    source.answers["golf"] = {"golf clubs", "golf balls"};
    source.answers["golf for"] = {"golf for kids", "golf clubs"};
    source.answers["golf with"] = {"golf with friends"};
    source.answers["golf vs"] = {"golf vs tennis", "golf balls"};
    source.answers["golf clubs for"] = {"golf clubs for women"};
    source.answers["golf balls"] = {"golf balls bulk"};
    source.answers["golf to"] = {"golf to go"};
    Run("golf", PrepositionsOnly(2));
    const Strings oneAtATime = Keywords(table);
    const Strings askedOneAtATime = source.Asked();
    ASSERT_EQ(oneAtATime.size(), 8u);

    struct Case {
        const char* order;
        ExpansionSettings settings;
        Strings rows;
    };
    ExpansionSettings capped = PrepositionsOnly(2);
    capped.cap = 4;
    // With a cap of 4, the rows kept are the first four of the one-at-a-time order, whatever order
    // the answers come in.
    const Case cases[] = {
        {"in reverse", PrepositionsOnly(2), oneAtATime},
        {"in reverse, capped", capped, Strings(oneAtATime.begin(), oneAtATime.begin() + 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        table.ClearRows();
        source.requests.clear();
        // The pace {0, 0, 4} has no pause and allows up to four requests open at once.
        Begin("golf", c.settings, {0, 0, 4});
        // Always the latest open request first.
        int most = 0;
        while (!source.Open().empty()) {
            most = std::max(most, static_cast<int>(source.Open().size()));
            source.Answer(source.Open().back(), source.Script(source.Open().back()));
        }
        EXPECT_EQ(ended, 1);
        // The number of open requests reaches four and never more.
        EXPECT_EQ(most, 4);
        EXPECT_EQ(Keywords(table), c.rows);
        EXPECT_EQ(run->Outcome().added.size(), c.rows.size());
        // The cap counts as reached only in the capped case, where exactly 4 rows are kept.
        EXPECT_EQ(run->Outcome().capReached, c.rows.size() == 4);
    }
    // Uncapped, the same queries in the same order as one at a time.
    source.requests.clear();
    table.ClearRows();
    Begin("golf", PrepositionsOnly(2), {0, 0, 4});
    while (!source.Open().empty())
        source.Answer(source.Open().back(), source.Script(source.Open().back()));
    // The order of the asked queries is only compared uncapped, because the cap ends the run
    // early.
    EXPECT_EQ(source.Asked(), askedOneAtATime);
}

TEST_F(ExpansionRunTest, SeveralAtOnceAFailureCutsTheLaterQueriesAndKeepsTheEarlierOnes) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf for"] = {"golf for kids"};
    source.answers["golf without"] = {"golf without caddy"};
    // After the seed's answer, three requests are open: "golf for" (1), "golf with" (2) and "golf
    // without" (3).
    Begin("golf", PrepositionsOnly(), {0, 0, 3});
    source.Answer(0, source.Script(0));
    ASSERT_EQ(source.Open(), (std::vector<std::size_t>{1, 2, 3}));
    // "golf with" fails while "golf for" before it and "golf without" after
    // it are under way.
    source.Answer(2, {false, {}, "HTTP/1.1 500 Internal Server Error from h", {}});
    EXPECT_FALSE(source.requests[1].cut);
    // The failure cuts only the request that comes after it in query order.
    EXPECT_TRUE(source.requests[3].cut);
    // The cut request's suggestion is not added, and the run still waits for "golf for".
    source.Answer(3, source.Script(3));
    EXPECT_EQ(ended, 0);
    source.Answer(1, source.Script(1));
    // The run ends only when the earlier request is answered, and that answer's row is kept.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(source.requests.size(), 4u) << "nothing more asked";
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs", "golf for kids"}));
    EXPECT_EQ(run->Outcome().failure, "HTTP/1.1 500 Internal Server Error from h");
}

TEST_F(ExpansionRunTest, SeveralAtOnceStopCutsEverythingAndKeepsEveryAnswerThatCame) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf with"] = {"golf with friends"};
    source.answers["golf vs"] = {"golf vs tennis"};
    // Open after the seed's answer: 1 "golf for", 2 "golf with", 3 "golf without" and 4 "golf vs".
    Begin("golf", PrepositionsOnly(), {0, 0, 4});
    source.Answer(0, source.Script(0));
    ASSERT_EQ(source.Open().size(), 4u);
    source.Answer(4, source.Script(4));
    source.Answer(2, source.Script(2));
    // "golf near" and "golf to" went out as the two answers came.
    ASSERT_EQ(source.Open(), (std::vector<std::size_t>{1, 3, 5, 6}));
    stop.Set();
    // The stop cuts every open request; their scripted answers are empty anyway, so none adds a
    // row.
    for (const std::size_t i : {3u, 1u, 6u, 5u}) {
        EXPECT_TRUE(source.requests[i].cut) << i;
        source.Answer(i, source.Script(i));
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(source.requests.size(), 7u);
    // In the order of their queries, though "golf vs" came first.
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs", "golf with friends", "golf vs tennis"}));
}

// A source that asks to be left alone (Retry-After) rests when several may
// be under way, and its query is asked again; one at a time it ends the run
// as any failure, as it always has.
TEST_F(ExpansionRunTest, RetryAfterRestsTheSourceWhenSeveralMayBeUnderWay) {
    source.answers["golf"] = {"golf clubs"};
    source.answers["golf for"] = {"golf for kids"};
    // The fourth field is the requested wait of 30000 ms.
    const SuggestionAnswer tooMany{false, {}, "HTTP/1.1 429 Too Many Requests from h", 30000};
    // Two at once, so the 429 answer rests the source instead of ending the run.
    Begin("golf", PrepositionsOnly(), {0, 0, 2});
    source.Answer(0, source.Script(0));
    source.Answer(1, tooMany);
    ASSERT_TRUE(view.all.back().waitMs);
    EXPECT_EQ(*view.all.back().waitMs, 30000);
    // The place still under way answers; nothing new is asked while it rests.
    const std::size_t asked = source.requests.size();
    source.Answer(2, source.Script(2));
    EXPECT_EQ(source.requests.size(), asked);
    // Nothing is asked at 29999; at 30000 the rest ends.
    clock.AdvanceTo(29999);
    EXPECT_EQ(source.requests.size(), asked);
    clock.AdvanceTo(30000);
    ASSERT_GT(source.requests.size(), asked);
    EXPECT_EQ(source.requests[asked].asked, "golf for") << "the rested query goes first";
    // The run finishes without a failure, keeping the retried query's row.
    source.AnswerInTurn(clock, [this](const std::string& q) { return source.Script(q); });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(run->Outcome().failure.empty());
    EXPECT_EQ(Keywords(table), (Strings{"golf clubs", "golf for kids"}));

    table.ClearRows();
    source.requests.clear();
    // One at a time, the same answer ends the run with its reason, and the wait is not used.
    Begin("golf", PrepositionsOnly(), {0, 0, 1});
    source.Answer(0, source.Script(0));
    source.Answer(1, tooMany);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(run->Outcome().failure, "HTTP/1.1 429 Too Many Requests from h");
}

} // namespace
} // namespace tw
