/*
 * Tests run a ResultCountRun over a KeywordTable against held fake pages, a fake clock and a
 * recording view, and check which addresses are asked and in what order, what lands in count
 * columns 3 to 5, and how stops, failures, removed rows and waits pause or end the run. The
 * fixture's hooks record each outcome, failure report, end and rows-gone signal into fields that
 * the tests inspect afterwards. One-at-a-time runs are answered in turn by a script keyed by the
 * request's number, counted from 1. Side-by-side runs keep several requests open, and tests answer
 * them by index in any order they choose.
 */
#include "counts/core/ResultCountRun.h"
#include "counts/core/ResultCounts.h"

#include "tests/counts/core/EnginePages.h"
#include "tests/support/FakeClock.h"
#include "tests/support/HeldPages.h"
#include "tests/support/RecordingView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace tw {
namespace {

using test::GooglePage;
using test::MsnPage;
using test::YahooPage;

// Holds the built-in profiles once, so expected addresses are built from the same request settings
// the run uses.
const EngineProfileSet kEngines = BuiltInEngines();

// Every page answers with a count that names the keyword and the engine.
std::optional<std::string> CountsNamingTheRequest(const std::string& address) {
    // The keyword is everything after the first '='. Addresses arrive already encoded, so a
    // precise "tennis" comes back as the count text "g:%22tennis%22".
    const std::string keyword = address.substr(address.find('=') + 1);
    // The engine is recognised by its query path, and any address matching neither path is
    // answered as Msn. A profile of the user's own that has another path therefore gets Msn-style
    // counts.
    if (address.find("/search?q=") != std::string::npos)
        return GooglePage("g:" + keyword);
    if (address.find("/search?p=") != std::string::npos)
        return YahooPage("y:" + keyword);
    return MsnPage("m:" + keyword);
}

using Script = std::function<std::optional<std::string>(int request, const std::string& address)>;
using Texts = std::vector<std::string>;

// Builds runs over one shared table, stop state, clock, view and page set, and records through the
// hooks what each run reports.
class ResultCountRunTest : public ::testing::Test {
protected:
    // Each new row gets RowCount()+1 as its first argument and an empty third one, so the rows of
    // one call get 1, 2, 3 and so on.
    void AddRows(std::initializer_list<const char*> keywords) {
        for (const char* k : keywords)
            table.AddKeywordRow(table.RowCount() + 1, k, "");
    }
    std::unique_ptr<ResultCountRun> MakeRun(bool precise = false, EngineProfileSet engines = BuiltInEngines(),
                                            bool sideBySide = false) {
        ResultCountRun::Hooks hooks;
        // Records how many requests had been made when the run lost its last unfinished row. The
        // emptied-table test expects 2.
        hooks.rowsGone = [this] {
            ++rowsGone;
            stopEndedAtRequest = static_cast<int>(pages.requests.size());
        };
        // Each outcome is stored as "row/engine outcome", and the outcome name is looked up by
        // CellResult's integer value. onAsked lets a test act, for example set stop, right after
        // an outcome has been taken.
        hooks.asked = [this](RowId row, int engine, CellResult result, const std::string& reason) {
            const char* names[] = {"failed", "no count", "counted"};
            asked.push_back(std::to_string(row) + "/" + std::to_string(engine) + " " + names[static_cast<int>(result)]);
            reasons.push_back(reason);
            if (onAsked)
                onAsked();
        };
        hooks.failed = [this](const std::string& what) { failures.push_back(what); };
        hooks.ended = [this] { ++ended; };
        // sideBySide selects SideBySideRoad, and otherwise the run uses OneAtATimeRoad, which the
        // first block of tests relies on.
        return std::make_unique<ResultCountRun>(table, pages, stop, clock, view, precise, std::move(hooks),
                                                std::move(engines), sideBySide ? SideBySideRoad() : OneAtATimeRoad());
    }
    // A whole run of today's kind: one request at a time, each answered in
    // turn by the script, pauses waited on the clock.
    void Run(const Script& script, bool precise = false, EngineProfileSet engines = BuiltInEngines(),
             const std::function<void(std::int64_t)>& onPause = {}) {
        auto run = MakeRun(precise, std::move(engines));
        run->Start();
        // Answers each request through the script as it is made, until none is open. onPause
        // receives each pause in milliseconds.
        pages.AnswerInTurn(clock, script, onPause);
        EXPECT_EQ(ended, 1) << "the run ends once";
        EXPECT_FALSE(run->Running());
        // Copied before the run is destroyed at the end of this scope, so tests can check it
        // afterwards.
        endedByRemoval = run->EndedByRemoval();
    }
    // Columns 3, 4 and 5 hold the Google, Yahoo and Msn counts, as ResultCountsTest checks.
    Texts Counts(int row) const {
        return {std::string(table.GetCell(row, 3)), std::string(table.GetCell(row, 4)),
                std::string(table.GetCell(row, 5))};
    }
    std::string Keyword(const std::string& address) const { return address.substr(address.find('=') + 1); }

    KeywordTable table;
    StopState stop;
    test::FakeClock clock;
    test::RecordingView view;
    // pages is built from stop, so Set() on stop cuts the open downloads (counted in cuts). stop
    // must be declared above pages, so that it is constructed first.
    test::HeldPages pages{stop};
    int rowsGone = 0;
    // Stays -1 unless the rows-gone hook fires.
    int stopEndedAtRequest = -1;
    int ended = 0;
    bool endedByRemoval = false;
    std::vector<std::string> asked;
    std::vector<std::string> reasons;
    std::vector<std::string> failures;
    std::function<void()> onAsked;
};

// Ignores the request number and answers every page with a count naming its keyword.
const Script kNamingTheRequest = [](int, const std::string& a) { return CountsNamingTheRequest(a); };

// A precise run wraps the keyword in %22, so every stored count shows the quoted, plus-joined
// keyword.
TEST_F(ResultCountRunTest, AsksEveryEngineForEveryRowInOrder) {
    AddRows({"golf clubs", "tennis"});
    Run(kNamingTheRequest, true);
    const std::vector<std::string> expected = {
        RequestAddress(kEngines[0].request, true, "golf clubs"),
        RequestAddress(kEngines[1].request, true, "golf clubs"),
        RequestAddress(kEngines[2].request, true, "golf clubs"),
        RequestAddress(kEngines[0].request, true, "tennis"),
        RequestAddress(kEngines[1].request, true, "tennis"),
        RequestAddress(kEngines[2].request, true, "tennis"),
    };
    EXPECT_EQ(pages.Addresses(), expected);
    EXPECT_EQ(Counts(0), (Texts{"g:%22golf+clubs%22", "y:%22golf+clubs%22", "m:%22golf+clubs%22"}));
    EXPECT_EQ(Counts(1), (Texts{"g:%22tennis%22", "y:%22tennis%22", "m:%22tennis%22"}));
    // One at a time, every body is written to the download file rather than kept in memory.
    for (const auto& request : pages.requests)
        EXPECT_EQ(request.asked.body, BodyGoes::DownloadFile) << "each through the download file, as ever";
    ASSERT_FALSE(view.statusHistory.empty());
    // The first status names the first address and "row 1 of 2", counting rows from 1.
    EXPECT_EQ(view.statusHistory.front(), "Getting URL: " + expected[0] + "... (row 1 of 2)")
        << "the run shows each request as it goes";
    EXPECT_EQ(view.status, "Process completed sucessfull!");
    EXPECT_FALSE(stop.IsSet());
    EXPECT_FALSE(endedByRemoval);
}

// Column 1 is edited while the first (Google) request is answered. The later engines' addresses
// carry the new text, so the keyword is read from the table for every request, not once per row.
TEST_F(ResultCountRunTest, KeywordIsReadAgainForEveryEngine) {
    AddRows({"old"});
    Run([this](int request, const std::string& a) {
        if (request == 1)
            table.SetCell(0, 1, "new words");
        return CountsNamingTheRequest(a);
    });
    ASSERT_EQ(pages.requests.size(), 3u);
    EXPECT_EQ(Keyword(pages.Addresses()[0]), "old");
    EXPECT_EQ(Keyword(pages.Addresses()[1]), "new+words");
    EXPECT_EQ(Keyword(pages.Addresses()[2]), "new+words");
}

// A page without markers writes an empty count over the old texts 1, 2 and 3 rather than leaving
// them in place.
TEST_F(ResultCountRunTest, PageWithoutMarkersErasesAnOldCount) {
    AddRows({"a"});
    table.SetCell(0, 3, "1");
    table.SetCell(0, 4, "2");
    table.SetCell(0, 5, "3");
    Run([](int, const std::string&) { return std::string("<html>nothing here</html>"); });
    EXPECT_EQ(Counts(0), (Texts{"", "", ""}));
}

// Request 4 is row b's Google. Its failure sets stop, so b keeps its old texts and c is never
// asked. cuts is 0 because nothing else was in flight.
TEST_F(ResultCountRunTest, FailedDownloadEndsTheRunAndKeepsOldTexts) {
    AddRows({"a", "b", "c"});
    for (int c = 3; c <= 5; ++c)
        table.SetCell(1, c, "old");
    Run([](int request, const std::string& a) -> std::optional<std::string> {
        if (request == 4)
            return std::nullopt;
        return CountsNamingTheRequest(a);
    });
    EXPECT_EQ(pages.requests.size(), 4u);
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", "m:a"}));
    EXPECT_EQ(Counts(1), (Texts{"old", "old", "old"}));
    EXPECT_EQ(Counts(2), (Texts{"", "", ""}));
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(pages.cuts, 0);
}

// Rows a and b take requests 1 to 6, so request 8 is row c's Yahoo. Because stop is set during
// that download, its answer is cut and dropped, and only c's Google count stays.
TEST_F(ResultCountRunTest, StopDuringTheThirdRowEndsAfterThatDownload) {
    AddRows({"a", "b", "c", "d"});
    Run([this](int request, const std::string& a) {
        if (request == 8)
            stop.Set(); // the Stop button, pressed while Yahoo answers row 3
        return CountsNamingTheRequest(a);
    });
    EXPECT_EQ(pages.requests.size(), 8u);
    EXPECT_EQ(Counts(1), (Texts{"g:b", "y:b", "m:b"}));
    EXPECT_EQ(Counts(2), (Texts{"g:c", "", ""}));
    EXPECT_EQ(Counts(3), (Texts{"", "", ""}));
    EXPECT_EQ(pages.cuts, 1);
}

// The second outcome is recorded during Yahoo's answer for row a, and stop is set there. That
// answer is still stored and no request 3 is made.
TEST_F(ResultCountRunTest, StopAsAnAnswerIsTakenEndsBeforeTheNextRequest) {
    AddRows({"a", "b"});
    onAsked = [this] {
        if (asked.size() == 2)
            stop.Set();
    };
    Run(kNamingTheRequest);
    EXPECT_EQ(pages.requests.size(), 2u);
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", ""})) << "the answer taken is stored";
}

// Request 5 is row b's Yahoo. DeleteRow(0) leaves b c d e, DeleteRow(2) removes d, and reversing
// gives e c b. The count is 12: a's 3 plus 3 each for b, c and e. Counts stay with their rows, not
// with the positions the rows had.
TEST_F(ResultCountRunTest, CountsFollowTheirRowsThroughDeletionsAndMoves) {
    AddRows({"a", "b", "c", "d", "e"});
    Run([this](int request, const std::string& a) {
        if (request == 5) {
            // While row b's Yahoo page arrives: a goes, then d, then the rest
            // is turned round (b c e -> e c b).
            table.DeleteRow(0);
            table.DeleteRow(2);
            table.ApplyOrder({2, 1, 0});
        }
        return CountsNamingTheRequest(a);
    });
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.GetCell(0, 1), "e");
    EXPECT_EQ(Counts(0), (Texts{"g:e", "y:e", "m:e"}));
    EXPECT_EQ(table.GetCell(1, 1), "c");
    EXPECT_EQ(Counts(1), (Texts{"g:c", "y:c", "m:c"}));
    EXPECT_EQ(table.GetCell(2, 1), "b");
    EXPECT_EQ(Counts(2), (Texts{"g:b", "y:b", "m:b"}));
    // d was never asked.
    for (const auto& address : pages.Addresses())
        EXPECT_NE(Keyword(address), "d");
    EXPECT_EQ(pages.requests.size(), 12u);
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(rowsGone, 0);
}

// Request 1 is a's Google. Removing a during it drops that answer, so the second request already
// asks for b: 1 plus b's 3 makes 4.
TEST_F(ResultCountRunTest, RowDeletedDuringItsDownloadIsSkipped) {
    AddRows({"a", "b"});
    Run([this](int request, const std::string& a) {
        if (request == 1)
            table.DeleteRow(0);
        return CountsNamingTheRequest(a);
    });
    // a's Google page is dropped and its other engines are not asked.
    ASSERT_EQ(pages.requests.size(), 4u);
    EXPECT_EQ(Keyword(pages.Addresses()[1]), "b");
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(Counts(0), (Texts{"g:b", "y:b", "m:b"}));
    EXPECT_EQ(rowsGone, 0);
}

// Each case empties or replaces the rows while a's Yahoo request, request 2, is in flight. The
// import case leaves one new row that was never part of the run.
TEST_F(ResultCountRunTest, TableEmptiedDuringADownloadEndsTheRunAtOnce) {
    struct Case {
        const char* name;
        std::function<void(KeywordTable&)> act;
    };
    const Case cases[] = {
        {"clear", [](KeywordTable& t) { t.ClearRows(); }},
        {"delete checked",
         [](KeywordTable& t) {
             t.SetAllChecked(true);
             t.DeleteCheckedRows();
         }},
        {"import", [](KeywordTable& t) { t.ReplaceRows({KeywordTable::MakeRow(1, "imported", "")}); }},
    };
    // The cases share one fixture, so stop, pages and the counters are reset before each run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table.ClearRows();
        stop.Clear();
        pages.requests.clear();
        pages.cuts = 0;
        rowsGone = 0;
        ended = 0;
        AddRows({"a", "b", "c"});
        Run([&](int request, const std::string& a) {
            // The checks run inside the handler that removed the rows. This shows the cut and the
            // rows-gone signal happen during that call, not later.
            if (request == 2) {
                c.act(table);
                // The download under way was cut and the window put back
                // before the handler that removed the rows returned.
                EXPECT_TRUE(stop.IsSet());
                EXPECT_EQ(pages.cuts, 1);
                EXPECT_EQ(rowsGone, 1);
            }
            return CountsNamingTheRequest(a);
        });
        EXPECT_TRUE(endedByRemoval);
        EXPECT_EQ(pages.requests.size(), 2u);
        EXPECT_EQ(rowsGone, 1);
        EXPECT_EQ(stopEndedAtRequest, 2);
        // Every remaining row, including the imported one, is left without counts.
        for (int r = 0; r < table.RowCount(); ++r)
            EXPECT_EQ(Counts(r), (Texts{"", "", ""}));
    }
}

// Request 4 is b's Google. Removing c still leaves b unfinished. Removing b leaves only a, which
// is already done, and that alone fires rows-gone, ending the run after 4 requests.
TEST_F(ResultCountRunTest, RowsLeftOnlyBehindTheRunEndIt) {
    AddRows({"a", "b", "c"});
    Run([this](int request, const std::string& a) {
        if (request == 4) {
            table.DeleteRow(2); // c: b is still to be finished
            EXPECT_EQ(rowsGone, 0);
            table.DeleteRow(1); // b: only a, already done, is left
            EXPECT_EQ(rowsGone, 1);
        }
        return CountsNamingTheRequest(a);
    });
    EXPECT_EQ(pages.requests.size(), 4u);
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", "m:a"}));
}

// A row added during the first request lies outside the rows the run took at its start: it gets no
// request and stays empty.
TEST_F(ResultCountRunTest, RowsAddedDuringTheRunAreNotAsked) {
    AddRows({"a"});
    Run([this](int request, const std::string& a) {
        if (request == 1)
            AddRows({"late"});
        return CountsNamingTheRequest(a);
    });
    EXPECT_EQ(pages.requests.size(), 3u);
    EXPECT_EQ(Counts(1), (Texts{"", "", ""}));
}

// Throwing at request 2 means that request is never recorded, so only 1 is. The exception text
// reaches the failed hook.
TEST_F(ResultCountRunTest, ARequestThatCannotBeMadeEndsTheRunWithItsReportAndGivesTheTableCallbackBack) {
    AddRows({"a", "b"});
    int earlier = 0;
    // A callback installed before the run. After the run, ClearRows must reach it, and not the
    // run's rows-gone hook.
    table.OnRowsRemoved = [&] { ++earlier; };
    pages.onFetch = [](int request, const std::string&) {
        if (request == 2)
            throw std::runtime_error("cannot create the download file");
    };
    Run(kNamingTheRequest);
    EXPECT_EQ(failures, Texts{"cannot create the download file"});
    EXPECT_EQ(Counts(0), (Texts{"g:a", "", ""}));
    EXPECT_EQ(pages.requests.size(), 1u);
    table.ClearRows();
    EXPECT_EQ(earlier, 1);
    EXPECT_EQ(rowsGone, 0);
}

// With stop already set, Start makes no request at all. The run must still end once, as Run
// checks.
TEST_F(ResultCountRunTest, StopSetBeforeTheRunAsksNothing) {
    AddRows({"a"});
    stop.Set();
    Run(kNamingTheRequest);
    EXPECT_TRUE(pages.requests.empty());
}

// Engine 1 becomes a profile of the user's own: a templated address, no host, and a count cut
// between "\"total\":" and ",". A 300 ms pause with 20 ms jitter puts every pause between 300 and
// 320. headers[2] is the only header given, and extraHeaders shows just it.
TEST_F(ResultCountRunTest, ProfilesGiveAddressesCutsHeadersAndPauses) {
    AddRows({"a b", "c", "d"});
    EngineProfileSet engines = BuiltInEngines();
    EngineProfile& api = engines[1];
    api.request.address = "https://api.example/count?k={quote}{keyword}{quote}";
    api.request.host.reset();
    api.skipFrom = "";
    api.countFrom = "\"total\":";
    api.countTo = ",";
    api.request.pauseMs = 300;
    api.request.jitterMs = 20;
    api.request.userAgent = "Tester/1";
    api.request.headers[2] = "X-Key: k";
    std::vector<std::int64_t> pauses;
    Run(
        [](int request, const std::string& a) -> std::optional<std::string> {
            // Request 9 is the last row's Msn request, the last one made, and it comes out as "2/2
            // failed".
            if (request == 9)
                return std::nullopt; // Msn fails for the last row
            if (a.find("api.example") != std::string::npos)
                return a.find("k=%22c%22") != std::string::npos ? "{\"hits\":0}" : "{\"total\":42,}";
            return CountsNamingTheRequest(a);
        },
        true, engines,
        [&](std::int64_t ms) {
            // The pause before the profile's request in row 2 comes after row 1's 3 requests and
            // row 2's Google request. 4 requests have been made, and 4 % 3 is 1.
            pauses.push_back(ms);
            // The pause comes before the request it spaces.
            EXPECT_EQ(pages.requests.size() % 3, 1u);
        });

    ASSERT_EQ(pages.requests.size(), 9u);
    EXPECT_EQ(pages.Addresses()[1], "https://api.example/count?k=%22a+b%22");
    EXPECT_EQ(Counts(0)[1], "42");
    EXPECT_EQ(Counts(1)[1], "");
    // Google's request carries default options. Request 4 is the profile's second request and
    // carries its agent and header.
    EXPECT_EQ(pages.requests[0].asked.options, RequestOptions{});
    EXPECT_EQ(pages.requests[4].asked.options.userAgent, "Tester/1");
    EXPECT_EQ(pages.requests[4].asked.options.extraHeaders, std::vector<std::string>{"X-Key: k"});
    // No pause before the engine's first request, one before each later one.
    ASSERT_EQ(pauses.size(), 2u);
    for (std::int64_t ms : pauses) {
        EXPECT_GE(ms, 300);
        EXPECT_LE(ms, 320);
    }
    EXPECT_EQ(asked, (Texts{"0/0 counted", "0/1 counted", "0/2 counted", "1/0 counted", "1/1 no count", "1/2 counted",
                            "2/0 counted", "2/1 counted", "2/2 failed"}));
    ASSERT_EQ(reasons.size(), 9u);
    // Reasons are the status lines that the held pages attach to their answers.
    EXPECT_EQ(reasons[0], "HTTP/1.1 200 OK from h");
    EXPECT_EQ(reasons[8], "a failure");
}

// Google's first request has no pause, so row a gets all 3 requests. The pause before b's Google
// sets stop, and that ends the run before the clock reaches 60000.
TEST_F(ResultCountRunTest, StopDuringAPauseAsksNothingMore) {
    AddRows({"a", "b", "c"});
    EngineProfileSet engines = BuiltInEngines();
    engines[0].request.pauseMs = 60000;
    Run(kNamingTheRequest, false, engines, [this](std::int64_t) { stop.Set(); });
    EXPECT_EQ(pages.requests.size(), 3u);
    EXPECT_EQ(asked.size(), 3u) << "the requests never made have no outcome";
    EXPECT_EQ(Counts(1), (Texts{"", "", ""}));
    EXPECT_LT(clock.now, 60000) << "the pause was cut, not waited out";
}

// Without ParallelEngines a profile's concurrency has no say: today's order,
// one request at a time.
TEST_F(ResultCountRunTest, ConcurrencyAloneKeepsTodaysOrder) {
    AddRows({"a", "b"});
    EngineProfileSet engines = BuiltInEngines();
    for (EngineProfile& e : engines)
        e.request.concurrency = 4;
    auto run = MakeRun(false, engines);
    run->Start();
    // With concurrency 4 but a one-at-a-time road, exactly one request is open at each step, and
    // it is always the newest.
    for (std::size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(pages.Open(), std::vector<std::size_t>{i});
        pages.Answer(i, CountsNamingTheRequest(pages.Addresses()[i]));
    }
    EXPECT_EQ(
        pages.Addresses(),
        (Texts{RequestAddress(kEngines[0].request, false, "a"), RequestAddress(kEngines[1].request, false, "a"),
               RequestAddress(kEngines[2].request, false, "a"), RequestAddress(kEngines[0].request, false, "b"),
               RequestAddress(kEngines[1].request, false, "b"), RequestAddress(kEngines[2].request, false, "b")}));
    EXPECT_EQ(ended, 1);
}

// The gauge shows the finished rows before each request, 0 0 0 then 1 1 1, against a maximum of 2
// rows. It reaches 2 at the end.
TEST_F(ResultCountRunTest, OneAtATimeTheStatusNamesTheRowAndTheGaugeCountsRows) {
    AddRows({"a", "b"});
    std::vector<std::string> shown;
    std::vector<int> gauge;
    Run([&](int, const std::string& address) {
        shown.push_back(view.status);
        gauge.push_back(view.value);
        EXPECT_EQ(view.max, 2);
        return CountsNamingTheRequest(address);
    });
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i],
                  "Getting URL: " + pages.Addresses()[i] + "... (row " + std::to_string(i / 3 + 1) + " of 2)");
    EXPECT_EQ(gauge, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(view.value, 2);
    EXPECT_EQ(view.status, "Process completed sucessfull!");
}

// A Stop before the answer came is the user's, not a network failure.
TEST_F(ResultCountRunTest, OneAtATimeAStopBeforeTheAnswerEndsAsAborted) {
    AddRows({"a", "b"});
    auto run = MakeRun();
    run->Start();
    ASSERT_EQ(pages.Open().size(), 1u);
    stop.Set();
    EXPECT_EQ(pages.cuts, 1);
    pages.Answer(0, std::nullopt);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view.status, "Process aborted!");
    EXPECT_EQ(pages.requests.size(), 1u);
}

// A nullopt answer with a 7000 ms wait does not stop the run. The status shows the seconds left,
// and Refresh recomputes them from the clock: 7000 - 1000 shows 6 s. Retrying the same address
// gives 4 requests for 3 engines.
TEST_F(ResultCountRunTest, OneAtATimeARetryAfterIsWaitedOutCountingDownAndTheRunGoesOn) {
    AddRows({"a"});
    auto run = MakeRun();
    run->Start();
    pages.Answer(0, std::nullopt, "HTTP/1.1 429 Too Many Requests from serpapi.com", 7000);
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(view.status, "h asks to wait 7 s (row 1 of 1)");
    clock.now += 1000;
    run->Refresh();
    EXPECT_EQ(view.status, "h asks to wait 6 s (row 1 of 1)") << "the wait counts down";
    pages.AnswerInTurn(clock, kNamingTheRequest);
    ASSERT_EQ(pages.requests.size(), 4u);
    EXPECT_EQ(pages.Addresses()[1], pages.Addresses()[0]) << "the request asked to wait goes again first";
    EXPECT_GE(clock.now, 7000);
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", "m:a"}));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view.status, "Process completed sucessfull!");
}

// The built-in engines keep the program's words; a source of the user's own
// names what went wrong.
TEST_F(ResultCountRunTest, AFailingSourceOfTheUsersOwnNamesItsReason) {
    // Both cases share the fixture, so the rows and stop are cleared before each one.
    for (const bool own : {false, true}) {
        while (table.RowCount() > 0)
            table.DeleteRow(0);
        stop.Clear();
        AddRows({"a"});
        EngineProfileSet engines = BuiltInEngines();
        // Removing the host turns the built-in Google profile into a source of the user's own.
        if (own)
            engines[0].request.host.reset();
        auto run = MakeRun(false, engines);
        run->Start();
        // Answers the newest request, which is the only one open.
        pages.Answer(pages.requests.size() - 1, std::nullopt, "HTTP/1.1 401 Unauthorized from serpapi.com");
        EXPECT_TRUE(stop.IsSet());
        if (own)
            EXPECT_EQ(view.status.rfind(engines[0].name + " failed: ", 0), 0u) << view.status;
        else
            EXPECT_EQ(view.status, "Connection error, check if you are connected and url exists.");
        EXPECT_NE(view.status.find(own ? "401 Unauthorized" : "Connection error"), std::string::npos);
        EXPECT_EQ(view.reason, "HTTP/1.1 401 Unauthorized from serpapi.com");
    }
}

// Engines side by side, four requests in flight to each.
class SideBySideRunTest : public ResultCountRunTest {
protected:
    // Rows are named k0, k1 and so on. With 3 engines at concurrency 4, 12 requests are open right
    // after Start.
    std::unique_ptr<ResultCountRun> StartSideBySide(int rows, int concurrency = 4) {
        for (int r = 0; r < rows; ++r)
            table.AddKeywordRow(r + 1, "k" + std::to_string(r), "");
        EngineProfileSet engines = BuiltInEngines();
        for (EngineProfile& e : engines)
            e.request.concurrency = concurrency;
        auto run = MakeRun(false, engines, true);
        run->Start();
        return run;
    }
    // Answers every open request, the newest first, until none is left.
    void AnswerNewestFirst() {
        // Each answer may open new requests, so the open list is read again after every answer.
        for (auto open = pages.Open(); !open.empty(); open = pages.Open())
            pages.Answer(open.back(), CountsNamingTheRequest(pages.Addresses()[open.back()]));
    }
    // The rows whose three cells name their own keyword.
    int RowsNamingThemselves() const {
        // Counts only rows whose three cells match exactly. A row with any count missing or
        // misplaced adds nothing.
        int n = 0;
        for (int r = 0; r < table.RowCount(); ++r) {
            const std::string k(table.GetCell(r, 1));
            n += Counts(r) == Texts{"g:" + k, "y:" + k, "m:" + k};
        }
        return n;
    }
};

// 10 rows times 3 engines give 30 requests. Side by side, bodies are kept in memory, and the
// gauge's maximum is the number of requests, not rows.
TEST_F(SideBySideRunTest, AnswersInReverseOrderLandInTheirRows) {
    auto run = StartSideBySide(10);
    EXPECT_EQ(pages.Open().size(), 12u);
    for (const auto& request : pages.requests)
        EXPECT_EQ(request.asked.body, BodyGoes::Memory);
    AnswerNewestFirst();
    EXPECT_EQ(pages.requests.size(), 30u);
    EXPECT_EQ(RowsNamingThemselves(), 10);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view.status, "Process completed sucessfull!");
    EXPECT_EQ(view.max, 30);
    EXPECT_EQ(view.value, 30) << "the gauge counts answers";
}

// Only a source of the user's own, side by side, may keep its connections;
// the built-in engines and a run one at a time keep one new connection per
// request.
TEST_F(ResultCountRunTest, OnlyTheUsersOwnSourcesSideBySideKeepTheirConnections) {
    // Engine 1 points at its own address and has no host, which makes it the user's own source.
    // Both modes run on the same pages, so first marks where each mode's requests begin.
    table.AddKeywordRow(1, "k", "");
    EngineProfileSet engines = BuiltInEngines();
    engines[1].request.address = "https://127.0.0.1:9/count?q={keyword}";
    engines[1].request.host.reset();
    for (const bool sideBySide : {false, true}) {
        const std::size_t first = pages.requests.size();
        auto run = MakeRun(false, engines, sideBySide);
        run->Start();
        for (std::size_t i = 0; i < 3; ++i) {
            const auto open = pages.Open();
            // Side by side, all 3 engines' requests are open at once and fall 3, 2, 1 as they are
            // answered. One at a time, a single request is open.
            ASSERT_EQ(open.size(), sideBySide ? 3u - i : 1u);
            pages.Answer(open.front(), CountsNamingTheRequest(pages.requests[open.front()].asked.address));
        }
        ASSERT_EQ(pages.requests.size(), first + 3u);
        for (std::size_t i = first; i < pages.requests.size(); ++i) {
            const PageRequest& request = pages.requests[i].asked;
            const bool own = request.address.rfind("https://127.0.0.1:9/", 0) == 0;
            EXPECT_EQ(request.options.keepConnection, sideBySide && own)
                << request.address << (sideBySide ? ", side by side" : ", one at a time");
        }
    }
}

// The status gives each engine's number of requests in flight and the total answered out of 30.
TEST_F(SideBySideRunTest, TheStatusNamesWhatIsUnderWayAndTheGaugeCountsAnswers) {
    auto run = StartSideBySide(10);
    EXPECT_EQ(view.status, "Getting URLs: Google 4, Yahoo 4, Msn 4 (0 of 30 answered)");
    pages.Answer(0, CountsNamingTheRequest(pages.Addresses()[0]));
    EXPECT_EQ(view.status, "Getting URLs: Google 4, Yahoo 4, Msn 4 (1 of 30 answered)");
    EXPECT_EQ(view.value, 1);
    EXPECT_EQ(view.max, 30);
}

// Requests 0 to 3 are Google's, 4 to 7 Yahoo's and 8 to 11 Msn's. Answering 0 opens a 13th
// request. Yahoo's failure at 4 then cuts the other 11 open ones.
TEST_F(SideBySideRunTest, OneSourceFailingEndsTheRunAndCutsTheOthersInFlight) {
    auto run = StartSideBySide(10);
    // Yahoo's first request (the fifth made) fails.
    ASSERT_NE(pages.Addresses()[4].find("/search?p="), std::string::npos);
    pages.Answer(0, CountsNamingTheRequest(pages.Addresses()[0]));
    pages.Answer(4, std::nullopt, "HTTP/1.1 500 Internal Server Error from h");
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(pages.cuts, 11) << "every other request in flight";
    AnswerNewestFirst();
    EXPECT_EQ(pages.requests.size(), 13u) << "nothing more was asked";
    EXPECT_EQ(RowsNamingThemselves(), 0);
    EXPECT_EQ(table.GetCell(0, 3), "g:k0") << "the answer that came before the failure stays";
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view.status, "Connection error, check if you are connected and url exists.");
    EXPECT_EQ(view.reason, "HTTP/1.1 500 Internal Server Error from h");
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), "the download was stopped"), 11);
}

// Stop cuts all 12 requests, but the run ends only after each cut request has been answered.
TEST_F(SideBySideRunTest, StopCutsTwelveDownloadsInFlight) {
    auto run = StartSideBySide(10);
    ASSERT_EQ(pages.Open().size(), 12u);
    stop.Set();
    EXPECT_EQ(pages.cuts, 12);
    EXPECT_EQ(ended, 0) << "the cuts' ends are still to come";
    AnswerNewestFirst();
    EXPECT_EQ(pages.requests.size(), 12u);
    EXPECT_EQ(RowsNamingThemselves(), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(run->Running());
    EXPECT_EQ(view.status, "Process aborted!");
}

// DeleteRow(1) removes k2 because k0 is already gone. The 6 answers for k0 and k2 are dropped, k1
// and k3 still fill, and k4 to k9 are asked as usual.
TEST_F(SideBySideRunTest, RowsDeletedWithTheirRequestsInFlightGetNothingAndTheRestFill) {
    auto run = StartSideBySide(10);
    // Rows k0 .. k3 have all three requests in flight.
    table.DeleteRow(0);
    table.DeleteRow(1); // k2
    EXPECT_EQ(rowsGone, 0);
    AnswerNewestFirst();
    ASSERT_EQ(table.RowCount(), 8);
    EXPECT_EQ(RowsNamingThemselves(), 8) << "no count went to another row";
    EXPECT_EQ(pages.requests.size(), 30u) << "their requests in flight were answered, not cut";
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(stop.IsSet());
}

// At concurrency 1, Google, Yahoo and Msn each have one request open, at indexes 0, 1 and 2.
TEST_F(SideBySideRunTest, RetryAfterPausesThatSourceOnlyAndAsksAgain) {
    auto run = StartSideBySide(10, 1);
    ASSERT_EQ(pages.Open(), (std::vector<std::size_t>{0, 1, 2}));
    // Yahoo asks to be left alone for 5 s.
    pages.Answer(1, std::nullopt, "HTTP/1.1 429 Too Many Requests from h", 5000);
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(view.status, "Getting URLs: Google 1, Yahoo waits 5 s, Msn 1 (0 of 30 answered)");
    // Google and Msn go on; Yahoo asks nothing meanwhile.
    for (int round = 0; round < 5; ++round)
        for (const std::size_t i : pages.Open())
            pages.Answer(i, CountsNamingTheRequest(pages.Addresses()[i]));
    // Counts Yahoo's addresses. Only the one that asked to wait was made during the five rounds.
    std::size_t yahoo = 0;
    for (const std::string& address : pages.Addresses())
        yahoo += address.find("/search?p=") != std::string::npos;
    EXPECT_EQ(yahoo, 1u);
    // The run set the clock's alarm for the end of Yahoo's wait. Advancing to it reopens Yahoo
    // with k0's address.
    EXPECT_EQ(clock.alarm, 5000);
    clock.AdvanceTo(5000);
    ASSERT_EQ(pages.Open().size(), 3u);
    EXPECT_EQ(pages.Addresses().back(), RequestAddress(kEngines[1].request, false, "k0"))
        << "the request asked to wait goes again first";
    AnswerNewestFirst();
    EXPECT_EQ(RowsNamingThemselves(), 10);
    EXPECT_EQ(view.status, "Process completed sucessfull!");
}

// With one row, Yahoo's first request is the second of three. After that, each retry is the newest
// request. The loop answers one 429 more than kMostWaitsPerRequest allows, and that last one sets
// stop.
TEST_F(SideBySideRunTest, ASourceThatKeepsAskingToWaitEndsTheRunAsAFailure) {
    auto run = StartSideBySide(1, 1);
    for (int wait = 0; wait <= kMostWaitsPerRequest; ++wait) {
        const std::size_t yahoo = pages.requests.size() - (wait == 0 ? 2 : 1);
        ASSERT_NE(pages.Addresses()[yahoo].find("/search?p="), std::string::npos);
        pages.Answer(yahoo, std::nullopt, "HTTP/1.1 429 Too Many Requests from h", 1000);
        clock.AdvanceTo(clock.now + 1000);
    }
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(pages.requests.size(), 3u + kMostWaitsPerRequest);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// An engine of the user's own that answers as SerpApi does: a count and the
// first results' addresses, in one reply.
EngineProfileSet SerpLikeEngines() {
    // Engine 0 becomes a JSON source that reads the count at a dotted path and the result
    // addresses from each entry of an array.
    EngineProfileSet engines = BuiltInEngines();
    EngineProfile& api = engines[0];
    api.request.address = "https://api.example/search?q={quote}{keyword}{quote}";
    api.request.host.reset();
    api.skipFrom = "";
    api.countPath = "search_information.total_results";
    api.resultLinks.links = "organic_results[].link";
    return engines;
}

// Builds a JSON reply. SerpReply(7, {}) gives
// {"search_information":{"total_results":7},"organic_results":[]}, with the links joined by
// commas.
std::string SerpReply(int count, const std::vector<std::string>& links) {
    std::string list;
    for (const std::string& l : links)
        list += (list.empty() ? "" : ",") + std::string("{\"link\":\"") + l + "\"}";
    return "{\"search_information\":{\"total_results\":" + std::to_string(count) + "},\"organic_results\":[" + list +
           "]}";
}

// The links are stored per row and column 3 beside the count, taken from the same reply.
TEST_F(ResultCountRunTest, TheResultAddressesComeWithTheCountFromTheSameReply) {
    AddRows({"golf", "tennis"});
    Run(
        [](int, const std::string& a) -> std::optional<std::string> {
            if (a.find("api.example") == std::string::npos)
                return CountsNamingTheRequest(a);
            if (a.find("golf") != std::string::npos)
                return SerpReply(1200, {"https://a.example/x", "mailto:me@example.com", "http://www.a.example/x/",
                                        "https://b.example/"});
            return SerpReply(7, {});
        },
        true, SerpLikeEngines());
    // One request per row and engine: the addresses are asked for nothing.
    ASSERT_EQ(pages.requests.size(), 6u);
    EXPECT_EQ(Counts(0)[0], "1200");
    // The page given twice and the mail address are left out.
    EXPECT_EQ(table.Extras().Links(table.IdAt(0), 3), (Texts{"https://a.example/x", "https://b.example/"}));
    EXPECT_TRUE(table.Extras().Links(table.IdAt(1), 3).empty());
    // The built-in engines name no addresses.
    EXPECT_FALSE(table.Extras().HasLinks(table.IdAt(0), 4));
}

// SetInTitles before Start makes every request search allintitle:. Its count is stored as the
// row's title count, and the cells keep whatever they held before.
TEST_F(ResultCountRunTest, AnInTitlesRunAsksAllintitleAndKeepsItsCountForKgrOnly) {
    AddRows({"golf clubs", "tennis"});
    table.SetCell(0, 3, "1,200");
    auto run = MakeRun(true, SerpLikeEngines());
    run->SetInTitles(true);
    run->Start();
    pages.AnswerInTurn(clock, [](int, const std::string& a) -> std::optional<std::string> {
        if (a.find("api.example") != std::string::npos)
            return a.find("tennis") != std::string::npos ? std::optional<std::string>("{\"error\":\"none\"}")
                                                         : SerpReply(12, {"https://a.example/"});
        return CountsNamingTheRequest(a);
    });
    ASSERT_EQ(pages.requests.size(), 6u);
    // Not quoted: allintitle: takes the words as they are.
    EXPECT_EQ(pages.Addresses()[0], "https://api.example/search?q=allintitle%3Agolf+clubs");
    EXPECT_EQ(Keyword(pages.Addresses()[1]), "allintitle:golf+clubs");
    // The cells keep their counts and no addresses are kept from such a search.
    EXPECT_EQ(Counts(0), (Texts{"1,200", "", ""}));
    EXPECT_FALSE(table.Extras().HasLinks(table.IdAt(0), 3));
    EXPECT_EQ(table.Extras().TitleCount(table.IdAt(0)), "12");
    // The first engine without a count leaves it to the next one.
    EXPECT_EQ(table.Extras().TitleCount(table.IdAt(1)), "y:allintitle:tennis");
    EXPECT_TRUE(asked.empty()) << "the cells' notes tell of the cells' own requests";
}

} // namespace
} // namespace tw
