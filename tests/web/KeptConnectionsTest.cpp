// Connections kept open for the next request to the same place, as a
// source's requests side by side ask for them (RequestOptions::keepConnection).
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProxy.h"
#include "tests/web/FetchFixture.h"
#include "web/HttpClient.h"
#include "web/TlsTrust.h"

#include <gtest/gtest.h>

namespace tw::test {
namespace {

// Options that ask for the connection to be kept for the next request to the same place; every
// other option keeps its default.
RequestOptions Kept() {
    RequestOptions options;
    options.keepConnection = true;
    return options;
}

// Asks for /1, /2 and /3 one after the other; the pages that came.
std::vector<std::string> AskThree(HttpClient& client, TestHttpServer& server, const RequestOptions& options) {
    std::vector<std::string> pages;
    for (const char* path : {"/1", "/2", "/3"}) {
        StringSink sink;
        // Each request waits for its outcome before the next one starts, so a kept connection is
        // idle and free for the next path.
        const DownloadOutcome outcome = DownloadAndWait(client, server.Url(path), sink, options);
        EXPECT_TRUE(outcome.succeeded) << path << ": " << outcome.Describe();
        pages.push_back(sink.bytes);
    }
    return pages;
}

TEST(KeptConnections, ARequestGoesOnAKeptConnectionOnlyWhenAskedAndWhenTheReplyLeftItOpen) {
    const std::vector<std::string> three = {"page", "page", "page"};
    // connections is how many connections the server must see for the three requests; 1 means the
    // reply left the connection open and it was used twice more.
    const struct Case {
        const char* name;
        Reply reply;
        bool keep;
        int connections;
    } cases[] = {
        {"not asked (the built-in engines)", Reply::Ok("page"), false, 3},
        {"a body of announced length", Reply::Ok("page"), true, 1},
        {"chunked", Reply::Chunked({"pa", "ge"}), true, 1},
        {"Connection: close", Reply::Ok("page", "Connection: close\r\n"), true, 3},
        {"a body until close", Reply::CloseDelimited("page").ThenClose(), true, 3},
        {"a body with a stray byte after it", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\npageX"), true, 3},
    };
    // Each case gets its own server, trust and client, so no kept connection passes from one case
    // to the next.
    for (const Case& c : cases) {
        TestHttpServer server;
        server.KeepConnections();
        server.SetFallback(c.reply);
        TlsTrust trust;
        HttpClient client(trust);
        EXPECT_EQ(AskThree(client, server, c.keep ? Kept() : RequestOptions()), three) << c.name;
        EXPECT_EQ(server.ConnectionCount(), c.connections) << c.name;
        EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/1", "/2", "/3"})) << c.name;
        // On one connection the server records the three requests as a single string, which must
        // be the three separate requests end to end.
        if (c.connections == 1) {
            ASSERT_EQ(server.Requests().size(), 1u) << c.name;
            EXPECT_EQ(server.Requests()[0], Expected("/1", server.HostPort()) + Expected("/2", server.HostPort()) +
                                                Expected("/3", server.HostPort()))
                << c.name << ": the same bytes as on connections of their own";
        }
    }
}

TEST(KeptConnections, AKeptConnectionClosedUnderTheRequestTakesItOnceMoreOnANewOne) {
    TestHttpServer server;
    // Each connection takes one request; the next one on it is met by the
    // close.
    server.KeepConnections(1);
    server.SetFallback(Reply::Ok("page"));
    TlsTrust trust;
    HttpClient client(trust);
    // With one request per connection, the second and third requests each meet a closed kept
    // connection first and are sent again on a new one: three targets, three connections.
    EXPECT_EQ(AskThree(client, server, Kept()), (std::vector<std::string>{"page", "page", "page"}));
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"/1", "/2", "/3"})) << "each answered once";
    EXPECT_EQ(server.ConnectionCount(), 3);

    // A kept connection the server closed while it waited is not used.
    StringSink sink;
    server.CloseAll();
    // Waits until the client has seen the closes and dropped its idle connections, so /4 must open
    // a fourth.
    ASSERT_TRUE(EventsUntil([&] { return client.IdleConnections() == 0; }));
    EXPECT_TRUE(DownloadAndWait(client, server.Url("/4"), sink, Kept()).succeeded);
    EXPECT_EQ(server.ConnectionCount(), 4);
}

TEST(KeptConnections, PartOfAnAnswerOnAKeptConnectionIsAFailureNotAnotherTry) {
    TestHttpServer server;
    server.KeepConnections();
    server.Route("/1", Reply::Ok("page"));
    // Announces 9 bytes, sends 3, then closes: this must fail as a partial message rather than be
    // sent again on a new connection.
    server.Route("/2", Reply::Raw("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\npag").ThenClose());
    TlsTrust trust;
    HttpClient client(trust);
    StringSink first, second;
    EXPECT_TRUE(DownloadAndWait(client, server.Url("/1"), first, Kept()).succeeded);
    const DownloadOutcome outcome = DownloadAndWait(client, server.Url("/2"), second, Kept());
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_NE(outcome.error.find("partial message"), std::string::npos) << outcome.error;
    EXPECT_EQ(server.ConnectionCount(), 1) << "asked once";
    // The broken connection is not kept.
    EXPECT_EQ(client.IdleConnections(), 0);
}

TEST(KeptConnections, ACutRequestsConnectionIsClosedNotKept) {
    TestHttpServer server;
    server.KeepConnections();
    server.SetFallback(Reply::Ok("page"));
    server.Route("/slow", Reply::Never());
    TlsTrust trust;
    HttpClient client(trust);
    StringSink sink;
    EXPECT_TRUE(DownloadAndWait(client, server.Url("/1"), sink, Kept()).succeeded);
    std::optional<DownloadOutcome> cut;
    HttpClient::Events events;
    events.done = [&](const DownloadOutcome& o) { cut = o; };
    // Start returns at once; /slow is never answered.
    const HttpClient::DownloadId id = client.Start(server.Url("/slow"), sink, Kept(), events);
    // The cut waits until the server has the /slow request, so it lands while the answer is
    // awaited.
    ASSERT_TRUE(EventsUntil([&] { return server.Targets().size() == 2; }, kAnswerWaitMs));
    client.Cut(id);
    ASSERT_TRUE(EventsUntil([&] { return cut.has_value(); }));
    EXPECT_EQ(cut->error, "the download was stopped");
    EXPECT_EQ(client.IdleConnections(), 0);
    // The next request must open a fresh connection and keep it afterwards.
    EXPECT_TRUE(DownloadAndWait(client, server.Url("/2"), sink, Kept()).succeeded);
    EXPECT_EQ(server.ConnectionCount(), 2) << "the cut one was not asked again";
    EXPECT_EQ(client.IdleConnections(), 1);
}

TEST(KeptConnections, RequestsSideBySideEachTakeAConnectionAndKeepIt) {
    TestHttpServer server;
    server.KeepConnections();
    // Every reply is held back by After(50, ...), so the four requests of a round overlap and each
    // needs a connection of its own.
    server.SetFallback(Reply::After(50, Reply::Ok("page")));
    TlsTrust trust;
    HttpClient client(trust);
    for (int round = 0; round < 2; ++round) {
        std::vector<StringSink> sinks(4);
        int ended = 0;
        HttpClient::Events events;
        events.done = [&](const DownloadOutcome& o) {
            EXPECT_TRUE(o.succeeded) << o.Describe();
            ++ended;
        };
        for (StringSink& sink : sinks)
            client.Start(server.Url("/p"), sink, Kept(), events);
        ASSERT_TRUE(EventsUntil([&] { return ended == 4; }, kAnswerWaitMs));
        // After a round all four connections wait idle, so the second round reuses them: four
        // connections in all, and four at most at once.
        EXPECT_EQ(client.IdleConnections(), 4);
    }
    EXPECT_EQ(server.ConnectionCount(), 4);
    EXPECT_EQ(server.MostAtOnce(), 4);
}

TEST(KeptConnections, TlsConnectionsAreKeptAndARequestThroughAProxyTakesNoneOfThem) {
    // The test authority is trusted for the whole test; tls names localhost.
    ScopedEnv authority{"SSL_CERT_FILE", TlsFile("ca.pem")};
    TestHttpServer tls{TlsIdentity{"localhost"}};
    tls.KeepConnections();
    tls.SetFallback(Reply::Ok("page"));
    TlsTrust trust;
    HttpClient client(trust);
    EXPECT_EQ(AskThree(client, tls, Kept()), (std::vector<std::string>{"page", "page", "page"}));
    EXPECT_EQ(tls.ConnectionCount(), 1);
    ASSERT_EQ(tls.Requests().size(), 1u);
    EXPECT_EQ(tls.Requests()[0],
              Expected("/1", tls.HostPort()) + Expected("/2", tls.HostPort()) + Expected("/3", tls.HostPort()));
    // A proxied request must not take the idle TLS connection: it opens one tunnel through the
    // proxy, which the server counts as its second connection.
    TestProxy proxy(ProxySetting::Http);
    RequestOptions through = Kept();
    through.proxy = proxy.Setting();
    StringSink sink;
    EXPECT_TRUE(DownloadAndWait(client, tls.Url("/4"), sink, through).succeeded);
    EXPECT_EQ(proxy.Tunnels().size(), 1u) << "a connection of its own, through its proxy";
    EXPECT_EQ(tls.ConnectionCount(), 2);
}

} // namespace
} // namespace tw::test
