// "Gather Data" with the engines side by side, through the real window: three
// sources over TLS, each answering after 200 ms and taking four requests at
// once, as [Network] ParallelEngines=yes and Concurrency=4 ask.
#include "app/FMain.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "ui/Gauge.h"

#include <QLabel>
#include <QTimer>
#include <fstream>
#include <functional>

namespace tw {
namespace {

using test::Reply;
using test::TestHttpServer;
using test::TlsIdentity;
using Texts = std::vector<std::string>;

// Delay before each normal reply. The failing source in AFailingSourceEndsTheRunAndCutsTheOthers
// answers after half of it.
constexpr int kAnswerMs = 200;

// Builds one TLS test server per source and writes engines.ini with each engine's Address pointing
// at its server. The window is made only after the file exists. Rows, runs and in-flight counts
// are all read back through the real window and the servers.
class ParallelGatherTest : public test::GatherDataFixture {
protected:
    // One engine: its ini section, the path and query key the keyword follows, a page builder that
    // tags the keyword with the engine's letter, and its server, which SetUp creates.
    struct Source {
        const char* name;
        const char* path;
        std::function<std::string(const std::string&)> page;
        std::unique_ptr<TestHttpServer> server;
    };

    void SetUp() override {
        GatherDataFixture::SetUp();
        std::string ini = "[Network]\nParallelEngines=yes\n";
        for (Source& source : sources) {
            source.server = std::make_unique<TestHttpServer>(TlsIdentity{"localhost"});
            // Address is the server URL for the path followed by the {keyword} placeholder. In a
            // broad search, keyword k3 reaches the first server as /search?q=k3.
            ini += std::string("[") + source.name + "]\nAddress=" + source.server->Url(source.path) +
                   "{keyword}\nConcurrency=4\n";
            AnswerNamingTheRequest(source);
        }
        // Binary mode keeps the \n line ends exactly as written.
        std::ofstream(FolderPath() + "/engines.ini", std::ios::binary) << ini;
        window = MakeWindow();
    }
    // The window is destroyed before the servers, so no run outlives the servers it talks to. The
    // fixture's own teardown comes last.
    void TearDown() override {
        window.reset();
        for (Source& source : sources)
            source.server.reset();
        GatherDataFixture::TearDown();
    }

    // Each answer, 200 ms after its request, names the engine and keyword.
    void AnswerNamingTheRequest(Source& source) {
        TestHttpServer& server = *source.server;
        // Copies the page builder, so the handler keeps no reference into the Source.
        const auto page = source.page;
        server.OnRequest = [&server, page](const std::string& target, const std::string&) {
            // The keyword is everything after the first '='. For /search?q=k3 that is k3, so each
            // path must have its '=' just before the keyword.
            const std::string keyword = target.substr(target.find('=') + 1);
            server.Route(target, Reply::After(kAnswerMs, Reply::Ok(page(keyword))));
        };
    }
    TestHttpServer& Server(int engine) { return *sources[engine].server; }
    // The source takes requests and never answers them.
    void NeverAnswering(int engine) {
        TestHttpServer& server = Server(engine);
        server.OnRequest = [&server](const std::string& target, const std::string&) {
            server.Route(target, Reply::Never());
        };
    }

    // Each keyword takes the row count read before its add, so on an empty table AddRows(3) gives
    // k0, k1 and k2 in rows numbered 1 to 3.
    void AddRows(int n) {
        for (int i = 0; i < n; ++i)
            W().Rows().AddKeywordRow(W().RowCount() + 1, "k" + std::to_string(W().RowCount()), "");
    }
    // Starts a run (broad search, so keywords go on the wire as they are).
    void Start() {
        AnswerSearchDialog(Ok, false);
        ClickGatherData(*window);
        FinishDrivers();
    }
    // Sums the connections each server has accepted in total, including closed ones. That is why a
    // count still at 12 after a stop shows that nothing more was asked.
    int InFlight() const {
        int n = 0;
        for (const Source& source : sources)
            n += source.server->ConnectionCount();
        return n;
    }
    // The rows whose three cells name their own keyword.
    int RowsNamingThemselves() const {
        int n = 0;
        for (int r = 0; r < W().RowCount(); ++r) {
            const std::string k = W().Cell(r, 1);
            // Columns 3 to 5 hold the engines' counts in source order. Row k5 counts only if it
            // reads g:k5, y:k5 and m:k5.
            n += Texts{W().Cell(r, 3), W().Cell(r, 4), W().Cell(r, 5)} == Texts{"g:" + k, "y:" + k, "m:" + k};
        }
        return n;
    }
    bool NoCountAnywhere() const {
        for (int r = 0; r < W().RowCount(); ++r)
            for (int c = 3; c <= 5; ++c)
                if (!W().Cell(r, c).empty())
                    return false;
        return true;
    }

    test::WindowDriver W() const { return test::WindowDriver(*window); }

    // Points TLS trust at the test CA for the fixture's lifetime, so the servers' localhost
    // certificates verify.
    test::ScopedEnv trust{"SSL_CERT_FILE", test::TlsFile("ca.pem")};
    Source sources[3] = {
        {"Google", "/search?q=", [](const std::string& k) { return test::GooglePage("g:" + k); }, {}},
        {"Yahoo", "/search?p=", [](const std::string& k) { return test::YahooPage("y:" + k); }, {}},
        {"Msn", "/results.aspx?q=", [](const std::string& k) { return test::MsnPage("m:" + k); }, {}},
    };
    std::unique_ptr<TfrmMain> window;
};

// 24 rows times 3 engines is 72 requests, which is the gauge's maximum and its final progress. A
// MostAtOnce of 2 to 4 shows each source was asked in parallel but never beyond Concurrency=4.
TEST_F(ParallelGatherTest, FillsEveryCellWithFourRequestsInFlightToEachSource) {
    AddRows(24);
    Start();
    EXPECT_EQ(W().Text("btnGatherData"), "Stop");
    ASSERT_TRUE(W().WaitForRunsToEnd(60000));
    EXPECT_EQ(RowsNamingThemselves(), 24);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(Server(e).ConnectionCount(), 24) << "one connection per request";
        EXPECT_LE(Server(e).MostAtOnce(), 4) << sources[e].name;
        EXPECT_GT(Server(e).MostAtOnce(), 1) << sources[e].name;
    }
    EXPECT_EQ(W().Text("MainStatusPanel"), "Process completed sucessfull!");
    EXPECT_EQ(W().Find<Gauge>("MainGauge")->MaxValue(), 72);
    EXPECT_EQ(W().Find<Gauge>("MainGauge")->Progress(), 72) << "the gauge counts answers";
    EXPECT_EQ(W().Text("btnGatherData"), "Gather Data");
    EXPECT_TRUE(W().Sortable());
    EXPECT_FALSE(W().StopRequested());
}

// Sources of the user's own keep their connections: no new TLS handshake
// per request.
TEST_F(ParallelGatherTest, SourcesThatKeepConnectionsAreAskedOnFourEach) {
    for (int e = 0; e < 3; ++e)
        Server(e).KeepConnections();
    AddRows(24);
    Start();
    ASSERT_TRUE(W().WaitForRunsToEnd(60000));
    EXPECT_EQ(RowsNamingThemselves(), 24);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(Server(e).Targets().size(), 24u) << sources[e].name;
        // With kept connections, 24 requests per source fit on at most 4 connections, one per
        // concurrent slot.
        EXPECT_LE(Server(e).ConnectionCount(), 4) << sources[e].name;
    }
    EXPECT_EQ(W().Text("MainStatusPanel"), "Process completed sucessfull!");
}

// 12 rows make 36 requests, but only 4 per source can be in flight, so reaching 12 means every
// slot is full and waiting on a silent server.
TEST_F(ParallelGatherTest, StopCutsTwelveRequestsInFlight) {
    AddRows(12);
    for (int e = 0; e < 3; ++e)
        NeverAnswering(e);
    Start();
    ASSERT_TRUE(test::EventsUntil([&] { return InFlight() == 12; }, 30000));
    const std::string during = W().Text("MainStatusPanel");
    // rfind at position 0 is a starts-with check.
    EXPECT_EQ(during.rfind("Getting URLs: Google ", 0), 0u) << during;
    W().Click("btnGatherData");
    EXPECT_EQ(W().Text("btnGatherData"), "Gather Data") << "the button is back at once";
    ASSERT_TRUE(W().WaitForRunsToEnd());
    EXPECT_EQ(InFlight(), 12) << "nothing more was asked";
    EXPECT_TRUE(NoCountAnywhere());
    EXPECT_EQ(W().Text("MainStatusPanel"), "Process aborted!");
    EXPECT_TRUE(W().StopRequested());
}

TEST_F(ParallelGatherTest, RowsDeletedWithTheirRequestsInFlightGetNothingAndTheRestFill) {
    AddRows(12);
    Start();
    ASSERT_TRUE(test::EventsUntil([&] { return InFlight() == 12; }, 30000));
    // k0 .. k3 have every request in flight: k1 and k2 go.
    W().Rows().DeleteRow(2);
    W().Rows().DeleteRow(1);
    ASSERT_TRUE(W().WaitForRunsToEnd(60000));
    ASSERT_EQ(W().RowCount(), 10);
    // All 10 remaining rows naming themselves shows that the answers for k1 and k2 were dropped
    // and not written into the rows that moved into their places.
    EXPECT_EQ(RowsNamingThemselves(), 10) << "no count went to another row";
    EXPECT_EQ(W().Text("MainStatusPanel"), "Process completed sucessfull!");
}

// Sources 0 and 2 never answer, and source 1 returns 500 after 100 ms. That failure alone must end
// the run, leaving every cell empty. The status names the engine, and its tooltip holds the bare
// HTTP line.
TEST_F(ParallelGatherTest, AFailingSourceEndsTheRunAndCutsTheOthers) {
    AddRows(12);
    NeverAnswering(0);
    NeverAnswering(2);
    Server(1).OnRequest = [this](const std::string& target, const std::string&) {
        Server(1).Route(target, Reply::After(kAnswerMs / 2, Reply::Status(500, "Internal Server Error")));
    };
    Start();
    ASSERT_TRUE(W().WaitForRunsToEnd(60000));
    EXPECT_TRUE(NoCountAnywhere());
    EXPECT_LE(InFlight(), 12) << "nothing more was asked";
    // A source of the user's own names what went wrong.
    EXPECT_EQ(W().Text("MainStatusPanel"),
              "Yahoo failed: HTTP/1.1 500 Internal Server Error from " + Server(1).HostPort());
    EXPECT_EQ(W().Find<QLabel>("MainStatusPanel")->toolTip().toStdString(),
              "HTTP/1.1 500 Internal Server Error from " + Server(1).HostPort());
    EXPECT_EQ(W().Text("btnGatherData"), "Gather Data");
}

// Only the first request to source 1 gets a 429 with Retry-After: 1. Its 8 rows plus that one
// repeat make 9 connections, and the status must report the wait before the run ends.
TEST_F(ParallelGatherTest, RetryAfterPausesThatSourceOnly) {
    AddRows(8);
    bool asked = false;
    Server(1).OnRequest = [&](const std::string& target, const std::string&) {
        const std::string keyword = target.substr(target.find('=') + 1);
        // Yahoo's first answer asks for a second's rest.
        Server(1).Route(target, asked ? Reply::After(kAnswerMs, Reply::Ok(test::YahooPage("y:" + keyword)))
                                      : Reply::Status(429, "Too Many Requests", {}, "Retry-After: 1\r\n"));
        asked = true;
    };
    Start();
    ASSERT_TRUE(
        test::EventsUntil([&] { return W().Text("MainStatusPanel").find("Yahoo waits") != std::string::npos; }, 30000));
    ASSERT_TRUE(W().WaitForRunsToEnd(60000));
    EXPECT_EQ(RowsNamingThemselves(), 8);
    EXPECT_EQ(Server(1).ConnectionCount(), 9) << "the request asked to wait went again";
    EXPECT_EQ(W().Text("MainStatusPanel"), "Process completed sucessfull!");
}

// close() during a run does not hide the window at once. It stays visible while the run winds
// down, then hides with the network slot free and no requests sent after the close.
TEST_F(ParallelGatherTest, ClosingTheWindowDuringTheRunCutsItAndCloses) {
    AddRows(12);
    for (int e = 0; e < 3; ++e)
        NeverAnswering(e);
    Start();
    ASSERT_TRUE(test::EventsUntil([&] { return InFlight() == 12; }, 30000));
    window->close();
    EXPECT_TRUE(window->isVisible()) << "the run winds down first";
    EXPECT_TRUE(test::EventsUntil([&] { return !window->isVisible(); }, 20000));
    EXPECT_FALSE(W().NetworkActions().Busy());
    EXPECT_EQ(InFlight(), 12);
}

} // namespace
} // namespace tw
