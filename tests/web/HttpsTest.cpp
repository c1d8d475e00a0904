/*
 * Checks HTTPS downloads made through the FetchTest fixture's GetPage against local TLS test
 * servers. The request bytes and the page read back must match plain HTTP. Certificates that fail
 * verification must end as connection errors before any request is sent, and trust in the test
 * authority must come from SSL_CERT_FILE alone. Further cases cover a redirect from HTTP to HTTPS,
 * Secure cookies, Stop during the handshake, and SOCKS5 and HTTP CONNECT proxies that must carry
 * exactly the bytes of a direct request. Each HttpsTest builds its own TLS server beside the
 * fixture's plain server.
 */
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProxy.h"
#include "tests/web/FetchFixture.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>

namespace tw::test {
namespace {

// Downloads over TLS from servers whose certificates the test authority
// signed; only SSL_CERT_FILE makes the client trust it.
class HttpsTest : public FetchTest {
protected:
    // Declared before tls, so the variable is set before the TLS server is built, and it is
    // destroyed after the server.
    ScopedEnv trust{"SSL_CERT_FILE", TlsFile("ca.pem")};
    TestHttpServer tls{TlsIdentity{"localhost"}};
};

// The page gets CRLF after each line while the download file keeps the body as sent; Expected
// gives the bytes a plain request would carry, so TLS must change nothing in them.
TEST_F(HttpsTest, SendsTheSameRequestBytesOverTls) {
    tls.Route("/search?q=golf+clubs", Reply::Ok("line1\nline2"));
    std::string page;
    ASSERT_TRUE(GetPage(tls.Url("/search?q=golf+clubs"), page)) << fetcher.LastOutcome().Describe();
    EXPECT_EQ(page, "line1\r\nline2\r\n");
    EXPECT_EQ(view.status, "Process completed sucessfull!");
    ASSERT_EQ(tls.Requests().size(), 1u);
    EXPECT_EQ(tls.Requests()[0], Expected("/search?q=golf+clubs", tls.HostPort()));
    EXPECT_EQ(DownloadFileBytes(), "line1\nline2");
    EXPECT_EQ(fetcher.LastOutcome().Describe(), "HTTP/1.1 200 OK from " + tls.HostPort());

    // By name: the certificate names localhost too.
    const std::string byName = "localhost:" + std::to_string(tls.Port());
    // The same server asked by host name: its request is the second one recorded, and its Host
    // header carries localhost:port instead of the IP address.
    ASSERT_TRUE(GetPage("https://" + byName + "/search?q=golf+clubs", page)) << fetcher.LastOutcome().Describe();
    ASSERT_EQ(tls.Requests().size(), 2u);
    EXPECT_EQ(tls.Requests()[1], Expected("/search?q=golf+clubs", byName));
}

TEST_F(HttpsTest, FollowsARedirectFromHttpToHttpsOnAnotherPort) {
    // The plain fixture server answers 301 with a body and a Location on the TLS server's port;
    // that body must reach neither the page nor the file.
    server.Route("/start",
                 Reply::Status(301, "Moved Permanently", "old body", "Location: " + tls.Url("/new") + "\r\n"));
    tls.Route("/new", Reply::Chunked({"new ", "page"}));
    std::string page;
    ASSERT_TRUE(GetPage(server.Url("/start"), page)) << fetcher.LastOutcome().Describe();
    EXPECT_EQ(page, "new page\r\n");
    EXPECT_EQ(DownloadFileBytes(), "new page") << "only the final body";
    const DownloadOutcome& outcome = fetcher.LastOutcome();
    // The outcome keeps the address first asked for, while host names the server that gave the
    // final answer.
    EXPECT_EQ(outcome.address, server.Url("/start"));
    EXPECT_EQ(outcome.host, tls.HostPort());
    EXPECT_TRUE(outcome.succeeded);
}

TEST_F(HttpsTest, CertificatesThatDoNotVerifyTakeTheFailureRoad) {
    struct Case {
        const char* identity;
        const char* reason;
    } cases[] = {
        {"other-host", "host name"},
        {"expired", "expired"},
        {"untrusted", "issuer"},
    };
    // A fresh server for each identity; every failure sets the stop flag, so it is cleared first,
    // and page starts non-empty to show that a failure empties it.
    for (const Case& c : cases) {
        TestHttpServer bad{TlsIdentity{c.identity}};
        bad.SetFallback(Reply::Ok("secret"));
        stop.Clear();
        std::string page = "old";
        EXPECT_FALSE(GetPage(bad.Url("/"), page)) << c.identity;
        EXPECT_EQ(view.status, kConnectionError) << c.identity;
        EXPECT_TRUE(stop.IsSet());
        EXPECT_EQ(page, "");
        EXPECT_EQ(bad.BytesReceived(), "") << "no request before the certificate is accepted";
        const std::string why = fetcher.LastOutcome().Describe();
        // The reason must say certificate, name this case's own cause, and give the host:port it
        // came from.
        EXPECT_NE(why.find("certificate"), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.identity << ": " << why;
        EXPECT_NE(why.find(bad.HostPort()), std::string::npos) << why;
    }
}

TEST_F(HttpsTest, TrustInTheTestAuthorityComesOnlyFromSslCertFile) {
    if (SystemTrustsTestAuthority())
        GTEST_SKIP() << "the system itself trusts the test authority (under Wine the test prefix must: Wine's "
                        "PFXImportCertStore refuses the keyless PKCS#12 through which Qt hands SSL_CERT_FILE's "
                        "authorities to Schannel)";
    tls.SetFallback(Reply::Ok("x"));
    std::string page;
    {
        // Empties the variable for this block only; once the block ends the fixture's value is
        // back, as the final GetPage expects.
        ScopedEnv none("SSL_CERT_FILE", "");
        EXPECT_FALSE(GetPage(tls.Url("/"), page));
        EXPECT_NE(fetcher.LastOutcome().Describe().find("certificate"), std::string::npos);
    }
    // The failed download set the stop flag, and a set flag keeps the next GetPage from starting.
    stop.Clear();
    EXPECT_TRUE(GetPage(tls.Url("/"), page)) << fetcher.LastOutcome().Describe();
}

// A window may close while the system's authorities are still being read:
// its trust waits for the reading; the next trust reads them for itself, and
// trusts the named authorities beside them.
TEST(TlsTrust, GoesWhileTheSystemsAuthoritiesAreReadAndTheNextReadsThemAgain) {
    ScopedEnv authority("SSL_CERT_FILE", TlsFile("ca.pem"));
    const QList<QSslCertificate> named = QSslCertificate::fromPath(QString::fromStdString(TlsFile("ca.pem")));
    ASSERT_EQ(named.size(), 1);
    {
        TlsTrust closing;
        // Its result is not used; closing is destroyed at the end of this block, possibly before
        // the reading it started has finished.
        closing.Ready();
    }
    TlsTrust next;
    // The authority named by SSL_CERT_FILE must be in the new configuration.
    EXPECT_TRUE(next.Configuration().caCertificates().contains(named[0]));
    EXPECT_TRUE(next.Ready());
}

TEST_F(HttpsTest, SecureCookiesGoOnlyOverHttps) {
    // Both servers live on 127.0.0.1: cookies do not mind the port.
    tls.Route("/set", Reply::Ok("set", "Set-Cookie: s=1; Secure; Path=/\r\nSet-Cookie: p=2; Path=/\r\n"));
    tls.Route("/again", Reply::Ok("again"));
    server.Route("/plain", Reply::Ok("plain"));
    std::string page;
    // The TLS server sets s=1 with Secure and p=2 without; a plain request and a second TLS
    // request for /again follow.
    ASSERT_TRUE(GetPage(tls.Url("/set"), page)) << fetcher.LastOutcome().Describe();
    ASSERT_TRUE(GetPage(server.Url("/plain"), page));
    ASSERT_TRUE(GetPage(tls.Url("/again"), page)) << fetcher.LastOutcome().Describe();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], Expected("/plain", server.HostPort(), "p=2"));
    ASSERT_EQ(tls.Requests().size(), 2u);
    const std::string& secure = tls.Requests()[1];
    EXPECT_NE(secure.find("s=1"), std::string::npos) << secure;
    EXPECT_NE(secure.find("p=2"), std::string::npos) << secure;
}

TEST_F(HttpsTest, StopDuringTheHandshakeIsAnAbort) {
    // A plain server that takes the TLS greeting and never answers it.
    server.OnBytes = [this](const std::string&) { stop.Set(); };
    const std::string address = "https://" + server.HostPort() + "/";
    std::string page = "old";
    EXPECT_FALSE(GetPage(address, page));
    EXPECT_EQ(view.status, "Process aborted!");
    EXPECT_EQ(page, "");
    // No download is left running after the abort, and the reason is the stop, not a TLS error.
    EXPECT_EQ(client.Running(), 0);
    EXPECT_EQ(fetcher.LastOutcome().error, "the download was stopped");
}

// A direct request, then the same through each kind of proxy: the origin
// must see the same bytes, and the proxy must have been asked for the name.
TEST_F(HttpsTest, ProxiesCarryExactlyTheBytesOfADirectRequest) {
    // First plain HTTP, then HTTPS: one direct request, then one through each proxy kind, all to
    // localhost:port so that the proxy is given a name.
    for (const bool secure : {false, true}) {
        TestHttpServer& origin = secure ? tls : server;
        origin.Route("/q?x=1", Reply::Ok("through"));
        const std::string hostPort = "localhost:" + std::to_string(origin.Port());
        const std::string address = (secure ? "https://" : "http://") + hostPort + "/q?x=1";
        std::string page;
        ASSERT_TRUE(GetPage(address, page)) << fetcher.LastOutcome().Describe();
        for (const auto kind : {ProxySetting::Socks5, ProxySetting::Http}) {
            TestProxy proxy(kind);
            RequestOptions through;
            through.proxy = proxy.Setting();
            ASSERT_TRUE(GetPage(address, page, through)) << kind << ": " << fetcher.LastOutcome().Describe();
            EXPECT_EQ(page, "through\r\n");
            // Each TestProxy is new, so its only tunnel belongs to this request, and it must name
            // the host as given.
            ASSERT_EQ(proxy.Tunnels().size(), 1u);
            EXPECT_EQ(proxy.Tunnels()[0], hostPort);
        }
        // Direct, SOCKS5 and HTTP CONNECT in the order made; the two proxied requests must equal
        // the direct one byte for byte.
        ASSERT_EQ(origin.Requests().size(), 3u);
        EXPECT_EQ(origin.Requests()[0], Expected("/q?x=1", hostPort));
        EXPECT_EQ(origin.Requests()[1], origin.Requests()[0]) << "SOCKS5, secure " << secure;
        EXPECT_EQ(origin.Requests()[2], origin.Requests()[0]) << "HTTP CONNECT, secure " << secure;
    }
}

TEST_F(HttpsTest, AProxyThatRefusesIsAConnectionErrorWithItsReason) {
    for (const auto kind : {ProxySetting::Socks5, ProxySetting::Http}) {
        TestProxy proxy(kind);
        proxy.SetRefuse(true);
        RequestOptions through;
        through.proxy = proxy.Setting();
        // Each failure sets the stop flag, so it is cleared before every round.
        stop.Clear();
        std::string page;
        EXPECT_FALSE(GetPage(tls.Url("/"), page, through));
        EXPECT_EQ(view.status, kConnectionError);
        const std::string why = fetcher.LastOutcome().Describe();
        EXPECT_NE(why.find("refused the tunnel to 127.0.0.1"), std::string::npos) << why;
        EXPECT_TRUE(tls.Requests().empty());
    }
}

TEST_F(HttpsTest, TheEnvironmentsProxyVariablesAreNeverUsed) {
    TestProxy proxy(ProxySetting::Http);
    const std::string url = "http://127.0.0.1:" + std::to_string(proxy.Setting().port);
    // Every usual spelling of the proxy variables points at a live proxy; both downloads must
    // still go direct, leaving the proxy without tunnels.
    ScopedEnv a("http_proxy", url), b("https_proxy", url), c("HTTP_PROXY", url), d("HTTPS_PROXY", url),
        e("all_proxy", url), f("ALL_PROXY", url);
    server.Route("/", Reply::Ok("direct"));
    tls.Route("/", Reply::Ok("direct"));
    std::string page;
    EXPECT_TRUE(GetPage(server.Url("/"), page));
    EXPECT_TRUE(GetPage(tls.Url("/"), page)) << fetcher.LastOutcome().Describe();
    EXPECT_TRUE(proxy.Tunnels().empty());
}

} // namespace
} // namespace tw::test
