#include "web/HttpClient.h"
#include "tests/support/TestHttpServer.h"

#include <QTcpServer>
#include <gtest/gtest.h>

namespace tw::test {
namespace {

struct StringSink : BodySink {
    std::string bytes;
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    void Discard() override { bytes.clear(); }
};

TEST(HttpClient, DownloadsIntoTheSink) {
    TestHttpServer server;
    server.Route("/p", Reply::Ok("hello"));
    HttpClient client;
    StringSink sink;
    EXPECT_NO_THROW(client.Download(server.Url("/p"), sink));
    EXPECT_EQ(sink.bytes, "hello");
    EXPECT_FALSE(client.Busy());
    EXPECT_TRUE(client.LastOutcome().succeeded);
    EXPECT_EQ(client.LastOutcome().Describe(), "HTTP/1.1 200 OK from " + server.HostPort());
}

TEST(HttpClient, RequestOptionsApplyToEveryRequestUntilChanged) {
    TestHttpServer server;
    server.Route("/first", Reply::Redirect("/second"));
    server.Route("/second", Reply::Ok("x"));
    HttpClient client;
    client.SetRequestOptions({"Engine/1.0", {"X-Api-Key: k", "Accept-Language: en"}});
    StringSink sink;
    client.Download(server.Url("/first"), sink);
    const std::string withOptions = "Accept: text/html, */*\r\nUser-Agent: Engine/1.0\r\nX-Api-Key: k\r\n"
                                    "Accept-Language: en\r\n\r\n";
    ASSERT_EQ(server.Requests().size(), 2u);
    for (const std::string& request : server.Requests())
        EXPECT_NE(request.find(withOptions), std::string::npos) << request;

    client.SetRequestOptions({});
    client.Download(server.Url("/second"), sink);
    ASSERT_EQ(server.Requests().size(), 3u);
    EXPECT_NE(server.Requests()[2].find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n"),
              std::string::npos);
}

TEST(HttpClient, OutcomeNamesTheStatusAndHostOrTheNetworkError) {
    TestHttpServer server;
    TestHttpServer other(QHostAddress(QStringLiteral("127.0.0.2")));
    server.Route("/busy", Reply::Redirect(other.Url("/limited")));
    other.Route("/limited", Reply::Status(429, "Too Many Requests", "slow down"));
    HttpClient client;
    StringSink sink;
    EXPECT_THROW(client.Download(server.Url("/busy"), sink), HttpFailure);
    const DownloadOutcome& outcome = client.LastOutcome();
    EXPECT_EQ(outcome.address, server.Url("/busy")) << "the address asked, not where it led";
    EXPECT_EQ(outcome.host, other.HostPort());
    EXPECT_EQ(outcome.statusLine, "HTTP/1.1 429 Too Many Requests");
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.Describe(), "HTTP/1.1 429 Too Many Requests from " + other.HostPort());

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    const std::string refused = "http://127.0.0.1:" + std::to_string(closed.serverPort()) + "/";
    closed.close();
    EXPECT_THROW(client.Download(refused, sink), HttpFailure);
    EXPECT_EQ(client.LastOutcome().address, refused);
    EXPECT_EQ(client.LastOutcome().statusLine, "");
    EXPECT_NE(client.LastOutcome().Describe().find("refused"), std::string::npos) << client.LastOutcome().Describe();

    EXPECT_THROW(client.Download("ftp://127.0.0.1/", sink), HttpFailure);
    EXPECT_NE(client.LastOutcome().error.find("not an http or https address"), std::string::npos);
}

} // namespace
} // namespace tw::test
