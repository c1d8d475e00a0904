// Plain http goes through the client's own socket; https and proxies through
// QTcpSocket. Every outcome must read the same either way: the cells' reasons
// and the status bar's tool tip show these texts.
#include "web/PlainSocket.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestHttpServer.h"
#include "web/HttpClient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>
#include <arpa/inet.h>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw::test {
namespace {

// A loopback port that takes no connection: its queue of connections not yet
// accepted is full, so the kernel drops every further attempt to connect
// unanswered, as a server that cannot be reached.
class FullListener {
public:
    // Binds to loopback with port 0; the zeroed sin_port lets the kernel choose a free port. It
    // then listens with a backlog of 0 and reads the chosen port back into address with
    // getsockname. If any of these calls fails, the constructor returns early and port_ stays 0,
    // which each test checks before it uses the port.
    FullListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        // Each filler connects without blocking, so the constructor returns at once. A nonblocking
        // connect may report that it is still in progress, so its result is discarded. The two
        // fillers take up the queue that a backlog of 0 leaves.
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            (void)!::connect(filler, reinterpret_cast<sockaddr*>(&address), size);
        }
    }
    ~FullListener() {
        for (int filler : fillers_)
            ::close(filler);
        ::close(listener_);
    }
    // Copying is refused, so no two objects ever close the same descriptors.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    quint16 Port() const { return port_; }

private:
    int listener_ = -1;
    // The two pending connections made by the constructor; -1 marks one that was never opened.
    int fillers_[2] = {-1, -1};
    quint16 port_ = 0;
};

// Everything one download leaves behind, gathered so that the run with the client's own socket and
// the run with QTcpSocket can be compared field by field.
struct Outcome {
    bool failed = false;
    std::string described;
    std::string statusLine;
    std::string body;
    // The progress callbacks in order as text, for example "B11 W11 E " for a begin with maximum
    // 11, one progress count of 11 and an end.
    std::string events;
    // Only the requests the server received during this download, not those from earlier runs
    // against the same server.
    std::vector<std::string> requests;

    // The progress events without the counts in between: how a large body
    // comes in pieces depends on the moment each read is made.
    std::string EventsFirstAndLast() const {
        // Keeps the text up to and including the first space, then everything from the last W on.
        // For "B10 W4 W10 E ", first is 3 and last is 7, giving "B10 " plus "W10 E ", that is "B10
        // W10 E ". Text with no space, no W, or a W before the first space is returned whole.
        const std::size_t first = events.find(' ');
        const std::size_t last = events.rfind('W');
        if (first == std::string::npos || last == std::string::npos || last < first)
            return events;
        return events.substr(0, first + 1) + events.substr(last);
    }
};

// Lets gtest print an Outcome after a failed expectation. The body is given by its size, so a
// 300000-byte body does not fill the log.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << (o.failed ? "failed: " : "passed: ") << o.described << " | " << o.statusLine << " | body "
               << o.body.size() << " bytes | " << o.events;
}

// Collects the body in memory; Discard drops everything written so far.
struct StringSink : BodySink {
    std::string bytes;
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    void Discard() override { bytes.clear(); }
};

// One case: what the servers answer, the address asked, and what happens
// while the download runs.
struct Case {
    const char* name;
    // Sets up the routes of both servers; it is called once per case, before either download.
    std::function<void(TestHttpServer& server, TestHttpServer& other)> routes;
    // Builds the address from the servers and the two unreachable ports, so each case chooses its
    // target when it runs.
    std::function<std::string(const TestHttpServer& server, const TestHttpServer& other, quint16 closedPort,
                              quint16 fullPort)>
        address;
    // What Outcome::described holds, in part.
    std::string expected;
    // Only the time-out case shortens this, to 300 ms, so that it ends long before the default
    // would.
    int connectTimeoutMs = HttpClient::kConnectTimeoutMs;
    // Stop after this many ms, or at the first body bytes when 0; never when
    // negative.
    int stopAfterMs = -1;
};

// Runs one case with one kind of socket and gathers its Outcome. Both runs of a case share the
// server, so its request count is taken first and only requests after that point are kept.
Outcome Download(const Case& c, bool qtSockets, TestHttpServer& server, TestHttpServer& other, quint16 closedPort,
                 quint16 fullPort) {
    const std::size_t before = server.Requests().size();
    HttpClient client;
    client.UseQtSocketsForTesting(qtSockets);
    client.SetConnectTimeoutMs(c.connectTimeoutMs);
    Outcome o;
    client.OnWorkBegin = [&](WorkMode, int max) { o.events += "B" + std::to_string(max) + " "; };
    // With stopAfterMs 0, Disconnect is called from inside the progress callback, so the client
    // has to accept a stop while it is still reporting progress.
    client.OnWork = [&](WorkMode, int count) {
        o.events += "W" + std::to_string(count) + " ";
        if (c.stopAfterMs == 0)
            client.Disconnect();
    };
    client.OnWorkEnd = [&](WorkMode) { o.events += "E "; };
    // A timer fires only while Qt processes events, so the cases with a positive delay rely on
    // Download running the event loop while it waits.
    QTimer stop;
    stop.setSingleShot(true);
    QObject::connect(&stop, &QTimer::timeout, [&] { client.Disconnect(); });
    if (c.stopAfterMs > 0)
        stop.start(c.stopAfterMs);
    StringSink sink;
    // A failure is noted rather than passed on, and LastOutcome is read either way. That way
    // failed and successful downloads are compared alike.
    try {
        client.Download(c.address(server, other, closedPort, fullPort), sink);
    } catch (const HttpFailure&) {
        o.failed = true;
    }
    o.described = client.LastOutcome().Describe();
    o.statusLine = client.LastOutcome().statusLine;
    o.body = sink.bytes;
    // before is an index into the server's list; the cast keeps the iterator arithmetic signed.
    o.requests.assign(server.Requests().begin() + static_cast<std::ptrdiff_t>(before), server.Requests().end());
    return o;
}

TEST(PlainSocket, EveryOutcomeReadsAsWithQtSockets) {
    // 300000 bytes is over the 65536 limit used below, so this case compares only the first and
    // last progress events.
    const std::string big(300000, 'x');
    const Case cases[] = {
        {"reply", [](auto& s, auto&) { s.Route("/p", Reply::Ok("hello")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 200 OK from 127.0.0.1:"},
        {"large reply", [&big](auto& s, auto&) { s.Route("/p", Reply::Ok(big)); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 200 OK"},
        {"body until close", [](auto& s, auto&) { s.Route("/p", Reply::CloseDelimited("until close")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 200 OK"},
        {"chunked",
         [](auto& s, auto&) {
             // The body arrives as two chunks, and both sockets must join them the same way.
             s.Route("/p", Reply::Chunked({"ab", "cde"}));
         },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 200 OK"},
        {"redirect to another host",
         [](auto& s, auto& o) {
             // The redirect points to the second server on 127.0.0.2. The expected text therefore
             // shows that the outcome names the host that gave the final reply.
             s.Route("/p", Reply::Redirect(o.Url("/q")));
             o.Route("/q", Reply::Ok("there"));
         },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 200 OK from 127.0.0.2:"},
        {"refused status", [](auto& s, auto&) { s.Route("/p", Reply::Status(404, "Not Found", "gone")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "HTTP/1.1 404 Not Found from"},
        {"connection refused", [](auto&, auto&) {},
         [](auto&, auto&, quint16 closed, auto) { return "http://127.0.0.1:" + std::to_string(closed) + "/"; },
         "Connection refused (127.0.0.1:"},
        {"connection refused by name", [](auto&, auto&) {},
         [](auto&, auto&, quint16 closed, auto) { return "http://localhost:" + std::to_string(closed) + "/"; },
         "Connection refused (localhost:"},
        {"name by lookup", [](auto& s, auto&) { s.Route("/p", Reply::Ok("by name")); },
         [](auto& s, auto&, auto, auto) { return "http://localhost:" + std::to_string(s.Port()) + "/p"; },
         "HTTP/1.1 200 OK from localhost:"},
        // An empty label: rejected before any name server is asked.
        {"host not found", [](auto&, auto&) {}, [](auto&, auto&, auto, auto) { return "http://bad..name/"; },
         "Host not found (bad..name)"},
        {"closed before the reply", [](auto& s, auto&) { s.Route("/p", Reply{}); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "closed before the reply was complete"},
        {"closed in the body",
         [](auto& s, auto&) { s.Route("/p", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "partial message"},
        {"malformed reply", [](auto& s, auto&) { s.Route("/p", Reply::Raw("HTTP/1.1 abc\r\n\r\n")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "a malformed reply from 127.0.0.1:"},
        {"no connection within the time-out", [](auto&, auto&) {},
         [](auto&, auto&, auto, quint16 full) { return "http://127.0.0.1:" + std::to_string(full) + "/"; },
         "no connection to 127.0.0.1:", 300},
        {"stop while connecting", [](auto&, auto&) {},
         [](auto&, auto&, auto, quint16 full) { return "http://127.0.0.1:" + std::to_string(full) + "/"; },
         "the download was stopped", HttpClient::kConnectTimeoutMs, 100},
        {"stop while waiting for the head", [](auto& s, auto&) { s.Route("/p", Reply::Never()); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "the download was stopped",
         HttpClient::kConnectTimeoutMs, 100},
        {"stop in the body", [](auto& s, auto&) { s.Route("/p", Reply::PartialThenPause(50, "first part")); },
         [](auto& s, auto&, auto, auto) { return s.Url("/p"); }, "the download was stopped",
         HttpClient::kConnectTimeoutMs, 0},
    };
    // The system hands out a port that is closed again at once, so nothing listens there and a
    // connect is refused, as both refused cases expect.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();
    // Shared by every case; its port is 0 only when setup failed.
    const FullListener full;
    ASSERT_NE(full.Port(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
        c.routes(server, other);
        // Both runs use the same servers and ports, and the own-socket run comes first.
        const Outcome own = Download(c, false, server, other, closedPort, full.Port());
        const Outcome qt = Download(c, true, server, other, closedPort, full.Port());
        // Only the own-socket description is checked against the expected text; the equality
        // checks below hold the Qt run to the same text.
        EXPECT_NE(own.described.find(c.expected), std::string::npos) << own;
        EXPECT_EQ(own.failed, qt.failed);
        EXPECT_EQ(own.described, qt.described);
        EXPECT_EQ(own.statusLine, qt.statusLine);
        EXPECT_EQ(own.body, qt.body);
        // Small bodies must report the same progress sequence. From 65536 bytes on, how the body
        // splits into reads varies, so only the begin and the final count and end are compared.
        if (own.body.size() < 65536)
            EXPECT_EQ(own.events, qt.events);
        else
            EXPECT_EQ(own.EventsFirstAndLast(), qt.EventsFirstAndLast());
        EXPECT_EQ(own.requests, qt.requests) << "the server sees the same bytes";
    }
}

// Both socket kinds fetch from an IPv6 loopback server through a bracketed literal. Their
// descriptions must match and keep the brackets around the address.
TEST(PlainSocket, ReachesAnIpv6AddressAsQtSocketsDo) {
    TestHttpServer server(QHostAddress::LocalHostIPv6);
    server.Route("/p", Reply::Ok("over IPv6"));
    const std::string address = "http://[::1]:" + std::to_string(server.Port()) + "/p";
    std::vector<std::string> described;
    for (const bool qtSockets : {false, true}) {
        HttpClient client;
        client.UseQtSocketsForTesting(qtSockets);
        StringSink sink;
        EXPECT_NO_THROW(client.Download(address, sink));
        EXPECT_EQ(sink.bytes, "over IPv6");
        described.push_back(client.LastOutcome().Describe());
    }
    // One request per socket kind, and the two must be identical.
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0], server.Requests()[1]);
    ASSERT_EQ(described.size(), 2u);
    EXPECT_EQ(described[0], "HTTP/1.1 200 OK from [::1]:" + std::to_string(server.Port()));
    EXPECT_EQ(described[0], described[1]);
}

// QTcpSocket gives each address 30 seconds and tries the list twice before it
// reports "Connection timed out" (the client's own time-out, 120 seconds,
// never comes first); the same with the times shortened.
TEST(PlainSocket, EachAddressHasItsTimeAndTheListIsTriedTwice) {
    // Records what the socket reports: it counts connections and keeps each error in order with
    // its text.
    struct Recorder : PlainSocket::Listener {
        int connected = 0;
        std::vector<std::pair<QAbstractSocket::SocketError, std::string>> errors;
        void OnSocketConnected() override { ++connected; }
        void OnSocketReadable() override {}
        void OnSocketError(QAbstractSocket::SocketError e, const std::string& text) override {
            errors.emplace_back(e, text);
        }
    } recorder;
    const FullListener full;
    ASSERT_NE(full.Port(), 0);
    PlainSocket socket;
    // 100 ms per attempt, so two tries end after about 200 ms.
    socket.SetAttemptTimeoutMsForTesting(100);
    QElapsedTimer clock;
    clock.start();
    socket.Connect(QStringLiteral("127.0.0.1"), full.Port(), recorder);
    // Pumps events for at most 5000 ms until the first error arrives; failing here means no error
    // came at all.
    ASSERT_TRUE(EventsUntil([&] { return !recorder.errors.empty(); }, 5000));
    // Two tries of 100 ms, not one (a coarse timer may end 5% early).
    EXPECT_GE(clock.elapsed(), 150);
    // Exactly one error: the time-out is reported once after the second try, not once per attempt.
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].first, QAbstractSocket::SocketTimeoutError);
    EXPECT_EQ(recorder.errors[0].second, "Connection timed out");
    EXPECT_EQ(recorder.connected, 0);
}

} // namespace
} // namespace tw::test
