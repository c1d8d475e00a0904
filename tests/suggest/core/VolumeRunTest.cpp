/*
 * Tests how a search-volume run splits a table's keywords into batches no larger than the source's
 * limit, asks a held source for them, and writes figures, notes and details back by row. The
 * fixture owns the table, notes, clock, stop state and view that each VolumeRun is built over.
 * Begin starts a run whose requests stay open until the test answers them, and Run answers them in
 * turn and rings the last alarm. MapSource scripts answers from a keyword map or an override, and
 * NullView records the progress text while requests are in flight.
 */
#include "suggest/core/VolumeRun.h"
#include "tests/suggest/core/HeldAsks.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

using Strings = std::vector<std::string>;

TEST(BatchRanges, TakeAtMostTheLimitEach) {
    // Each case gives a keyword count, a batch limit, the number of ranges expected and the size
    // of the largest.
    struct Case {
        std::size_t count, limit, calls, largest;
    };
    // A limit of 0 still yields ranges of one keyword each, and a count of 0 yields no range; 2500
    // by 99 gives 25 full ranges and a last one of 25.
    const Case cases[] = {
        {2500, 1000, 3, 1000}, {2500, 99, 26, 99}, {1000, 1000, 1, 1000}, {1001, 1000, 2, 1000},
        {3, 1, 3, 1},          {3, 0, 3, 1},       {0, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        const auto ranges = BatchRanges(c.count, c.limit);
        EXPECT_EQ(ranges.size(), c.calls) << c.count << " by " << c.limit;
        std::size_t next = 0, largest = 0;
        // Ranges must be contiguous, non-empty and in order: each starts where the previous one
        // ended, and the last ends at the count.
        for (const auto& [first, last] : ranges) {
            EXPECT_EQ(first, next);
            EXPECT_LT(first, last);
            largest = std::max(largest, last - first);
            next = last;
        }
        EXPECT_EQ(next, c.count);
        EXPECT_EQ(largest, c.largest);
    }
}

// Knows the figures of a map; keywords outside it are left out of the
// answer. Each answer comes as the test lets it.
class MapSource : public test::HeldAsks<VolumeSource, Strings, VolumeAnswer> {
public:
    explicit MapSource(std::size_t limit) : limit_(limit) {}
    // Keywords absent from the map get no figure in the answer; a key mapped to nullopt is named
    // with an empty figure.
    std::map<std::string, std::optional<std::string>> known;
    // When set, answers every request in place of the map.
    std::function<VolumeAnswer(const Strings&)> override_;

    std::size_t BatchLimit() const override { return limit_; }
    VolumeAnswer Script(const Strings& keywords) const {
        if (override_)
            return override_(keywords);
        // A successful answer with no failure text or wait; figures follow the order the keywords
        // were asked.
        VolumeAnswer a{true, {}, {}, {}};
        for (const std::string& k : keywords)
            if (const auto it = known.find(k); it != known.end())
                a.figures.push_back({k, it->second});
        return a;
    }
    // Answers the request at this index with the keywords it asked.
    VolumeAnswer Script(std::size_t request) const { return Script(requests[request].asked); }

private:
    std::size_t limit_;
};

class NullView : public RunView {
public:
    std::vector<std::string> asking;
    // Lines are recorded only while a request is in flight, numbering the batch under way from 1,
    // so the last of 26 batches reads "26/26".
    void Progress(const RunProgress& p) override {
        if (p.inFlight > 0)
            asking.push_back(p.asking + " " + std::to_string(p.answered + 1) + "/" + std::to_string(p.planned));
    }
};

class VolumeRunTest : public ::testing::Test {
protected:
    std::vector<RowId> AddRows(const Strings& keywords) {
        std::vector<RowId> ids;
        for (const std::string& k : keywords) {
            // The row number given is one past the current count, and the id is read back from the
            // row just added.
            table.AddKeywordRow(table.RowCount() + 1, k, "");
            ids.push_back(table.IdAt(table.RowCount() - 1));
        }
        return ids;
    }
    // Starts a run; the test answers its requests.
    VolumeRun& Begin(const std::vector<RowId>& rows, VolumeSource& source, SourcePace pace = {}) {
        // Reset so each run's end callback counts from zero, even when a test starts several runs
        // in turn.
        ended = 0;
        // The run reports through the fixture's members, so they must outlive it; assigning a new
        // run destroys the previous one.
        run = std::make_unique<VolumeRun>(rows, "DataForSEO", pace, stop, clock, source, view, table, notes,
                                          [this] { ++ended; });
        run->Start();
        return *run;
    }
    // A whole run, one answer after another.
    VolumeOutcome Run(const std::vector<RowId>& rows, MapSource& source, SourcePace pace = {}) {
        Begin(rows, source, pace);
        // Answers the requests as they open, each with its scripted answer.
        source.AnswerInTurn(clock, [&source](const Strings& k) { return source.Script(k); });
        // Rings any alarm still set after the last answer so the run can end; the run must end
        // exactly once.
        clock.RingAlarm();
        EXPECT_EQ(ended, 1);
        return run->Outcome();
    }
    StopState stop;
    test::FakeClock clock;
    NullView view;
    KeywordTable table;
    SearchesNotes notes;
    std::unique_ptr<VolumeRun> run;
    int ended = 0;
};

TEST_F(VolumeRunTest, TwentyFiveHundredKeywordsInBatchesOfTheSourcesLimit) {
    Strings keywords;
    for (int i = 0; i < 2500; ++i)
        keywords.push_back("keyword " + std::to_string(i));
    const std::vector<RowId> rows = AddRows(keywords);
    for (const std::size_t limit : {std::size_t{1000}, std::size_t{99}}) {
        MapSource source(limit);
        for (const std::string& k : keywords)
            source.known[k] = std::to_string(k.size());
        const VolumeOutcome outcome = Run(rows, source);
        // 2500 by 1000 is 1000, 1000 and 500; by 99 it is 25 requests of 99 and one of 25.
        EXPECT_EQ(source.requests.size(), limit == 1000 ? 3u : 26u);
        std::size_t asked = 0;
        for (const Strings& call : source.Asked()) {
            EXPECT_LE(call.size(), limit);
            asked += call.size();
        }
        EXPECT_EQ(asked, 2500u);
        EXPECT_EQ(outcome.filled, 2500);
        // Row 2499 holds "keyword 2499", whose figure is its length, 12.
        EXPECT_EQ(table.GetCell(2499, kSearchesColumn), "12");
    }
    // The view keeps lines from both runs; the last comes from the limit-99 run, whose 26th batch
    // starts at keyword 2475 with 24 more.
    EXPECT_EQ(view.asking.back(), "keyword 2475 and 24 more 26/26");
}

TEST_F(VolumeRunTest, UnknownKeywordsKeepTheirCellAndSayWhy) {
    // "Golf  Clubs" differs from "golf clubs" only in case and spacing, so its row shares that
    // keyword's request entry and figure.
    const std::vector<RowId> rows = AddRows({"golf clubs", "golf zzz", "Golf  Clubs", "golf null", ""});
    table.SetCell(1, kSearchesColumn, "old");
    MapSource source(1000);
    source.known["golf clubs"] = "90500";
    // Known but with no figure: counted as unknown, like a keyword left out of the answer.
    source.known["golf null"] = std::nullopt;
    const VolumeOutcome outcome = Run(rows, source);
    // One keyword asked once for both of its rows; the empty keyword not at all.
    ASSERT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(source.Asked()[0], (Strings{"golf clubs", "golf zzz", "golf null"}));
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "90500");
    EXPECT_EQ(table.GetCell(2, kSearchesColumn), "90500");
    // An unknown keyword leaves its cell as it was, here "old".
    EXPECT_EQ(table.GetCell(1, kSearchesColumn), "old");
    EXPECT_EQ(table.GetCell(3, kSearchesColumn), "");
    EXPECT_EQ(notes.Find(rows[1]), "DataForSEO has no figure for this keyword");
    EXPECT_EQ(notes.Find(rows[3]), "DataForSEO has no figure for this keyword");
    EXPECT_EQ(notes.Find(rows[0]), "");
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(outcome.unknown, 2);

    // A later figure clears the note.
    source.known["golf zzz"] = "10";
    Run({rows[1]}, source);
    EXPECT_EQ(table.GetCell(1, kSearchesColumn), "10");
    EXPECT_EQ(notes.Find(rows[1]), "");
}

TEST_F(VolumeRunTest, OneKeywordSourcesMayAnswerWithoutNamingIt) {
    const std::vector<RowId> rows = AddRows({"golf", "tennis"});
    MapSource source(1);
    source.override_ = [](const Strings& k) {
        // The figure comes with an empty keyword; with a limit of 1 the run credits it to the
        // single keyword asked.
        return VolumeAnswer{true, {{"", k[0] == "golf" ? std::optional<std::string>("7") : std::nullopt}}, {}, {}};
    };
    Run(rows, source, {100, 0, 1});
    EXPECT_EQ(source.requests.size(), 2u);
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "7");
    EXPECT_EQ(notes.Find(rows[1]), "DataForSEO has no figure for this keyword");
}

TEST_F(VolumeRunTest, AFailedRequestEndsTheRunAndItsRowsSayWhy) {
    const std::vector<RowId> rows = AddRows({"a", "b", "c"});
    MapSource source(2);
    // Every request fails with the same reason, which becomes the outcome's failure.
    source.override_ = [](const Strings&) { return VolumeAnswer{false, {}, "Invalid API key.", {}}; };
    const VolumeOutcome outcome = Run(rows, source);
    EXPECT_EQ(source.requests.size(), 1u);
    EXPECT_EQ(outcome.failure, "Invalid API key.");
    // Only the rows of the failed batch, a and b, take the note; c was never asked.
    EXPECT_EQ(notes.Find(rows[0]), "Invalid API key.");
    EXPECT_EQ(notes.Find(rows[1]), "Invalid API key.");
    EXPECT_EQ(notes.Find(rows[2]), "");
}

TEST_F(VolumeRunTest, StopDuringAPauseAndDeletedRows) {
    const std::vector<RowId> rows = AddRows({"a", "b", "c"});
    MapSource source(1);
    source.known = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    // One keyword per request, with the next request held back until the alarm rings.
    Begin(rows, source, {50, 0, 1});
    source.Answer(0, source.Script(0));
    // Deleting row 0 after its answer shifts the rest up, so row 0 becomes b and later c.
    table.DeleteRow(0);
    clock.RingAlarm();
    source.Answer(1, source.Script(1));
    table.DeleteRow(0);
    // Stop is set during the pause before c, so ringing the alarm ends the run without asking it.
    stop.Set();
    clock.RingAlarm();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(source.Asked(), (std::vector<Strings>{{"a"}, {"b"}}));
    ASSERT_EQ(table.RowCount(), 1);
    // c was never asked, so its cell stays empty.
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "");
}

// Several requests under way: each answer lands in its own rows whatever
// order they come in; a source that asks to wait rests and is asked again;
// a failure cuts the others.
TEST_F(VolumeRunTest, SeveralAtOnceAnswersLandByRowAndAFailureCutsTheRest) {
    const std::vector<RowId> rows = AddRows({"a", "b", "c", "d", "e", "f"});
    MapSource source(2);
    source.known = {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}};
    // Three requests may be open at once: a b, c d and e f.
    Begin(rows, source, {0, 0, 3});
    ASSERT_EQ(source.Open().size(), 3u);
    // Row a is deleted while its request is open; the remaining answers still land by row id
    // although answered in the order 2, 0, 1.
    table.DeleteRow(0);
    for (const std::size_t i : {2u, 0u, 1u})
        source.Answer(i, source.Script(i));
    EXPECT_EQ(ended, 1);
    const auto searches = [this] {
        Strings column;
        for (int i = 0; i < table.RowCount(); ++i)
            column.emplace_back(table.GetCell(i, kSearchesColumn));
        return column;
    };
    EXPECT_EQ(searches(), (Strings{"2", "3", "4", "5", "6"}));

    // b c | d e | f: the second asks to wait, the third fails.
    for (int i = 0; i < table.RowCount(); ++i)
        table.SetCell(i, kSearchesColumn, "");
    source.requests.clear();
    // rows still holds the deleted a's id, which the run leaves out, so the batches are b c, d e
    // and f.
    Begin(rows, source, {0, 0, 3});
    // A 429 with a wait of 5000 ms rests request 1 instead of failing the run.
    source.Answer(1, {false, {}, "HTTP/1.1 429 Too Many Requests from h", 5000});
    EXPECT_EQ(source.requests.size(), 3u) << "the source rests";
    // The 500 fails the run and cuts request 0, which is still open.
    source.Answer(2, {false, {}, "HTTP/1.1 500 Internal Server Error from h", {}});
    EXPECT_TRUE(source.requests[0].cut);
    // The cut request's figures are not written, so every cell stays empty.
    source.Answer(0, source.Script(0));
    EXPECT_EQ(ended, 1);
    clock.AdvanceTo(clock.now + 10000);
    EXPECT_EQ(source.requests.size(), 3u) << "the rested request is not asked again";
    EXPECT_EQ(run->Outcome().failure, "HTTP/1.1 500 Internal Server Error from h");
    // Only rows of the request that failed take its reason as their note.
    EXPECT_EQ(notes.Find(rows[5]), "HTTP/1.1 500 Internal Server Error from h");
    EXPECT_EQ(notes.Find(rows[1]), "") << "cut because of the other's failure";
    EXPECT_EQ(searches(), (Strings{"", "", "", "", ""}));

    // A rest, then the figures.
    source.requests.clear();
    Begin(rows, source, {0, 0, 3});
    source.Answer(1, {false, {}, "HTTP/1.1 429 Too Many Requests from h", 5000});
    // Other answers arrive during the rest; the run stays open because d and e are still due.
    source.Answer(0, source.Script(0));
    source.Answer(2, source.Script(2));
    EXPECT_EQ(ended, 0);
    // Once the 5000 ms wait has passed, the rested batch is asked again as request 3.
    clock.AdvanceTo(clock.now + 5000);
    ASSERT_EQ(source.requests.size(), 4u);
    EXPECT_EQ(source.requests[3].asked, (Strings{"d", "e"}));
    source.Answer(3, source.Script(3));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(run->Outcome().failure.empty());
    EXPECT_EQ(searches(), (Strings{"2", "3", "4", "5", "6"}));
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST_F(VolumeRunTest, TheDetailsOfAKeywordGoBesideEachOfItsRows) {
    const std::vector<RowId> rows = AddRows({"golf clubs", "tennis", "Golf Clubs"});
    MapSource source(1000);
    source.override_ = [](const Strings&) {
        // Details travel with the figure for golf clubs only; tennis has a figure and no details.
        VolumeDetails details;
        details.keyword = "golf clubs";
        details.cpc = "0.18";
        details.competition.index = 46;
        details.months.lastYear = 2026;
        details.months.lastMonth = 3;
        details.months.figures[11] = 2900;
        details.notes = {"no figure for 11 of the twelve months up to Mar 2026"};
        return VolumeAnswer{true, {{"golf clubs", "90500", details}, {"tennis", "10"}}, {}, {}};
    };
    Run(rows, source);
    ASSERT_EQ(source.requests.size(), 1u);
    // Both rows whose keyword matches golf clubs, differing only in case, get the details.
    for (const RowId id : {rows[0], rows[2]}) {
        const VolumeExtras* extras = table.Extras().Volume(id);
        ASSERT_NE(extras, nullptr);
        EXPECT_EQ(extras->cpc, "0.18");
        EXPECT_EQ(extras->competition.index, 46);
        EXPECT_EQ(extras->months.figures[11], 2900u);
        EXPECT_EQ(extras->notes, "no figure for 11 of the twelve months up to Mar 2026");
    }
    // A keyword answered without details leaves its row with no volume extras.
    EXPECT_EQ(table.Extras().Volume(rows[1]), nullptr);
}

} // namespace
} // namespace tw
