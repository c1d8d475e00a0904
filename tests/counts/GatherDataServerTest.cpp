// Whole runs of "Gather Data" against the in-process test server, with the
// three engine hosts pointed at it.
#include "app/FMain.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestHttpServer.h"
#include "ui/FailureReport.h"
#include "ui/Gauge.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <set>

namespace tw {
namespace {

using test::Reply;
using Texts = std::vector<std::string>;

// The status bar shows this after a request fails. NotFoundOnTheSecondRowEndsTheRun shows it for a
// 404 reply.
constexpr const char* kConnectionError = "Connection error, check if you are connected and url exists.";

using test::GooglePage;
using test::MsnPage;
using test::YahooPage;

// The search keyword as it went on the wire, quotes included.
std::string KeywordOf(const std::string& target) {
    // Everything after the first '=': "/search?q=%22golf+clubs%22" gives "%22golf+clubs%22". A
    // target with no '=' gives npos + 1, which is 0, so the whole target comes back.
    return target.substr(target.find('=') + 1);
}

// Each variable is set to the test server's host:port so that the three built-in engines send
// their requests to it.
constexpr const char* kEngineHostVariables[] = {"TARNWICK_GOOGLE_HOST", "TARNWICK_YAHOO_HOST", "TARNWICK_MSN_HOST"};

// Can be called again at any point. AddressesFollowTheFirstBox does this to move the engines to a
// fresh server for each case.
void PointEnginesAt(const std::string& hostPort) {
    for (const char* variable : kEngineHostVariables)
        qputenv(variable, QByteArray::fromStdString(hostPort));
}

class GatherDataServerTest : public test::GatherDataFixture {
protected:
    // The engines are pointed at the server before the window is made. There is one window for
    // each test.
    void SetUp() override {
        GatherDataFixture::SetUp();
        PointEnginesAt(server.HostPort());
        window = MakeWindow();
    }
    // The variables are unset so that a later test does not send its requests to a server that no
    // longer exists.
    void TearDown() override {
        window.reset();
        for (const char* variable : kEngineHostVariables)
            qunsetenv(variable);
        GatherDataFixture::TearDown();
    }

    // Row numbers continue from the current row count, so three calls on an empty table number
    // their rows 1, 2 and 3.
    void AddRows(std::initializer_list<const char*> keywords) {
        for (const char* k : keywords)
            Window().Rows().AddKeywordRow(Window().Rows().RowCount() + 1, k, "");
    }

    // Every engine answers with a count that names the engine and the keyword
    // it was asked for, so that a count in the wrong row shows.
    void AnswerNamingTheRequest(std::function<void(int request, const std::string& target)> during = {}) {
        // Request numbers start at 1 and count every target so far, this one included. With one
        // engine request per cell, in row order, a's requests are 1 to 3 and b's Yahoo request is
        // 5.
        server.OnRequest = [this, during](const std::string& target, const std::string&) {
            const int request = static_cast<int>(server.Targets().size());
            // A target gets its naming route on its first arrival, unless RouteOnly already gave
            // it a reply. Prefix "/search?q=" is Google, "/search?p=" is Yahoo, and anything else,
            // such as "/results.aspx?q=", is Msn.
            if (!routed_.count(target)) {
                const std::string k = KeywordOf(target);
                if (target.rfind("/search?q=", 0) == 0)
                    server.Route(target, Reply::Ok(GooglePage("g:" + k)));
                else if (target.rfind("/search?p=", 0) == 0)
                    server.Route(target, Reply::Ok(YahooPage("y:" + k)));
                else
                    server.Route(target, Reply::Ok(MsnPage("m:" + k)));
            }
            // Runs after the route is set, so a test's hook sees this request's number and target.
            if (during)
                during(request, target);
        };
    }
    // A reply of its own for one target; the others still name the request.
    void RouteOnly(const std::string& target, Reply reply) {
        // Recorded so that AnswerNamingTheRequest never overwrites this reply. Calling it again
        // for the same target replaces the reply, as NoNewStartUntilAStoppedRunHasWoundDown does.
        routed_.insert(target);
        server.Route(target, std::move(reply));
    }

    // Starts a run through the dialog and returns when it has ended.
    void Gather(test::GatherDataFixture::Button button = Ok, std::optional<bool> first = {},
                std::optional<bool> second = {}) {
        // Nothing here may hang the test program: a run that does not end
        // within a few seconds is failed and cut.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the run did not end";
            Window().SetStopRequested(true);
            server.CloseAll();
        });
        // The 10 s watchdog sets Stop and closes the server's connections. A run that would
        // otherwise hang then ends, and WaitForRunsToEnd can return.
        watchdog.start(10000);
        AnswerSearchDialog(button, first, second);
        ClickGatherData(*window);
        FinishDrivers();
        EXPECT_TRUE(Window().WaitForRunsToEnd());
    }

    // The three engine columns of one row, in the order Google, Yahoo, Msn.
    Texts Counts(int row) const {
        const auto& t = Window().Rows();
        return {std::string(t.GetCell(row, 3)), std::string(t.GetCell(row, 4)), std::string(t.GetCell(row, 5))};
    }
    std::string Caption() const { return Window().Text("btnGatherData"); }
    std::string Status() const { return Window().Text("MainStatusPanel"); }

    // Each call wraps the current window in a new driver.
    test::WindowDriver Window() const { return test::WindowDriver(*window); }

    test::TestHttpServer server;
    std::unique_ptr<TfrmMain> window;

private:
    std::set<std::string> routed_;
};

// A first box left as it opened gives precise search, with %22 quotes around the keyword. A first
// box set to false gives broad search whatever the second box holds.
TEST_F(GatherDataServerTest, AddressesFollowTheFirstBox) {
    struct Case {
        std::optional<bool> first, second;
        bool precise;
    };
    const Case cases[] = {{{}, {}, true}, {true, true, true}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        // A fresh server for each case keeps Targets() down to that case's three requests.
        test::TestHttpServer one;
        PointEnginesAt(one.HostPort());
        one.SetFallback(Reply::Ok("<html></html>"));
        Window().Rows().ClearRows();
        AddRows({"golf clubs"});
        Gather(Ok, c.first, c.second);
        const std::string tail = c.precise ? "%22golf+clubs%22" : "golf+clubs";
        EXPECT_EQ(one.Targets(), (Texts{"/search?q=" + tail, "/search?p=" + tail, "/results.aspx?q=" + tail}))
            << c.precise;
        EXPECT_EQ(Window().SearchType(), c.precise ? stPrecise : stBroad);
        ASSERT_EQ(one.Requests().size(), 3u);
        // The request line carries the path exactly, and the Host header names the server's own
        // host:port.
        EXPECT_EQ(one.Requests()[0].substr(0, one.Requests()[0].find("\r\n")), "GET /search?q=" + tail + " HTTP/1.1");
        EXPECT_NE(one.Requests()[0].find("\r\nHost: " + one.HostPort() + "\r\n"), std::string::npos);
    }
}

// Broad search keeps targets unquoted so that they match the routes. Google's count is cut from
// "of about <b>2,340</b>", and Msn's count from "of 2,340 results". The Yahoo page with no count
// blanks the cell's old value. Tennis's Google page has two counts and the first, 17, is kept.
TEST_F(GatherDataServerTest, CountsAreCutFromTheEnginesPages) {
    AddRows({"golf", "tennis"});
    for (int c = 3; c <= 5; ++c)
        Window().Rows().SetCell(0, c, "old");
    AnswerNamingTheRequest();
    RouteOnly("/search?q=golf", Reply::Ok("<html><font size=-1>Results <b>1</b> - <b>10</b> of about <b>2,340</b> "
                                          "for golf</font>"));
    RouteOnly("/search?p=golf", Reply::Ok("<html>no count on this page</html>"));
    RouteOnly("/results.aspx?q=golf", Reply::Ok("<span id=\"count\">1-10 of 2,340 results</span>"));
    RouteOnly("/search?q=tennis", Reply::Ok("<p>of about <b>17</b></p>\n<p>of about <b>99</b></p>"));
    Gather(Ok, false);
    EXPECT_EQ(Counts(0), (Texts{"2,340", "", "2,340 results"}));
    EXPECT_EQ(Counts(1), (Texts{"17", "y:tennis", "m:tennis"}));
    EXPECT_EQ(server.Targets().size(), 6u);
    EXPECT_EQ(Status(), "Process completed sucessfull!");
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_TRUE(Window().Sortable());
    EXPECT_FALSE(Window().StopRequested());
}

// The window paints at most once per frame; the changes at the end of a run
// come within one frame and must still reach the screen.
TEST_F(GatherDataServerTest, TheWindowPaintsTheLastStatusAfterTheRun) {
    // Records the text each label or gauge had when it was painted. Returning false lets the paint
    // go ahead.
    struct PaintLog : QObject {
        std::string statusText, gaugeText;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                if (auto* label = qobject_cast<QLabel*>(watched))
                    statusText = label->text().toStdString();
                else if (auto* gauge = qobject_cast<Gauge*>(watched))
                    gaugeText = gauge->text().toStdString();
            }
            return false;
        }
    } painted;
    Window().Find("MainStatusPanel")->installEventFilter(&painted);
    Window().Find("MainGauge")->installEventFilter(&painted);
    AddRows({"golf", "tennis", "chess"});
    AnswerNamingTheRequest();
    Gather();
    ASSERT_EQ(Status(), "Process completed sucessfull!");
    // The last paint must show the final status text, and not a text from earlier in the run.
    EXPECT_TRUE(test::EventsUntil([&] { return painted.statusText == Status(); })) << painted.statusText;
    EXPECT_TRUE(test::EventsUntil([&] { return painted.gaugeText == "100%"; })) << painted.gaugeText;
}

// Only empty cells are asked, in row order and then engine order. Golf is full; tennis has Yahoo
// kept; chess is all empty; for darts, "0" and "1-10 of 3" count as filled, so only Yahoo is
// asked.
TEST_F(GatherDataServerTest, GatherDataForEmptyCellsAsksExactlyTheEmptyCells) {
    AddRows({"golf", "tennis", "chess", "darts"});
    auto& rows = Window().Rows();
    for (int c = 3; c <= 5; ++c)
        rows.SetCell(0, c, "old");
    rows.SetCell(1, 4, "kept");
    rows.SetCell(3, 3, "0");
    rows.SetCell(3, 5, "1-10 of 3");
    QAction* action = window->findChild<QAction*>(QStringLiteral("actGatherEmptyCells"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text().toStdString(), "&Gather Data for empty cells…");
    AnswerNamingTheRequest();
    AnswerSearchDialog(Ok);
    action->trigger();
    FinishDrivers();
    ASSERT_TRUE(Window().WaitForRunsToEnd());
    EXPECT_EQ(server.Targets(),
              (Texts{"/search?q=%22tennis%22", "/results.aspx?q=%22tennis%22", "/search?q=%22chess%22",
                     "/search?p=%22chess%22", "/results.aspx?q=%22chess%22", "/search?p=%22darts%22"}));
    EXPECT_EQ(Counts(0), (Texts{"old", "old", "old"}));
    // Precise search, so the counts name the quoted keyword as sent.
    EXPECT_EQ(Counts(1), (Texts{"g:%22tennis%22", "kept", "m:%22tennis%22"}));
    EXPECT_EQ(Counts(2), (Texts{"g:%22chess%22", "y:%22chess%22", "m:%22chess%22"}));
    EXPECT_EQ(Counts(3), (Texts{"0", "y:%22darts%22", "1-10 of 3"}));
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_TRUE(Window().Sortable());

    // Nothing is left to ask: it says so, without the dialog or a request.
    MessageBoxSeam::SetNextAnswer(mrOk);
    action->trigger();
    EXPECT_EQ(MessagesShown(), (Texts{"Every keyword has all its counts already."}));
    EXPECT_EQ(server.Targets().size(), 6u);
}

// The 404 on b's Google request ends the run at once: b keeps its old counts, c is never asked,
// and the status shows the connection error.
TEST_F(GatherDataServerTest, NotFoundOnTheSecondRowEndsTheRun) {
    AddRows({"a", "b", "c"});
    for (int c = 3; c <= 5; ++c)
        Window().Rows().SetCell(1, c, "old");
    AnswerNamingTheRequest();
    RouteOnly("/search?q=b", Reply::Status(404, "Not Found", "gone"));
    Gather(Ok, false);
    EXPECT_EQ(server.Targets(), (Texts{"/search?q=a", "/search?p=a", "/results.aspx?q=a", "/search?q=b"}));
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", "m:a"}));
    EXPECT_EQ(Counts(1), (Texts{"old", "old", "old"}));
    EXPECT_EQ(Counts(2), (Texts{"", "", ""}));
    EXPECT_EQ(Status(), kConnectionError);
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_TRUE(Window().Sortable());
}

// Row c's Yahoo reply never comes. The click is queued with singleShot(0) so that it runs from the
// event loop and not inside the server's callback.
TEST_F(GatherDataServerTest, StopDuringTheThirdRowsDownload) {
    AddRows({"a", "b", "c", "d"});
    bool captionDuringRun = false;
    bool sortingOffDuringRun = false;
    AnswerNamingTheRequest([&](int, const std::string& target) {
        if (target != "/search?p=c")
            return;
        captionDuringRun = Caption() == "Stop";
        sortingOffDuringRun = !Window().Sortable();
        QTimer::singleShot(0, window.get(), [this] { ClickGatherData(*window); });
    });
    // Stopped while it waits for the reply: the user's own Stop, no network
    // failure.
    RouteOnly("/search?p=c", Reply::Never());
    Gather(Ok, false);
    EXPECT_TRUE(captionDuringRun);
    EXPECT_TRUE(sortingOffDuringRun);
    // Eight targets: a and b give three each, then c's Google and Yahoo requests.
    ASSERT_EQ(server.Targets().size(), 8u);
    EXPECT_EQ(Counts(1), (Texts{"g:b", "y:b", "m:b"}));
    EXPECT_EQ(Counts(2), (Texts{"g:c", "", ""}));
    EXPECT_EQ(Counts(3), (Texts{"", "", ""}));
    EXPECT_EQ(Status(), "Process aborted!");
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_TRUE(Window().Sortable());
    EXPECT_TRUE(Window().StopRequested());
}

// Request 2 is a's Yahoo request, and its reply never comes. The ASSERT inside the lambda only
// returns from the lambda, so stoppedAndRefused then stays false.
TEST_F(GatherDataServerTest, NoNewStartUntilAStoppedRunHasWoundDown) {
    AddRows({"a", "b"});
    bool stoppedAndRefused = false;
    AnswerNamingTheRequest([&](int request, const std::string&) {
        if (request != 2)
            return;
        QTimer::singleShot(0, window.get(), [&] {
            ClickGatherData(*window); // Stop
            ASSERT_EQ(Caption(), "Gather Data");
            MessageBoxSeam::SetNextAnswer(mrOk);
            ClickGatherData(*window); // a new start while the first run winds down
            stoppedAndRefused = true;
        });
    });
    // Unquoted, so that the route holds: the reply never comes.
    RouteOnly("/search?p=a", Reply::Never());
    Gather(Ok, false);
    EXPECT_TRUE(stoppedAndRefused);
    EXPECT_EQ(MessagesShown(), Texts{"Please wait until the current download has finished."});
    EXPECT_EQ(server.Targets().size(), 2u);
    EXPECT_EQ(Status(), "Process aborted!");
    // Wound down: the next start runs.
    RouteOnly("/search?p=a", Reply::Ok(YahooPage("5")));
    Gather(Ok, false);
    EXPECT_EQ(server.Targets().size(), 8u);
}

// Everything from '#' on is left out of the request target: "golf #1 club" goes out as "%22golf+".
TEST_F(GatherDataServerTest, HashEndsTheRequest) {
    AddRows({"golf #1 club"});
    server.SetFallback(Reply::Ok("<html></html>"));
    Gather(Ok);
    ASSERT_EQ(server.Targets().size(), 3u);
    EXPECT_EQ(server.Targets()[0], "/search?q=%22golf+");
    EXPECT_EQ(server.Targets()[2], "/results.aspx?q=%22golf+");
    EXPECT_EQ(Status(), "Process completed sucessfull!");
}

// After row 0 (a) is deleted, index 2 holds d. So a and d go, and b, c and e remain.
TEST_F(GatherDataServerTest, CountsLandInTheirRowsWhenRowsAreDeleted) {
    AddRows({"a", "b", "c", "d", "e"});
    AnswerNamingTheRequest([&](int request, const std::string&) {
        if (request == 5) { // b's Yahoo page: a and d go
            Window().Rows().DeleteRow(0);
            Window().Rows().DeleteRow(2);
        }
    });
    Gather(Ok, false);
    ASSERT_EQ(Window().Rows().RowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const std::string k(Window().Rows().GetCell(row, 1));
        EXPECT_EQ(Counts(row), (Texts{"g:" + k, "y:" + k, "m:" + k})) << k;
    }
    for (const auto& target : server.Targets())
        EXPECT_NE(KeywordOf(target), "d");
    // a is asked in full before its deletion, then b, c and e: 4 × 3 = 12 targets, none of them
    // for d.
    EXPECT_EQ(server.Targets().size(), 12u);
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_FALSE(Window().StopRequested());
}

// b's Google request never answers, so only ending the run can cut it. The table is emptied from
// the event loop, and at that moment the caption, sorting and Stop must already be restored.
TEST_F(GatherDataServerTest, EmptyingTheTableEndsTheRunAndCutsTheDownload) {
    struct Case {
        const char* name;
        std::function<void(KeywordTable&)> act;
        int rowsAfter;
    };
    const Case cases[] = {
        {"delete all", [](KeywordTable& t) { t.ClearRows(); }, 0},
        {"import", [](KeywordTable& t) { t.ReplaceRows({KeywordTable::MakeRow(1, "imported", "")}); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestHttpServer one;
        PointEnginesAt(one.HostPort());
        // b's Google never answers: only ending the run can cut it.
        one.SetFallback(Reply::Ok(GooglePage("1")));
        one.Route("/search?q=b", Reply::Never());
        bool restoredAtOnce = false;
        one.OnRequest = [&](const std::string& target, const std::string&) {
            if (target != "/search?q=b")
                return;
            QTimer::singleShot(0, window.get(), [&] {
                c.act(Window().Rows());
                restoredAtOnce =
                    Caption() == "Gather Data" && Window().Sortable() && Window().StopRequested();
            });
        };
        Window().Rows().ClearRows();
        AddRows({"a", "b", "c"});
        Gather(Ok, false);
        EXPECT_TRUE(restoredAtOnce);
        // a's three requests plus b's Google request. The imported row is never asked.
        EXPECT_EQ(one.Targets().size(), 4u);
        ASSERT_EQ(Window().Rows().RowCount(), c.rowsAfter);
        for (int r = 0; r < c.rowsAfter; ++r)
            EXPECT_EQ(Counts(r), (Texts{"", "", ""}));
        EXPECT_EQ(Caption(), "Gather Data");
        EXPECT_TRUE(Window().Sortable());
        // Emptying the table ends the run without any entry in the failure report.
        EXPECT_TRUE(FailureReport::Entries().empty());
    }
}

// a's request 1 is its Google request, and a row added then is left out of the run.
TEST_F(GatherDataServerTest, RowAddedDuringTheRunIsNotAsked) {
    AddRows({"a"});
    AnswerNamingTheRequest([&](int request, const std::string&) {
        if (request == 1)
            AddRows({"late"});
    });
    Gather(Ok, false);
    EXPECT_EQ(server.Targets().size(), 3u);
    EXPECT_EQ(Counts(1), (Texts{"", "", ""}));
}

TEST_F(GatherDataServerTest, FailureReachesTheReportAndTheButtonComesBack) {
    AddRows({"a"});
    AnswerNamingTheRequest();
    // A folder where the download file goes: it cannot be created as a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(FolderPath() + "/test.html")));
    Gather(Ok);
    ASSERT_EQ(FailureReport::Entries().size(), 1u);
    EXPECT_EQ(FailureReport::Entries()[0].where, "btnGatherDataClick");
    EXPECT_EQ(Caption(), "Gather Data");
    EXPECT_TRUE(Window().Sortable());
    EXPECT_TRUE(server.Targets().empty());
    // Nothing is left holding the network: the next start runs.
    ASSERT_TRUE(QDir(QString::fromStdString(FolderPath() + "/test.html")).removeRecursively());
    // Broad search this time, so the counts name the bare keyword, as in "g:a".
    Gather(Ok, false);
    EXPECT_EQ(server.Targets().size(), 3u);
    EXPECT_EQ(Counts(0), (Texts{"g:a", "y:a", "m:a"}));
}

} // namespace
} // namespace tw
