/*
 * Drives a real TfrmMain against a local TestHttpServer to check how window actions download. The
 * cases cover status text and gauge, closing the window during a run that never gets an answer,
 * the guard that refuses a second network action while one runs, and a download file failure that
 * must leave the guard free. For each test the fixture points the program folder at a temporary
 * folder, which is where the download file test.html is created.
 */
#include "app/FMain.h"
#include "base/Paths.h"
#include "tests/support/EventWait.h"
#include "tests/support/Seams.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowDriver.h"
#include "ui/FailureReport.h"
#include "ui/Gauge.h"
#include "web/ShownPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

namespace tw::test {
namespace {

class MainWindowFetchTest : public SeamTest {
protected:
    // Set before any window is built, and cleared in TearDown so that no later test uses the
    // temporary folder after it is removed.
    void SetUp() override {
        SeamTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderForTesting(folder.path().toStdString());
    }
    void TearDown() override {
        SetProgramFolderForTesting({});
        SeamTest::TearDown();
    }
    // What an action's download came to: nothing yet, refused, or its page.
    struct ActionResult {
        bool refused = false;
        std::optional<bool> page;
    };
    // An action as the window's handlers write one: refused while another
    // holds the guard; otherwise one download, holding the guard until its
    // answer has come.
    std::shared_ptr<ActionResult> DownloadAction(TfrmMain& window, const std::string& address) {
        // Shared, because the download's callback fills it in after this call has returned.
        auto result = std::make_shared<ActionResult>();
        RunHandler("testAction", [&] {
            const WindowDriver w(window);
            auto scope = w.NetworkActions().TryBegin();
            if (!scope) {
                result->refused = true;
                return;
            }
            // The guard moves to the heap and into the callback, so it is held until the answer
            // comes and released when the callback is dropped.
            auto held = std::make_shared<NetworkBusy::Scope>(std::move(*scope));
            // Shown as the built-in services' pages are.
            auto shown = std::make_shared<ShownPages>(w.Fetcher(), w.Stop(), w.Status());
            // The callback also holds shown, which keeps the ShownPages alive while its download
            // runs.
            shown->Fetch({address, {}, BodyGoes::DownloadFile},
                         [result, held, shown](PageAnswer answer) { result->page = answer.ok; });
        });
        return result;
    }
    static bool Answered(const std::shared_ptr<ActionResult>& result) {
        // Waits up to 20000 ms for the page answer; false if it never comes.
        return EventsUntil([&] { return result->page.has_value(); }, 20000);
    }

    QTemporaryDir folder;
    TestHttpServer server;
};

TEST_F(MainWindowFetchTest, APageShowsItsWorkInTheStatusBar) {
    TfrmMain window;
    const WindowDriver w(window);
    // 300 bytes of announced length, so both the gauge maximum and its final progress must be 300.
    server.Route("/p", Reply::Ok(std::string(300, 'x')));
    const auto result = DownloadAction(window, server.Url("/p"));
    ASSERT_TRUE(Answered(result));
    EXPECT_EQ(result->page, true);
    EXPECT_EQ(w.Text("MainStatusPanel"), "Process completed sucessfull!");
    EXPECT_EQ(w.Find<Gauge>("MainGauge")->MaxValue(), 300);
    EXPECT_EQ(w.Find<Gauge>("MainGauge")->Progress(), 300);
}

TEST_F(MainWindowFetchTest, ClosingTheWindowEndsARunThatNeverGetsAnAnswer) {
    // Points the gathering request at the test server; it is unset at the end of the test.
    qputenv("TARNWICK_SUGGEST_HOST", QByteArray::fromStdString(server.HostPort()));
    auto* window = new TfrmMain;
    // The test deletes the window itself rather than leaving that to the close, so w stays usable
    // after the close.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const WindowDriver w(*window);
    window->show();
    w.SetMainKeyword("golf");
    server.SetFallback(Reply::Never());
    bool visibleAfterClose = false;
    // Closes the window as soon as the request arrives, and records whether it is still visible
    // straight after.
    server.OnRequest = [&](const std::string&, const std::string&) {
        window->close();
        // The run winds down first.
        visibleAfterClose = window->isVisible();
    };
    w.Click("btnGatherKeyword");
    EXPECT_TRUE(EventsUntil([&] { return !window->isVisible(); }, 20000)) << "the close went through";
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_TRUE(w.StopRequested());
    EXPECT_FALSE(w.NetworkActions().Busy());
    // Closing stops the run: no network failure.
    EXPECT_EQ(w.Text("MainStatusPanel"), "Process aborted!");
    EXPECT_EQ(server.ConnectionCount(), 1);
    delete window;
    qunsetenv("TARNWICK_SUGGEST_HOST");
}

TEST_F(MainWindowFetchTest, ASecondDownloadDuringTheFirstIsRefused) {
    TfrmMain window;
    const WindowDriver w(window);
    // Sends 2 of 4 announced bytes and waits for Resume, so the first action still holds the
    // guard.
    server.Route("/slow", Reply::PartialThenPause(4, "ab").Then("cd"));
    std::shared_ptr<ActionResult> inner;
    server.OnRequest = [&](const std::string& target, const std::string&) {
        if (target != "/slow")
            return;
        // Queued, so the second action starts from the event loop while /slow is paused; Resume
        // then lets the first action finish.
        QTimer::singleShot(0, &window, [&] {
            inner = DownloadAction(window, server.Url("/other"));
            server.Resume();
        });
    };
    const auto result = DownloadAction(window, server.Url("/slow"));
    ASSERT_TRUE(Answered(result));
    EXPECT_EQ(result->page, true);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->refused);
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_FALSE(w.NetworkActions().Busy());
}

TEST_F(MainWindowFetchTest, AFailureInsideAnActionLeavesTheNextActionFree) {
    TfrmMain window;
    const WindowDriver w(window);
    // A folder named test.html stands where the download file would go, so the download fails
    // inside the action.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("test.html")));
    const auto failed = DownloadAction(window, server.Url("/"));
    ASSERT_EQ(FailureReport::Entries().size(), 1u) << "the download file failure reaches the report";
    EXPECT_NE(FailureReport::Entries()[0].what.find("test.html"), std::string::npos);
    // The failure is reported without an answer, and the guard is released all the same.
    EXPECT_FALSE(failed->page.has_value());
    EXPECT_FALSE(w.StopRequested());
    EXPECT_FALSE(w.NetworkActions().Busy());

    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("test.html")));
    server.Route("/", Reply::Ok("ok"));
    const auto result = DownloadAction(window, server.Url("/"));
    EXPECT_FALSE(result->refused);
    ASSERT_TRUE(Answered(result));
    EXPECT_EQ(result->page, true);
}

} // namespace
} // namespace tw::test
