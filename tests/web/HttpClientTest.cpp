#include "web/HttpClient.h"
#include "tests/web/FetchFixture.h"
#include "web/TlsTrust.h"

#include <QTcpServer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tw::test {
namespace {

// Running() is back to 0 once done fires. Describe joins the status line and the host:port that
// answered.
TEST(HttpClient, DownloadsIntoTheSink) {
    TestHttpServer server;
    server.Route("/p", Reply::Ok("hello"));
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    const DownloadOutcome outcome = DownloadAndWait(client, server.Url("/p"), sink);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(sink.bytes, "hello");
    EXPECT_EQ(client.Running(), 0);
    EXPECT_EQ(outcome.Describe(), "HTTP/1.1 200 OK from " + server.HostPort());
}

TEST(HttpClient, DownloadsSideBySideEachEndingOnItsOwn) {
    TestHttpServer server;
    // Declares a 4-byte body but sends only "ab", then holds the rest ("cd") until
    // server.Resume().
    server.Route("/slow", Reply::PartialThenPause(4, "ab").Then("cd"));
    server.Route("/quick", Reply::Ok("quick"));
    TlsTrust trust;
    HttpClient client(trust);
    StringSink slow, quick;
    std::vector<std::string> ends;
    HttpClient::Events slowEvents;
    slowEvents.done = [&](const DownloadOutcome& o) { ends.push_back("slow " + o.Describe()); };
    client.Start(server.Url("/slow"), slow, {}, slowEvents);
    // Waits until the slow download is connected, so the quick one really runs while the slow one
    // is still open.
    ASSERT_TRUE(EventsUntil([&] { return server.ConnectionCount() == 1; }, kAnswerWaitMs));
    EXPECT_TRUE(DownloadAndWait(client, server.Url("/quick"), quick).succeeded) << "while the first one waits";
    // The quick download has ended, but the slow one still counts as running.
    EXPECT_EQ(client.Running(), 1);
    server.Resume();
    ASSERT_TRUE(EventsUntil([&] { return ends.size() == 1; }, kAnswerWaitMs));
    EXPECT_EQ(ends[0], "slow HTTP/1.1 200 OK from " + server.HostPort());
    EXPECT_EQ(slow.bytes, "abcd");
    EXPECT_EQ(quick.bytes, "quick");
    // Two connections show that the quick download did not wait for or share the slow one's
    // connection.
    EXPECT_EQ(server.ConnectionCount(), 2) << "a connection of its own for each";
}

TEST(HttpClient, TheEndComesFromTheEventLoopEvenForAnAddressThatCannotBeAsked) {
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    bool ended = false;
    HttpClient::Events events;
    events.done = [&](const DownloadOutcome&) { ended = true; };
    // An ftp address can never be requested. Cutting it straight away still leads to a done call,
    // delivered later by the event loop.
    const HttpClient::DownloadId id = client.Start("ftp://127.0.0.1/", sink, {}, events);
    client.Cut(id);
    EXPECT_FALSE(ended) << "never from inside Start or Cut";
    EXPECT_TRUE(EventsUntil([&] { return ended; }));
}

TEST(HttpClient, RequestOptionsApplyToTheRequestAndItsRedirects) {
    TestHttpServer server;
    server.Route("/first", Reply::Redirect("/second"));
    server.Route("/second", Reply::Ok("x"));
    TlsTrust trust;
    HttpClient client(trust);
    RequestOptions options;
    options.userAgent = "Engine/1.0";
    options.extraHeaders = {"X-Api-Key: k", "Accept-Language: en"};
    StringSink sink;
    DownloadAndWait(client, server.Url("/first"), sink, options);
    // Accept comes first, then the chosen User-Agent, then the extra headers in the order given,
    // then the blank line that ends the head.
    const std::string withOptions = "Accept: text/html, */*\r\nUser-Agent: Engine/1.0\r\nX-Api-Key: k\r\n"
                                    "Accept-Language: en\r\n\r\n";
    // The redirect's second request carries the same headers as the first.
    ASSERT_EQ(server.Requests().size(), 2u);
    for (const std::string& request : server.Requests())
        EXPECT_NE(request.find(withOptions), std::string::npos) << request;

    // A download started without options goes back to the default User-Agent, so options belong to
    // one download, not to the client.
    DownloadAndWait(client, server.Url("/second"), sink);
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_NE(server.Requests()[2].find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n"),
              std::string::npos);
}

TEST(HttpClient, OutcomeNamesTheStatusAndHostOrTheNetworkError) {
    TestHttpServer server;
    TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    // The redirect crosses to the other host, so the outcome's host and address come apart.
    server.Route("/busy", Reply::Redirect(other.Url("/limited")));
    other.Route("/limited", Reply::Status(429, "Too Many Requests", "slow down"));
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    const DownloadOutcome outcome = DownloadAndWait(client, server.Url("/busy"), sink);
    // address keeps the URL that was asked, while host names the server that gave the final reply.
    EXPECT_EQ(outcome.address, server.Url("/busy")) << "the address asked, not where it led";
    EXPECT_EQ(outcome.host, other.HostPort());
    EXPECT_EQ(outcome.statusLine, "HTTP/1.1 429 Too Many Requests");
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.Describe(), "HTTP/1.1 429 Too Many Requests from " + other.HostPort());

    QTcpServer closed;
    // Listening on port 0 and then closing gives a port that nothing listens on, so connecting to
    // it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
    closed.close();
    const DownloadOutcome refusedOutcome = DownloadAndWait(client, refused, sink);
    EXPECT_FALSE(refusedOutcome.succeeded);
    EXPECT_EQ(refusedOutcome.address, refused);
    // A refused connection has no reply, so the status line stays empty and Describe carries the
    // network error.
    EXPECT_EQ(refusedOutcome.statusLine, "");
    EXPECT_NE(refusedOutcome.Describe().find("refused"), std::string::npos) << refusedOutcome.Describe();

    const DownloadOutcome ftp = DownloadAndWait(client, "ftp://127.0.0.1/", sink);
    EXPECT_FALSE(ftp.succeeded);
    EXPECT_NE(ftp.error.find("not an http or https address"), std::string::npos);
}

// A loopback port that takes no connection: its queue of connections not yet
// accepted is full, so the kernel drops every further attempt to connect
// unanswered, as a server that cannot be reached.
class FullListener {
public:
    // Binds to port 0 and listens with a backlog of 0. It reads back the port the kernel chose,
    // then points both fillers at it. If any step fails, port_ stays 0, which the test checks for.
    FullListener() {
#ifdef _WIN32
        // Winsock under Wine is the host's sockets, with the host's queue.
        WSADATA data;
        // started_ records success so WSACleanup is called only after a WSAStartup that worked.
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
#endif
        listener_ = Open();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname overwrites address with the bound port, and the fillers then connect to that
        // same address.
        socklen_t size = sizeof address;
        if (listener_ == kNone || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Each filler connects without blocking, so the constructor returns while those attempts
        // wait in the listener's queue and are never accepted.
        for (Socket& filler : fillers_) {
            filler = Open();
#ifdef _WIN32
            u_long nonBlocking = 1;
            ioctlsocket(filler, FIONBIO, &nonBlocking);
#else
            fcntl(filler, F_SETFL, O_NONBLOCK);
#endif
            (void)!::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
        }
    }
    // Close skips kNone, so a listener whose setup stopped early is still destroyed without error.
    ~FullListener() {
        for (Socket filler : fillers_)
            Close(filler);
        Close(listener_);
#ifdef _WIN32
        if (started_)
            WSACleanup();
#endif
    }
    // Copies would close the same sockets twice.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    quint16 Port() const {
        return port_;
    }

private:
#ifdef _WIN32
    using Socket = SOCKET;
    using socklen_t = int;
    static constexpr Socket kNone = INVALID_SOCKET;
    static Socket Open() {
        return ::socket(AF_INET, SOCK_STREAM, 0);
    }
    static void Close(Socket s) {
        if (s != kNone)
            closesocket(s);
    }
    bool started_ = false;
#else
    using Socket = int;
    static constexpr Socket kNone = -1;
    static Socket Open() {
        // SOCK_CLOEXEC keeps these sockets from being inherited by programs started by the test
        // process.
        return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    }
    static void Close(Socket s) {
        if (s != kNone)
            ::close(s);
    }
#endif
    Socket listener_ = kNone;
    // Starting as kNone means fillers that were never opened are skipped by the destructor.
    Socket fillers_[2] = {kNone, kNone};
    quint16 port_ = 0;
};

// What a download left: its result, texts, body, progress events, and the
// requests both servers saw.
struct Outcome {
    bool failed = false;
    std::string described;
    std::string statusLine;
    std::string body;
    // Progress events as text: B with the expected size, W with the byte count so far, and E at
    // each end of work, every token followed by a space.
    std::string events;
    std::vector<std::string> requests;

    // The progress events without the counts in between: how a large body
    // comes in pieces depends on the moment each read is made.
    std::string EventsFirstAndLast() const {
        // Keeps everything up to the first space, then everything from the last W. For example,
        // "B300000 W65536 W200000 W300000 E " becomes "B300000 W300000 E ".
        const std::size_t first = events.find(' ');
        const std::size_t last = events.rfind('W');
        // Strings with no space or no W, or with the last W before the first space, are returned
        // unchanged.
        if (first == std::string::npos || last == std::string::npos || last < first)
            return events;
        return events.substr(0, first + 1) + events.substr(last);
    }
};

// Prints an Outcome in failure messages, so a wrong result shows its description, status, body
// size and events.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << (o.failed ? "failed: " : "passed: ") << o.described << " | " << o.statusLine << " | body "
               << o.body.size() << " bytes | " << o.events;
}

// Where a case connects: the server (127.0.0.1), the other server
// (127.0.0.2), a port nobody listens on and one that never accepts.
// Addresses and texts of the cases name them as {server}, {port} (the
// server's port alone), {other}, {closed} and {full}.
struct Peers {
    const TestHttpServer& server;
    const TestHttpServer& other;
    quint16 closed;
    quint16 full;

    std::string Fill(std::string text) const {
        const std::pair<std::string, std::string> names[] = {
            {"{server}", server.HostPort()},  {"{port}", std::to_string(server.Port())},
            {"{other}", other.HostPort()},    {"{closed}", std::to_string(closed)},
            {"{full}", std::to_string(full)},
        };
        for (const auto& [name, value] : names)
            for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
                text.replace(at, name.size(), value);
        return text;
    }
};

// One case: what the servers answer, the address asked, what happens while
// the download runs, and everything the download must leave.
struct Case {
    const char* name;
    // By default no route is added, so cases that never reach a server need no routes.
    std::function<void(TestHttpServer& server, TestHttpServer& other)> routes = [](auto&, auto&) {};
    std::string address{};
    bool failed = false;
    std::string described{};
    std::string statusLine{};
    std::string body{};
    std::string events{};
    // The request bytes each server saw, as Expected(target, host) pairs.
    std::vector<std::pair<std::string, std::string>> requests{};
    // Most cases keep the client's default connect time-out; only the time-out case shortens it.
    int connectTimeoutMs = HttpClient::kConnectTimeoutMs;
    // Stop after this many ms, or at the first body bytes when 0; never when
    // negative.
    int stopAfterMs = -1;
};

// Runs one case on a fresh client. It records every progress event and arms the stop the case asks
// for, then waits for done and copies out the result, the body and the requests both servers saw.
Outcome Download(const Case& c, const Peers& peers, TestHttpServer& server, TestHttpServer& other) {
    TlsTrust trust;
    HttpClient client(trust);
    client.SetConnectTimeoutMs(c.connectTimeoutMs);
    Outcome o;
    // The lambdas capture id by reference, so a Cut from the timer or the work event uses the id
    // that Start returns below.
    HttpClient::DownloadId id = 0;
    HttpClient::Events events;
    events.workBegin = [&](WorkMode, int max) { o.events += "B" + std::to_string(max) + " "; };
    events.work = [&](WorkMode, int count) {
        o.events += "W" + std::to_string(count) + " ";
        // With stopAfterMs 0, the first body bytes reported stop the download.
        if (c.stopAfterMs == 0)
            client.Cut(id);
    };
    events.workEnd = [&](WorkMode) { o.events += "E "; };
    std::optional<DownloadOutcome> outcome;
    events.done = [&](const DownloadOutcome& ended) { outcome = ended; };
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] { client.Cut(id); });
    // The timer starts before Start, so "stop after 100 ms" counts from just before the request
    // begins.
    if (c.stopAfterMs > 0)
        stop.start(c.stopAfterMs);
    StringSink sink;
    id = client.Start(peers.Fill(c.address), sink, {}, events);
    EXPECT_TRUE(EventsUntil([&] { return outcome.has_value(); }, kAnswerWaitMs));
    // Without an end, an empty Outcome comes back, and the comparisons in the caller show what is
    // missing.
    if (!outcome)
        return o;
    // A stop in the final body keeps the part that came and is no failure.
    o.failed = !outcome->succeeded && !outcome->bodyCut;
    o.described = outcome->Describe();
    o.statusLine = outcome->statusLine;
    o.body = sink.bytes;
    // Requests are listed with the server's first, then the other's, matching the order of
    // Case::requests.
    o.requests = server.Requests();
    o.requests.insert(o.requests.end(), other.Requests().begin(), other.Requests().end());
    return o;
}

TEST(HttpClient, EveryOutcomeOfADownload) {
    // At 300000 bytes the body exceeds the 65536 threshold below, so only its first and last
    // events are compared.
    const std::string big(300000, 'x');
    const char* stopped = "the download was stopped";
    // In these expectations, "B0" marks a reply whose size is unknown or empty, such as a body
    // that ends at close or a redirect. A chunked body gives one B/W/E group per chunk.
    const Case cases[] = {
        {.name = "reply",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::Ok("hello")); },
         .address = "http://{server}/p",
         .described = "HTTP/1.1 200 OK from {server}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "hello",
         .events = "B5 W5 E ",
         .requests = {{"/p", "{server}"}}},
        {.name = "large reply",
         .routes = [&big](auto& s, auto&) { s.Route("/p", Reply::Ok(big)); },
         .address = "http://{server}/p",
         .described = "HTTP/1.1 200 OK from {server}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = big,
         .events = "B300000 W300000 E ",
         .requests = {{"/p", "{server}"}}},
        {.name = "body until close",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::CloseDelimited("until close")); },
         .address = "http://{server}/p",
         .described = "HTTP/1.1 200 OK from {server}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "until close",
         .events = "B0 W11 E ",
         .requests = {{"/p", "{server}"}}},
        {.name = "chunked",
         .routes =
             [](auto& s, auto&) {
                 s.Route("/p", Reply::Chunked({"ab", "cde"}));
             },
         .address = "http://{server}/p",
         .described = "HTTP/1.1 200 OK from {server}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "abcde",
         .events = "B2 W2 E B3 W3 E ",
         .requests = {{"/p", "{server}"}}},
        {.name = "redirect to another host",
         .routes =
             [](auto& s, auto& o) {
                 s.Route("/p", Reply::Redirect(o.Url("/q")));
                 o.Route("/q", Reply::Ok("there"));
             },
         .address = "http://{server}/p",
         .described = "HTTP/1.1 200 OK from {other}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "there",
         .events = "B0 E B5 W5 E ",
         .requests = {{"/p", "{server}"}, {"/q", "{other}"}}},
        {.name = "refused status",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::Status(404, "Not Found", "gone")); },
         .address = "http://{server}/p",
         .failed = true,
         .described = "HTTP/1.1 404 Not Found from {server}",
         .statusLine = "HTTP/1.1 404 Not Found",
         .events = "B4 W4 E ",
         .requests = {{"/p", "{server}"}}},
        {.name = "connection refused",
         .address = "http://127.0.0.1:{closed}/",
         .failed = true,
         .described = "Connection refused (127.0.0.1:{closed})"},
        {.name = "connection refused by name",
         .address = "http://localhost:{closed}/",
         .failed = true,
         .described = "Connection refused (localhost:{closed})"},
        {.name = "name by lookup",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::Ok("by name")); },
         .address = "http://localhost:{port}/p",
         .described = "HTTP/1.1 200 OK from localhost:{port}",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "by name",
         .events = "B7 W7 E ",
         .requests = {{"/p", "localhost:{port}"}}},
        // An empty label: rejected before any name server is asked.
        {.name = "host not found",
         .address = "http://bad..name/",
         .failed = true,
         .described = "Host not found (bad..name)"},
        {.name = "closed before the reply",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply{}); },
         .address = "http://{server}/p",
         .failed = true,
         .described = "a malformed reply from {server}: the connection closed before the reply was complete",
         .requests = {{"/p", "{server}"}}},
        {.name = "closed in the body",
         .routes = [](auto& s,
                      auto&) { s.Route("/p", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")); },
         .address = "http://{server}/p",
         .failed = true,
         .described = "a malformed reply from {server}: partial message",
         .statusLine = "HTTP/1.1 200 OK",
         .body = "abc",
         .events = "B10 W3 ",
         .requests = {{"/p", "{server}"}}},
        {.name = "malformed reply",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::Raw("HTTP/1.1 abc\r\n\r\n")); },
         .address = "http://{server}/p",
         .failed = true,
         .described = "a malformed reply from {server}: bad status",
         .requests = {{"/p", "{server}"}}},
        {.name = "no connection within the time-out",
         .address = "http://127.0.0.1:{full}/",
         .failed = true,
         .described = "no connection to 127.0.0.1:{full} within 300 ms",
         .connectTimeoutMs = 300},
        {.name = "stop while connecting",
         .address = "http://127.0.0.1:{full}/",
         .failed = true,
         .described = stopped,
         .stopAfterMs = 100},
        {.name = "stop while waiting for the head",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::Never()); },
         .address = "http://{server}/p",
         .failed = true,
         .described = stopped,
         .requests = {{"/p", "{server}"}},
         .stopAfterMs = 100},
        // The part that came stays, and the download does not fail.
        {.name = "stop in the body",
         .routes = [](auto& s, auto&) { s.Route("/p", Reply::PartialThenPause(50, "first part")); },
         .address = "http://{server}/p",
         .described = stopped,
         .statusLine = "HTTP/1.1 200 OK",
         .body = "first part",
         .events = "B50 W10 ",
         .requests = {{"/p", "{server}"}},
         .stopAfterMs = 0},
    };
    QTcpServer closed;
    // Same trick as above: the port is taken and then released, so connections to it are refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // One FullListener serves every case; its queue stays full for the whole loop.
    const FullListener full;
    ASSERT_NE(full.Port(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh servers for each case, so their request lists hold only that case's requests.
        TestHttpServer server;
        TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
        c.routes(server, other);
        const Peers peers{server, other, closedPort, full.Port()};
        const Outcome o = Download(c, peers, server, other);
        EXPECT_EQ(o.failed, c.failed) << o;
        EXPECT_EQ(o.described, peers.Fill(c.described));
        EXPECT_EQ(o.statusLine, c.statusLine);
        EXPECT_EQ(o.body, c.body);
        // Larger bodies arrive in a varying number of reads, so only the ends of their event
        // string are stable.
        if (o.body.size() < 65536)
            EXPECT_EQ(o.events, c.events);
        else
            EXPECT_EQ(o.EventsFirstAndLast(), c.events);
        std::vector<std::string> expected;
        for (const auto& [target, host] : c.requests)
            expected.push_back(Expected(target, peers.Fill(host)));
        EXPECT_EQ(o.requests, expected) << "the request bytes, exactly";
    }
}

TEST(HttpClient, ReachesAnIpv6Address) {
    TestHttpServer server(QHostAddress::LocalHostIPv6);
    server.Route("/p", Reply::Ok("over IPv6"));
    // An IPv6 host is written in brackets. Describe and the Host header both use that bracketed
    // form.
    const std::string hostPort = "[::1]:" + std::to_string(server.Port());
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    const DownloadOutcome outcome = DownloadAndWait(client, "http://" + hostPort + "/p", sink);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(sink.bytes, "over IPv6");
    EXPECT_EQ(outcome.Describe(), "HTTP/1.1 200 OK from " + hostPort);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/p", hostPort));
}

// What a request's first line and body were, from its raw bytes.
std::string RequestLine(const std::string& raw) {
    return raw.substr(0, raw.find("\r\n"));
}
std::string BodyOf(const std::string& raw) {
    // A request with no blank line after its head has an empty body.
    const auto end = raw.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : raw.substr(end + 4);
}

// For 301, 302 and 303, the POST is followed as a GET with no body, Content-Length or content
// type. For 307 and 308, the same POST is sent again. The login is sent to the same host but
// dropped when the redirect leads to the other host.
TEST(HttpClient, APostIsRepeatedOr303dIntoAGetAndALoginStaysWithItsHost) {
    TestHttpServer server;
    TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    struct Case {
        int status;
        bool keepsPost;
    } cases[] = {{301, false}, {302, false}, {303, false}, {307, true}, {308, true}};
    for (const Case& c : cases) {
        const std::string from = "/post" + std::to_string(c.status);
        server.Route(from, Reply::Status(c.status, "Moved", {}, "Location: /answer\r\n"));
        server.Route("/answer", Reply::Ok("{}"));
        TlsTrust trust;
        HttpClient client(trust);
        RequestOptions options;
        options.method = "POST";
        options.contentType = "application/json";
        options.body = R"({"k":"v"})";
        options.login = "u:p";
        StringSink sink;
        // The server is shared by all the cases in the loop, so this case's requests are counted
        // from before.
        const std::size_t before = server.Requests().size();
        ASSERT_TRUE(DownloadAndWait(client, server.Url(from), sink, options).succeeded) << c.status;
        ASSERT_EQ(server.Requests().size(), before + 2) << c.status;
        const std::string& first = server.Requests()[before];
        const std::string& second = server.Requests()[before + 1];
        EXPECT_EQ(RequestLine(first), "POST " + from + " HTTP/1.1");
        EXPECT_EQ(BodyOf(first), R"({"k":"v"})");
        EXPECT_EQ(RequestLine(second), (c.keepsPost ? "POST" : "GET") + std::string(" /answer HTTP/1.1")) << c.status;
        EXPECT_EQ(BodyOf(second), c.keepsPost ? R"({"k":"v"})" : "") << c.status;
        EXPECT_EQ(second.find("Content-Length") != std::string::npos, c.keepsPost) << c.status;
        EXPECT_EQ(second.find("application/json") != std::string::npos, c.keepsPost) << c.status;
        // The Authorization header built from the login is resent because /answer is on the same
        // host.
        EXPECT_NE(second.find("Authorization: Basic dTpw\r\n"), std::string::npos) << "same host: " << second;
    }

    server.Route("/away", Reply::Status(307, "Moved", {}, "Location: " + other.Url("/there") + "\r\n"));
    other.Route("/there", Reply::Ok("{}"));
    TlsTrust trust;
    HttpClient client(trust);
    RequestOptions options;
    options.login = "u:p";
    StringSink sink;
    ASSERT_TRUE(DownloadAndWait(client, server.Url("/away"), sink, options).succeeded);
    ASSERT_EQ(other.Requests().size(), 1u);
    EXPECT_EQ(other.Requests()[0].find("Authorization"), std::string::npos) << other.Requests()[0];
}

TEST(HttpClient, KeepsTheFactsOfTheLastReply) {
    TestHttpServer server;
    server.Route("/start", Reply::Redirect("/consent?continue=1"));
    server.Route("/consent?continue=1",
                 Reply::Ok("<title>Before you continue</title>", "Content-Type: text/html; charset=ISO-8859-1\r\n"));
    server.Route("/limited", Reply::Status(429, "Too Many Requests", R"({"error":"Slow down."})",
                                           "Retry-After: 120\r\nContent-Type: application/json\r\n"));
    server.Route("/huge-error", Reply::Status(500, "Internal Server Error", std::string(100000, 'x')));
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    // The same sink is reused across downloads; only the outcome's fields are checked here.
    DownloadOutcome o = DownloadAndWait(client, server.Url("/start"), sink);
    ASSERT_TRUE(o.succeeded);
    EXPECT_EQ(o.address, server.Url("/start"));
    // finalAddress follows the redirect to where the reply came from, while address stays as
    // asked.
    EXPECT_EQ(o.finalAddress, server.Url("/consent?continue=1"));
    EXPECT_EQ(o.status, 200);
    EXPECT_EQ(o.contentType, "text/html; charset=ISO-8859-1");
    EXPECT_EQ(o.retryAfter, "");
    // A successful reply leaves retryAfter and refusedBody empty.
    EXPECT_EQ(o.refusedBody, "");

    o = DownloadAndWait(client, server.Url("/limited"), sink);
    EXPECT_FALSE(o.succeeded);
    EXPECT_EQ(o.status, 429);
    EXPECT_EQ(o.retryAfter, "120");
    EXPECT_EQ(o.contentType, "application/json");
    EXPECT_EQ(o.refusedBody, R"({"error":"Slow down."})");
    // When Retry-After is present, Describe adds the requested wait in seconds.
    EXPECT_EQ(o.Describe(), "HTTP/1.1 429 Too Many Requests from " + server.HostPort() + ", which asks to wait 120 s");

    o = DownloadAndWait(client, server.Url("/huge-error"), sink);
    EXPECT_FALSE(o.succeeded);
    // A refused reply's body is cut to kRefusedBodyMax bytes; here it is 100000 bytes long.
    EXPECT_EQ(o.refusedBody, std::string(DownloadOutcome::kRefusedBodyMax, 'x'));
}

} // namespace
} // namespace tw::test
