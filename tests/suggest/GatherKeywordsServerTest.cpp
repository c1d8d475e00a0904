// "Gather Keywords" end to end: the main window's button, the real page
// fetcher and a scripted suggestion service on 127.0.0.1.
#include "app/FMain.h"
#include "suggest/FCaptcha.h"
#include "suggest/ImageView.h"
#include "tests/suggest/ImageServer.h"
#include "tests/support/Seams.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tw {
namespace {

using test::Reply;

// Every scripted route below is the seed path followed by this suffix, so an expected target only
// matches if the fetcher sends exactly this tail after the keyword.
const std::string kTail = "&adult_filter=remove_offensive&suggest=Hit+Me";

// Builds a result page in the layout the parser reads: a header row, a tfoot, then the given rows
// inside tbody. An empty string gives a page with no keyword rows, so a run on it ends with
// nothing added.
std::string ResultPage(const std::string& rows) {
    return "<html>\n<table>\n<thead><tr><th>Searches</th><th>Keyword</th></tr></thead>\n<tfoot><tr><td>x</td></tr>"
           "</tfoot>\n<tbody>\n" +
           rows + "</tbody>\n</table>\n</html>\n";
}

// One body row with the count in the first cell and the phrase as a link in the second. The tests
// read the phrase back from column 1 and the count from column 2: for example, Row("1,900", "golf
// <b>clubs</b>") is listed as "golf clubs" with "1,900".
std::string Row(const std::string& count, const std::string& phrase) {
    return "<tr><td>" + count + "</td><td><a href=\"/q?k=1\">" + phrase + "</a></td></tr>\n";
}

// A security image page whose hidden random and seed values come back, with the typed password, as
// query parameters of the next request to /keyword-suggestion-tool.html, as the routes in
// WrongAnswerThenAnotherDialogWithTheNewestPage show.
std::string ImagePage(const std::string& random, const std::string& seed, const std::string& image) {
    return "<html><body><form action=\"/keyword-suggestion-tool.html\">\n"
           "<p>Please enter the characters in the image</p>\n"
           "<input type=\"hidden\" name=\"random\" value=\"" +
           random + "\">\n<input type=\"hidden\" name=\"seed\" value=\"" + seed + "\">\n<img src=\"" + image +
           "\" alt=\"\">\n<input type=\"text\" name=\"password\"></form></body></html>\n";
}

// What one security image dialog saw.
struct Seen {
    // random, seed and imageUrl are read from the dialog's accessors; viewAddress is what its
    // embedded ImageView was told to load, or empty when no view named EmbeddedWB1 is found.
    std::string random, seed, imageUrl, viewAddress;
};

// Acts on the next security image dialog once it is open: polls the event
// loop on a short timer, a bounded number of times.
void WhenDialogOpens(std::function<void(TfrmCaptcha&)> act, int tries = 4000) {
    // The dialog opens inside the modal loop that Click enters, so the check has to run from the
    // event loop rather than before the click. At 5 ms a try and 4000 tries, the wait is bounded
    // to roughly 20 seconds before a failure is recorded.
    QTimer::singleShot(5, [act = std::move(act), tries]() mutable {
        if (auto* dialog = qobject_cast<TfrmCaptcha*>(QApplication::activeModalWidget())) {
            act(*dialog);
            return;
        }
        // Re-arms with one try fewer, moving the callable into the next timer.
        if (tries > 0)
            WhenDialogOpens(std::move(act), tries - 1);
        else
            ADD_FAILURE() << "no security image dialog opened";
    });
}

// Types the answer and clicks Ok, after noting what the dialog shows.
std::function<void(TfrmCaptcha&)> Answer(const QString& answer, std::vector<Seen>& seen) {
    // seen is captured by reference, so the vector has to outlive the dialog; the tests keep it as
    // a local that lasts past Click.
    return [answer, &seen](TfrmCaptcha& dialog) {
        const test::FormDriver d(dialog);
        // The view may be absent, and then viewAddress stays empty rather than dereferencing null.
        auto* view = d.Find<ImageView>("EmbeddedWB1");
        seen.push_back(
            {dialog.RandomValue(), dialog.SeedValue(), dialog.ImageUrl(), view ? view->Address() : std::string()});
        d.Type("edtPassword", answer);
        d.Click("btnOk");
    };
}

// Each test gets a fresh scripted page server, a separate image server and a new main window, so
// connection counts and targets start from zero.
class GatherKeywords : public test::SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        // The variable is set before the window is created and removed only after the window is
        // destroyed, so the window sees the local address for its whole life.
        qputenv("TARNWICK_SUGGEST_HOST", QByteArray::fromStdString(server.HostPort()));
        window = std::make_unique<TfrmMain>();
    }
    void TearDown() override {
        // The window goes first, before the variable is unset and before the servers, which are
        // members destroyed after TearDown.
        window.reset();
        qunsetenv("TARNWICK_SUGGEST_HOST");
        SeamTest::TearDown();
    }
    // A press on the button, as a person makes it.
    void Press() { Window().Click("btnGatherKeyword"); }
    // A press that starts a gathering, and its end.
    void Click() {
        Press();
        // The expectation fails the test if the run does not end, instead of letting the next step
        // read a table that is still being filled.
        EXPECT_TRUE(Window().WaitForRunsToEnd());
    }
    std::string Cell(int row, int column) const { return Window().Cell(row, column); }

    test::TestHttpServer server;
    // Pictures come from this server, not from server, so server's targets and connection counts
    // cover only page requests; CancelLeavesTheTableAndSendsNothingMore checks this.
    test::ImageServer images;
    test::WindowDriver Window() const { return test::WindowDriver(*window); }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(GatherKeywords, EmptyMainKeywordAsksForOneAndDownloadsNothing) {
    // Answering Ok lets the warning close without blocking the click.
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click();
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please enter a main keyword before gather keywords."});
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(GatherKeywords, KeywordSpacesBecomePlus) {
    // Each space becomes its own plus: two spaces give "++", and nothing is collapsed.
    const std::pair<std::string, std::string> cases[] = {
        {"golf clubs", "/?seed=golf+clubs" + kTail},
        {"golf  clubs", "/?seed=golf++clubs" + kTail},
    };
    // The fallback answers any target with an empty result page, so each run ends without adding
    // rows.
    server.SetFallback(Reply::Ok(ResultPage("")));
    for (const auto& [keyword, target] : cases) {
        Window().SetMainKeyword(keyword);
        Click();
        ASSERT_FALSE(server.Requests().empty());
        EXPECT_EQ(server.Targets().back(), target);
        // rfind at position 0 returning 0 means the raw request begins with this exact request
        // line; the next check requires a Host header equal to the server's host and port.
        EXPECT_EQ(server.Requests().back().rfind("GET " + target + " HTTP/1.1\r\n", 0), 0u) << server.Requests().back();
        EXPECT_NE(server.Requests().back().find("\r\nHost: " + server.HostPort() + "\r\n"), std::string::npos);
    }
    // One connection per run: two cases give two connections.
    EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST_F(GatherKeywords, PlainPageIsParsedAtOnceAndNumberedOnFromTheRows) {
    // Three existing rows stay in front. The new rows are numbered on from the row count, so the
    // two parsed rows become 4 and 5, and the row checked at index 2 stays checked.
    for (int i = 1; i <= 3; ++i)
        Window().Rows().AddKeywordRow(i, "old " + std::to_string(i), "");
    Window().Rows().SetRowChecked(2, true);
    Window().SetMainKeyword("golf");
    // The markup inside the link is dropped: "golf <b>clubs</b>" is listed as "golf clubs". The
    // second row, "golf", lands at index 4.
    server.Route("/?seed=golf" + kTail, Reply::Ok(ResultPage(Row("1,900", "golf <b>clubs</b>") + Row("880", "golf"))));
    Click();
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_TRUE(MessagesShown().empty());
    ASSERT_EQ(Window().Rows().RowCount(), 5);
    EXPECT_EQ(Cell(2, 1), "old 3");
    EXPECT_TRUE(Window().Rows().IsRowChecked(2));
    EXPECT_EQ(Cell(3, 0), "4");
    EXPECT_EQ(Cell(3, 1), "golf clubs");
    EXPECT_EQ(Cell(3, 2), "1,900");
    EXPECT_EQ(Cell(4, 0), "5");
    EXPECT_EQ(Window().Text("SecondStatusPanel"), "5 items listed");
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Process completed sucessfull!");
}

// Pages as the fetcher hands them over (its line breaks made CR LF).
TEST_F(GatherKeywords, ResultPagesOverTheWire) {
    struct Case {
        const char* name;
        std::string page;
        std::vector<std::string> phrases;
    };
    // Traced expectations: a tfoot in capitals yields no rows; only a line break before the first
    // row loses "a" and keeps "b"; a tag before it keeps both; an "&nbsp;" count stops the reading
    // at that row, so only "a" is kept; a row without a link is skipped and the rows after it are
    // read.
    const Case cases[] = {
        {"footer in capitals", "<table><TFOOT></TFOOT><tbody>\n" + Row("5", "a"), {}},
        {"only line breaks before the first row", "<table><tfoot></tfoot>\n" + Row("5", "a") + Row("6", "b"), {"b"}},
        {"a tag before the first row", "<table><tfoot></tfoot>\n<tbody>" + Row("5", "a") + Row("6", "b"), {"a", "b"}},
        {"&nbsp; cell ends the reading", ResultPage(Row("5", "a") + Row("&nbsp;", "b") + Row("6", "c")), {"a"}},
        {"row without a link takes the next one",
         ResultPage("<tr><td>5</td><td>none</td></tr>\n" + Row("6", "b") + Row("7", "c")),
         {"b", "c"}},
    };
    Window().SetMainKeyword("k");
    for (const auto& c : cases) {
        // Clearing the rows before each case makes each comparison see only that case's phrases.
        Window().Rows().ClearRows();
        server.Route("/?seed=k" + kTail, Reply::Ok(c.page));
        Click();
        std::vector<std::string> phrases;
        for (int r = 0; r < Window().Rows().RowCount(); ++r)
            phrases.push_back(Cell(r, 1));
        EXPECT_EQ(phrases, c.phrases) << c.name;
    }
}

TEST_F(GatherKeywords, WrongAnswerThenAnotherDialogWithTheNewestPage) {
    Window().SetMainKeyword("golf");
    // "&amp;" in the page's img source is expected to reach the dialog and the view decoded as
    // "&", which seen[0].imageUrl checks.
    const std::string image1 = images.Url("/img?n=1&amp;s=a").toStdString();
    const std::string image2 = images.Url("/img?n=2").toStdString();
    server.Route("/?seed=golf" + kTail, Reply::Ok(ImagePage("R1", "S1", image1)));
    server.Route("/keyword-suggestion-tool.html?password=x7k&random=R1&seed=S1",
                 Reply::Ok(ImagePage("R 2", "S2", image2)));
    server.Route("/keyword-suggestion-tool.html?password=%20&random=R%202&seed=S2",
                 Reply::Ok(ResultPage(Row("40", "golf balls"))));
    std::vector<Seen> seen;
    WhenDialogOpens([&](TfrmCaptcha& d) {
        Answer("x7k", seen)(d);
        // The second watcher is armed only from inside the first answer, so it cannot act on the
        // first dialog; it waits for the dialog opened with the newer page.
        WhenDialogOpens(Answer(" ", seen));
    });
    // Ok to the wrong password question means try again, which opens the second dialog.
    MessageBoxSeam::SetNextAnswer(mrOk);
    Click();

    EXPECT_EQ(
        server.Targets(),
        (std::vector<std::string>{"/?seed=golf" + kTail, "/keyword-suggestion-tool.html?password=x7k&random=R1&seed=S1",
                                  "/keyword-suggestion-tool.html?password=%20&random=R%202&seed=S2"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].random, "R1");
    EXPECT_EQ(seen[0].imageUrl, images.Url("/img?n=1&s=a").toStdString());
    // The view was pointed at the same decoded address the dialog reports.
    EXPECT_EQ(seen[0].viewAddress, seen[0].imageUrl);
    EXPECT_EQ(seen[1].random, "R 2");
    EXPECT_EQ(seen[1].seed, "S2");
    EXPECT_EQ(seen[1].imageUrl, image2);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Wrong password. Do you want try again?"});
    EXPECT_EQ(MessageBoxSeam::History().at(0).buttons, mbOkCancel);
    ASSERT_EQ(Window().Rows().RowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "golf balls");
    EXPECT_EQ(Cell(0, 2), "40");
}

TEST_F(GatherKeywords, CancelLeavesTheTableAndSendsNothingMore) {
    Window().SetMainKeyword("golf");
    const std::string image = images.Url("/img").toStdString();
    server.Route("/?seed=golf" + kTail, Reply::Ok(ImagePage("R1", "S1", image)));
    server.Route("/keyword-suggestion-tool.html?password=a&random=R1&seed=S1", Reply::Ok(ImagePage("R2", "S2", image)));
    // Any request beyond the two scripted ones would get a "never" row from this fallback; the
    // final table checks show that none was sent.
    server.SetFallback(Reply::Ok(ResultPage(Row("1", "never"))));
    // This row has to survive both cancelled runs unchanged.
    Window().Rows().AddKeywordRow(1, "kept", "9");

    // Cancel in the dialog: only the first request.
    WhenDialogOpens([](TfrmCaptcha& d) { test::FormDriver(d).Click("btnCancel"); });
    Click();
    EXPECT_EQ(server.ConnectionCount(), 1);

    // Cancel in the question after a wrong answer: two requests.
    std::vector<Seen> seen;
    WhenDialogOpens(Answer("a", seen));
    MessageBoxSeam::SetNextAnswer(mrCancel);
    Click();
    // The second run adds two connections to the first run's one: the search and the answered
    // image page.
    EXPECT_EQ(server.ConnectionCount(), 3);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Wrong password. Do you want try again?"});

    ASSERT_EQ(Window().Rows().RowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "kept");
    // The image came over the view's own connection, never the fetcher's.
    for (const auto& target : server.Targets())
        EXPECT_EQ(target.find("/img"), std::string::npos) << target;
}

TEST_F(GatherKeywords, WhileClosingTheDialogAnswersCancel) {
    Window().SetMainKeyword("golf");
    // The image address is empty; with the gate closing, the dialog is never acted on, and the run
    // ends after the single request.
    server.Route("/?seed=golf" + kTail, Reply::Ok(ImagePage("R1", "S1", "")));
    ModalGate::SetClosing(true);
    Click();
    EXPECT_EQ(server.ConnectionCount(), 1);
    EXPECT_EQ(Window().Rows().RowCount(), 0);
}

TEST_F(GatherKeywords, ItsButtonStopsAServiceThatNeverAnswers) {
    Window().SetMainKeyword("golf");
    // The service accepts the request and never answers: only Stop ends it.
    server.Route("/?seed=golf" + kTail, Reply::Never());
    std::string captionDuring;
    // The hook fires when the request reaches the server. It notes the caption while the run
    // waits, then presses the button again 20 ms later, which then acts as Stop.
    server.OnRequest = [&](const std::string&, const std::string&) {
        captionDuring = Window().Text("btnGatherKeyword");
        QTimer::singleShot(20, [this] { Press(); });
    };
    Click();
    EXPECT_EQ(captionDuring, "Stop");
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Gather Keywords");
    // The user's own Stop, no network failure.
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Process aborted!");
    // The stop flag stays set after the aborted run; the next press still starts a new gathering.
    EXPECT_TRUE(Window().StopRequested());
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_EQ(Window().RowCount(), 0);

    // The next press gathers again.
    server.OnRequest = nullptr;
    server.Route("/?seed=golf" + kTail, Reply::Ok(ResultPage(Row("5", "a"))));
    Click();
    EXPECT_EQ(server.ConnectionCount(), 2);
    EXPECT_EQ(Window().RowCount(), 1);
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Gather Keywords");
}

} // namespace
} // namespace tw
