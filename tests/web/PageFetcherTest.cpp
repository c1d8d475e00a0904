/*
 * Tests PageFetcher through the FetchTest fixture's GetPage against a local plain TestHttpServer:
 * the exact request bytes, the page text made from the body, the status line, the gauge and the
 * stop flag. Cases cover failure statuses, a missing server, redirects (to another host, relative,
 * too many, bad schemes), cookies, address encoding, malformed or large replies, and Stop at each
 * stage. Others cover the download file: its contents, a path that cannot be created, the hold on
 * it while a download runs, and the cache fallback. A failed download sets the stop flag, so tests
 * that fail more than once clear it between rounds.
 */
#include "tests/web/FetchFixture.h"
#include "web/core/Request.h"

#include <QDir>
#include <QStandardPaths>

namespace tw::test {
namespace {

TEST_F(FetchTest, SendsExactlyTheRequestAndReadsThePageBack) {
    server.Route("/search?q=golf+clubs", Reply::Ok("line1\nline2"));
    std::string page = "old";
    // page starts as "old" to show that the call replaces it rather than appending to it.
    EXPECT_TRUE(GetPage(server.Url("/search?q=golf+clubs"), page));
    EXPECT_EQ(page, "line1\r\nline2\r\n");
    ASSERT_EQ(server.ConnectionCount(), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/search?q=golf+clubs", server.HostPort()));
    EXPECT_EQ(view.status, "Process completed sucessfull!");
    ASSERT_FALSE(view.statusHistory.empty());
    // The first status names the address being fetched; the last is the completion text.
    EXPECT_EQ(view.statusHistory.front(), "Getting URL: " + server.Url("/search?q=golf+clubs") + "...");
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(DownloadFileBytes(), "line1\nline2");
}

// Lone CR, lone LF and CRLF each end a line, and a LF followed by CR counts as two, so "a\rb\n\rc"
// gives a, b, an empty line and c. Text stops at the first NUL, and an empty body gives an empty
// page with no CRLF.
TEST_F(FetchTest, PageTextHasCrLfAfterEveryLineAndEndsAtNul) {
    struct Case {
        std::string body, page;
    } cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\rb\n\rc", "a\r\nb\r\n\r\nc\r\n"},
        {std::string("ab\0cd\n", 6), "ab\r\n"},
        {"", ""},
        {std::string("\0x", 2), ""},
    };
    for (const auto& c : cases) {
        server.Route("/p", Reply::Ok(c.body));
        std::string page;
        EXPECT_TRUE(GetPage(server.Url("/p"), page));
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(DownloadFileBytes(), c.body) << "the file holds the body unchanged";
        EXPECT_EQ(view.status, "Process completed sucessfull!");
    }
}

TEST_F(FetchTest, StopRequestedBeforeTheCallTouchesNothing) {
    WriteDownloadFile("earlier");
    stop.Set();
    std::string page = "kept";
    EXPECT_FALSE(GetPage(server.Url("/"), page));
    EXPECT_EQ(page, "kept");
    // (untouched) is the view's text before any call: neither status nor gauge changed, and no
    // connection was made.
    EXPECT_EQ(view.status, "(untouched)");
    EXPECT_TRUE(view.gauge.empty());
    EXPECT_EQ(DownloadFileBytes(), "earlier");
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(FetchTest, FailureStatusesTakeTheFailureRoad) {
    // 404, 500, 304 and 101 all count as failures; the body of an error reply is not written to
    // the file.
    for (const int status : {404, 500, 304, 101}) {
        stop.Clear();
        server.Route("/x", Reply::Status(status, "Nope", "error body"));
        std::string page = "old";
        EXPECT_FALSE(GetPage(server.Url("/x"), page)) << status;
        EXPECT_EQ(page, "");
        EXPECT_TRUE(stop.IsSet());
        EXPECT_EQ(view.status, kConnectionError);
        EXPECT_EQ(DownloadFileBytes(), "") << "an error reply's body is not kept";
    }
}

TEST_F(FetchTest, Status100IsSkipped) {
    // The 100 Continue head before the real head is passed over; the page is the 200's two-byte
    // body.
    server.Route("/c", Reply::Raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/c"), page));
    EXPECT_EQ(page, "ok\r\n");
}

TEST_F(FetchTest, NoServerIsAConnectionError) {
    const std::string address = server.Url("/");
    server.~TestHttpServer();
    new (&server) TestHttpServer(QHostAddress(QStringLiteral("127.0.0.2")));
    std::string page;
    EXPECT_FALSE(GetPage(address, page));
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(view.status, kConnectionError);
}

TEST_F(FetchTest, RedirectToAnotherHostKeepsOnlyTheFinalBody) {
    TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    other.Route("/final", Reply::Ok("final page"));
    server.Route("/start", Reply::Status(302, "Found", "redirect body", "Location: " + other.Url("/final") + "\r\n"));
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/start"), page));
    EXPECT_EQ(page, "final page\r\n");
    EXPECT_EQ(DownloadFileBytes(), "final page");
    ASSERT_EQ(other.ConnectionCount(), 1);
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(other.Requests()[0], Expected("/final", other.HostPort()));
}

TEST_F(FetchTest, RelativeRedirectsResolveAgainstTheCurrentAddress) {
    // "c?y=2" replaces the last segment of /a/b?x=1, giving /a/c?y=2; "/d" replaces the whole
    // path.
    server.Route("/a/b?x=1", Reply::Redirect("c?y=2", 301));
    server.Route("/a/c?y=2", Reply::Redirect("/d", 307));
    server.Route("/d", Reply::Ok("done"));
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/a/b?x=1"), page));
    EXPECT_EQ(page, "done\r\n");
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/a/b?x=1", "/a/c?y=2", "/d"}));
}

TEST_F(FetchTest, RedirectChainEndsAfterFifteenRequestsOnTheFailureRoad) {
    // r0 to r19 each redirect to the next, and r15 is never reached: r0 to r14 make fifteen
    // requests, and the fifteenth answer, a redirect, ends the chain.
    for (int i = 0; i < 20; ++i)
        server.Route("/r" + std::to_string(i), Reply::Redirect("/r" + std::to_string(i + 1)));
    server.Route("/r15", Reply::Ok("never reached"));
    std::string page;
    EXPECT_FALSE(GetPage(server.Url("/r0"), page));
    EXPECT_EQ(server.ConnectionCount(), 15);
    EXPECT_TRUE(stop.IsSet());
    EXPECT_EQ(view.status, kConnectionError);
    EXPECT_EQ(page, "");

    // Fourteen redirects are still followed.
    stop.Clear();
    // Now r14 answers: r0 to r13 give fourteen redirects, and the fifteenth request ends with a
    // page.
    server.Route("/r14", Reply::Ok("fifteenth"));
    EXPECT_TRUE(GetPage(server.Url("/r0"), page));
    EXPECT_EQ(page, "fifteenth\r\n");
}

TEST_F(FetchTest, RedirectToAnythingButHttpOrHttpsIsAFailure) {
    // Another scheme, a script address and an empty Location all fail.
    for (const char* location : {"ftp://127.0.0.1/x", "javascript:alert(1)", ""}) {
        stop.Clear();
        server.Route("/r", Reply::Redirect(location));
        std::string page;
        EXPECT_FALSE(GetPage(server.Url("/r"), page)) << location;
        EXPECT_EQ(view.status, kConnectionError);
    }
}

TEST_F(FetchTest, CookieGoesBackToItsHostOnlyAndSurvivesRedirects) {
    TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    other.Route("/o", Reply::Ok("other"));
    // Set-Cookie2 is taken too: the next request to this host carries both session=abc and
    // extra=1.
    server.Route("/set", Reply::Ok("set", "Set-Cookie: session=abc; Path=/\r\nSet-Cookie2: extra=1\r\n"));
    server.Route("/bounce",
                 Reply::Status(302, "Found", {}, "Set-Cookie: hop=2\r\nLocation: " + server.Url("/again") + "\r\n"));
    server.Route("/again", Reply::Ok("again"));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/set"), page));
    ASSERT_TRUE(GetPage(other.Url("/o"), page));
    ASSERT_TRUE(GetPage(server.Url("/bounce"), page));
    ASSERT_EQ(server.Requests().size(), 3u);
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/set", server.HostPort()));
    EXPECT_EQ(other.Requests()[0], Expected("/o", other.HostPort())) << "no cookie for another host";
    EXPECT_EQ(server.Requests()[1], Expected("/bounce", server.HostPort(), "session=abc; extra=1"));
    const std::string& third = server.Requests()[2];
    EXPECT_NE(third.find("Cookie: "), std::string::npos);
    // hop=2 comes from the 302 itself and is sent on the request that follows it.
    EXPECT_NE(third.find("hop=2"), std::string::npos) << "a redirect's cookie is kept: " << third;
    EXPECT_NE(third.find("session=abc"), std::string::npos);
}

TEST_F(FetchTest, HostHeaderNamesThePortOnlyWhenItIsNot80) {
    // Port 80 is left out of the Host header, and the host keeps its case.
    const auto target = ParseHttpAddress("http://Example.com:80/x");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->HostHeader(), "Example.com");
    server.Route("/", Reply::Ok("x"));
    std::string page;
    // An address with no path is asked for as /, and the Host header carries the non-80 port.
    EXPECT_TRUE(GetPage("http://localhost:" + std::to_string(server.Port()), page));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/", "localhost:" + std::to_string(server.Port())));
}

TEST_F(FetchTest, ControlBytesAndSpacesArePercentEncodedBackslashesAndFragmentsHandled) {
    server.SetFallback(Reply::Ok("x"));
    std::string page;
    // A space, a backslash, CR LF, DEL and a fragment: the space and control bytes become percent
    // escapes, the backslash a slash, and the fragment is not sent, so no extra header line
    // reaches the server.
    const std::string address = server.Url("/a b\\c?q=x\r\nX-Evil: 1\x7f#frag");
    EXPECT_TRUE(GetPage(address, page));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/a%20b/c?q=x%0D%0AX-Evil:%201%7F", server.HostPort()));
    ASSERT_FALSE(view.statusHistory.empty());
    EXPECT_EQ(view.statusHistory.front(), "Getting URL: " + address + "...") << "the address as built";
}

TEST_F(FetchTest, ContentLengthFillsTheGaugeToTheAnnouncedLength) {
    server.Route("/big", Reply::Ok(std::string(5000, 'x')));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/big"), page));
    ASSERT_GE(view.gauge.size(), 3u);
    // 'V' events set the gauge value and 'M' its maximum, which is the announced Content-Length.
    EXPECT_EQ(view.gauge[0], (RecordingView::GaugeEvent{'V', 0})) << "the gauge starts from empty before the download";
    EXPECT_EQ(view.gauge[1], (RecordingView::GaugeEvent{'M', 5000}));
    EXPECT_EQ(view.max, 5000);
    EXPECT_EQ(view.value, 5000);
    EXPECT_EQ(view.gauge.back(), (RecordingView::GaugeEvent{'V', 5000}));
}

TEST_F(FetchTest, BodyEndedByCloseLeavesTheGaugeMaximumAtZero) {
    // No length is announced, so the maximum stays 0 and so does the value.
    server.Route("/close", Reply::CloseDelimited("until\nclose"));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/close"), page));
    EXPECT_EQ(page, "until\r\nclose\r\n");
    EXPECT_EQ(view.max, 0);
    EXPECT_EQ(view.value, 0);
}

TEST_F(FetchTest, ChunkedReplyGivesOneGaugeCyclePerChunk) {
    // Each chunk sets the maximum to its own size and the value counts within it, so the last
    // value is the last chunk's 2.
    server.Route("/chunks", Reply::Chunked({"abc", "defgh", "ij"}));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/chunks"), page));
    EXPECT_EQ(page, "abcdefghij\r\n");
    std::vector<int> maxima;
    for (const auto& e : view.gauge)
        if (e.kind == 'M')
            maxima.push_back(e.value);
    EXPECT_EQ(maxima, (std::vector<int>{3, 5, 2}));
    EXPECT_EQ(view.value, 2);
}

TEST_F(FetchTest, StopDuringABodyOfAnnouncedLengthKeepsThePartThatArrived) {
    // Announces 5000 bytes, sends 1200 and pauses; Stop comes once all 1200 are counted.
    server.Route("/slow", Reply::PartialThenPause(5000, std::string(1200, 'p')));
    view.onGauge = [this] {
        if (view.value == 1200 && !stop.IsSet()) {
            // As the Stop button does: set the flag and cut the client.
            stop.Set();
        }
    };
    std::string page = "old";
    EXPECT_FALSE(GetPage(server.Url("/slow"), page));
    EXPECT_EQ(view.status, "Process aborted!");
    EXPECT_EQ(page, "");
    EXPECT_TRUE(stop.IsSet());
    // The file keeps the 1200 bytes that arrived, while the page is emptied.
    EXPECT_EQ(DownloadFileBytes(), std::string(1200, 'p'));
}

// The user's own Stop is no network failure, whenever it comes.
TEST_F(FetchTest, StopWhileWaitingForTheHeadIsAnAbort) {
    server.Route("/never", Reply::Never());
    server.OnRequest = [this](const std::string&, const std::string&) {
        // As the Stop button does: set the flag and cut the client.
        stop.Set();
    };
    std::string page;
    EXPECT_FALSE(GetPage(server.Url("/never"), page));
    EXPECT_EQ(view.status, "Process aborted!");
    // The reason still names the stop, while the status says aborted rather than connection error.
    EXPECT_NE(view.reason.find("the download was stopped"), std::string::npos) << view.reason;
    EXPECT_TRUE(stop.IsSet());
}

TEST_F(FetchTest, StopBetweenChunksIsAnAbort) {
    Reply reply;
    // One 3-byte chunk, then a pause with no further chunk, so Stop lands between chunks.
    reply.Then("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n").ThenPause();
    server.Route("/chunks", reply);
    view.onGauge = [this] {
        if (view.value == 3 && !stop.IsSet()) {
            stop.Set();
        }
    };
    std::string page;
    EXPECT_FALSE(GetPage(server.Url("/chunks"), page));
    EXPECT_EQ(view.status, "Process aborted!");
}

TEST_F(FetchTest, HostileRepliesAreFailures) {
    // A head of over 70000 bytes must fail, while the 60 KiB head in LargeHeadAndLargeBodyPass
    // must pass.
    const std::string hugeHead = "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(70000, 'a') + "\r\n\r\nbody";
    // A status that is not digits, no status line, a bad Content-Length, a bad chunk size, a body
    // shorter than announced, and an empty reply.
    const char* cases[] = {
        "HTTP/1.1 2OO OK\r\n\r\n",
        "garbage\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\nbody",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "",
    };
    std::vector<std::string> replies(std::begin(cases), std::end(cases));
    replies.push_back(hugeHead);
    for (const std::string& raw : replies) {
        stop.Clear();
        server.Route("/h", Reply::Raw(raw));
        std::string page;
        EXPECT_FALSE(GetPage(server.Url("/h"), page)) << "[" << raw.substr(0, 60) << "]";
        EXPECT_EQ(view.status, kConnectionError);
    }
}

TEST_F(FetchTest, LargeHeadAndLargeBodyPass) {
    // A 9 MiB body with no line break becomes a single line, so the page gains exactly one CRLF.
    const std::string body(9 * 1024 * 1024, 'b');
    server.Route("/large", Reply::Ok(body, "X-Pad: " + std::string(60 * 1024, 'h') + "\r\n"));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/large"), page));
    EXPECT_EQ(page.size(), body.size() + 2);
    EXPECT_EQ(view.max, static_cast<int>(body.size()));
}

TEST_F(FetchTest, DownloadFileThatCannotBeCreatedPassesOut) {
    // A folder stands where the download file would go: Fetch throws DownloadFileError before the
    // status changes or any connection is made.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("test.html")));
    std::string page = "old";
    EXPECT_THROW(GetPage(server.Url("/"), page), DownloadFileError);
    EXPECT_EQ(view.status, "(untouched)");
    EXPECT_FALSE(stop.IsSet());
    EXPECT_EQ(server.ConnectionCount(), 0);
}

TEST_F(FetchTest, DownloadFileIsHeldWhileADownloadRuns) {
    // A second download started while the first one runs (what a second
    // copy of the program would do) cannot create it.
    server.Route("/inner", Reply::Ok("inner"));
    // Announces 10 bytes, sends 5 and pauses until Resume.
    server.Route("/outer", Reply::PartialThenPause(10, "12345").Then("67890"));
    bool threw = false;
    view.onGauge = [&] {
        if (view.value != 5 || threw)
            return;
        // A second client and fetcher on the same program folder, started while the outer download
        // holds the file at 5 bytes.
        HttpClient other(tlsTrust);
        PageFetcher second(other, &ProgramFolder);
        try {
            second.Fetch({server.Url("/inner"), {}, BodyGoes::DownloadFile}, [](PageAnswer) {});
            ADD_FAILURE() << "the second download went ahead";
        } catch (const DownloadFileError&) {
            threw = true;
        }
        // Resumes the outer reply whether or not the second download threw, so the outer GetPage
        // ends.
        server.Resume();
    };
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/outer"), page));
    EXPECT_TRUE(threw);
    EXPECT_EQ(page, "1234567890\r\n") << "the first download's page is intact";
}

TEST_F(FetchTest, KeysNeverReachTheStatusBar) {
    server.Route("/s?q=golf&api_key=SeCrEt-42", Reply::Ok("{}"));
    server.Route("/s?q=tennis&api_key=SeCrEt-42", Reply::Status(401, "Unauthorized"));
    RequestOptions options;
    // The key's text is listed as a secret, so the status must show it replaced.
    options.secrets = {"SeCrEt-42"};
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/s?q=golf&api_key=SeCrEt-42"), page, options));
    // The next-to-last status is this download's Getting URL line, with the expected replacement
    // text where the key was.
    EXPECT_EQ(view.statusHistory.at(view.statusHistory.size() - 2),
              "Getting URL: " + server.Url("/s?q=golf&api_key=\xE2\x80\xA6") + "...");
    EXPECT_FALSE(GetPage(server.Url("/s?q=tennis&api_key=SeCrEt-42"), page, options));
    stop.Clear();
    // A download that fails before any request names the address it was given.
    EXPECT_FALSE(GetPage("ftp://h/s?api_key=SeCrEt-42", page, options));
    EXPECT_NE(view.reason.find("not an http or https address: ftp://h/s?api_key=\xE2\x80\xA6"), std::string::npos)
        << view.reason;
    // No status from any of the three downloads may hold any part of the key.
    for (const std::string& text : view.statusHistory)
        EXPECT_EQ(text.find("SeCrEt"), std::string::npos) << text;
}

TEST_F(FetchTest, UnwritableProgramFolderUsesTheCacheFolder) {
    // Test mode makes the standard paths point at test locations; the program folder is then set
    // to one that does not exist.
    QStandardPaths::setTestModeEnabled(true);
    SetProgramFolderForTesting(folder.path().toStdString() + "/missing/");
    const std::string path = pages.DownloadPath();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // The download path falls back to test.html in the cache location.
    EXPECT_EQ(path, QDir(cache).filePath(QStringLiteral("test.html")).toStdString());
    server.Route("/", Reply::Ok("cached"));
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/"), page));
    EXPECT_EQ(page, "cached\r\n");
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
} // namespace tw::test
