/*
 * Tests the ImageView widget that loads a picture by address: the addresses it refuses before any
 * request, the State and text it shows for each failure, its byte limit, its redirects, and its
 * use of the proxy and the TLS trust. Load navigates and waits for exactly one loadFinished, then
 * returns the state. Most tests pair a fresh view with either a one-reply ImageServer or a routed
 * TestHttpServer.
 */
#include "suggest/ImageView.h"
#include "tests/suggest/ImageServer.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestProxy.h"
#include "web/NetworkRules.h"
#include "web/TlsTrust.h"

#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>

namespace tw {

// Lets gtest print a State in failures as its text followed by its number.
void PrintTo(ImageView::State state, std::ostream* out) {
    *out << ImageView::TextOf(state).toStdString() << " (" << static_cast<int>(state) << ")";
}

namespace {

using State = ImageView::State;
using test::ImageServer;

// Navigates and waits (bounded) for the view to settle.
State Load(ImageView& view, const std::string& address) {
    // The spy is created before Navigate because a refused address may finish inside Navigate
    // itself; the isEmpty check then skips the wait.
    QSignalSpy settled(&view, &ImageView::loadFinished);
    view.Navigate(address);
    if (settled.isEmpty()) {
        EXPECT_TRUE(settled.wait(20000)) << address;
    }
    // Exactly one signal per navigation, so a load that reports twice fails here.
    EXPECT_EQ(settled.size(), 1) << address;
    return view.CurrentState();
}

TEST(ImageView, ShowsThePictureAnHttpAddressReturns) {
    ImageServer server;
    const QByteArray png = ImageServer::Png(120, 40);
    server.ReplyWith(ImageServer::Ok("image/png", png.size()), png);
    ImageView view;
    // The view size differs from the picture's; the pixmap must keep the picture's own 120 by 40.
    view.resize(345, 137);
    EXPECT_EQ(Load(view, server.Url("/captcha.php?a=1&b=2").toStdString()), State::Shown);
    EXPECT_EQ(view.pixmap().size(), QSize(120, 40));
    EXPECT_TRUE(view.text().isEmpty());
}

// Behind a proxy the picture comes through it, as the pages do; a proxy
// that refuses leaves the picture unloaded rather than going around it.
TEST(ImageView, LoadsThroughTheProxyThePagesUse) {
    ImageServer server;
    const QByteArray png = ImageServer::Png(120, 40);
    server.ReplyWith(ImageServer::Ok("image/png", png.size()), png);
    // By name, which the proxy resolves.
    QUrl url(server.Url("/captcha.png"));
    // A host name rather than an address, so the proxy does the resolving; the tunnel it records
    // is then "localhost:port", the authority checked below.
    url.setHost(QStringLiteral("localhost"));
    const QString address = url.toString();
    const std::string authority = url.authority().toStdString();
    // Both cases make one tunnel. When the proxy refuses, the result is Unreachable, with no
    // direct connection as a way around the proxy.
    for (const bool refuse : {false, true}) {
        test::TestProxy proxy(ProxySetting::Socks5);
        proxy.SetRefuse(refuse);
        ImageView view;
        view.SetProxy(proxy.Setting());
        EXPECT_EQ(Load(view, address.toStdString()), refuse ? State::Unreachable : State::Shown) << refuse;
        ASSERT_EQ(proxy.Tunnels().size(), 1u) << refuse;
        EXPECT_EQ(proxy.Tunnels()[0], authority) << refuse;
    }
}

TEST(ImageView, RefusesEveryAddressButHttpAndHttpsWithoutLoading) {
    const char* addresses[] = {
        "file:///dev/zero",  "FILE:///etc/passwd", "qrc:/banner.gif", "data:image/png;base64,AAAA",
        "ftp://127.0.0.1/x", "/captcha.php",       "http://",         "javascript:1"};
    for (const char* address : addresses) {
        ImageView view;
        EXPECT_EQ(Load(view, address), State::NotHttp) << address;
        EXPECT_EQ(view.text(), ImageView::TextOf(State::NotHttp)) << address;
        EXPECT_TRUE(view.pixmap().isNull()) << address;
    }
    ImageView view;
    // An empty address is its own state, still with a non-empty text shown.
    EXPECT_EQ(Load(view, ""), State::Empty);
    EXPECT_FALSE(view.text().isEmpty());
}

TEST(ImageView, SaysWhatWentWrong) {
    struct Case {
        const char* name;
        QByteArray head, body;
        State expected;
    };
    const QByteArray html = "<html>Not here</html>";
    const Case cases[] = {
        {"not a picture", ImageServer::Ok("text/html", html.size()), html, State::NotPicture},
        {"404", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", {}, State::Unreachable},
        {"announced beyond the limit", ImageServer::Ok("image/png", 1000LL * 1000 * 1000), "x", State::TooLarge},
        {"redirect to a file",
         "HTTP/1.1 302 Found\r\nLocation: file:///dev/zero\r\nContent-Length: 0\r\n\r\n",
         {},
         State::NotHttp},
        {"redirect to javascript",
         "HTTP/1.1 302 Found\r\nLocation: javascript:alert(1)\r\nContent-Length: 0\r\n\r\n",
         {},
         State::NotHttp},
        {"redirect without a target", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", {}, State::Unreachable},
    };
    for (const auto& c : cases) {
        ImageServer server;
        server.ReplyWith(c.head, c.body);
        ImageView view;
        EXPECT_EQ(Load(view, server.Url("/i").toStdString()), c.expected) << c.name;
        EXPECT_EQ(view.text(), ImageView::TextOf(c.expected)) << c.name;
    }
}

TEST(ImageView, UnreachableAddress) {
    quint16 port;
    {
        QTcpServer closed;
        // Port 0 picks a free port; the listener closes at the end of the block, so connecting to
        // that port is refused.
        closed.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        port = closed.serverPort();
    }
    ImageView view;
    EXPECT_EQ(Load(view, "http://127.0.0.1:" + std::to_string(port) + "/x.png"), State::Unreachable);
}

TEST(ImageView, ReplyThatNeverEndsIsCutAtTheLimit) {
    ImageServer server;
    server.ReplyEndlessly();
    ImageView view;
    EXPECT_EQ(Load(view, server.Url("/endless").toStdString()), State::TooLarge);
    // The transfer stopped near the limit instead of running on.
    EXPECT_LT(server.BytesSent(), 64LL * 1024 * 1024);
    EXPECT_GT(server.BytesSent(), ImageView::kMaxBytes / 2);
}

TEST(ImageView, RedirectOnHttpIsFollowed) {
    ImageServer target;
    const QByteArray png = ImageServer::Png(8, 8);
    target.ReplyWith(ImageServer::Ok("image/png", png.size()), png);
    ImageServer first;
    first.ReplyWith("HTTP/1.1 302 Found\r\nLocation: " + target.Url("/real.png").toUtf8() +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                    {});
    ImageView view;
    EXPECT_EQ(Load(view, first.Url("/moved").toStdString()), State::Shown);
    // The redirect target is asked for exactly once.
    EXPECT_EQ(target.Requests(), 1);
}

// The rule of the page downloads: a picture 14 redirects away is shown, one
// 15 away is not asked for; each hop is asked for once.
TEST(ImageView, FollowsAsManyRedirectsAsThePageDownloads) {
    const QByteArray png = ImageServer::Png(8, 8);
    // Covers below, at and one past kMaxRedirects. One past is reported as Unreachable, and its
    // final hop is never requested, as the expected targets stop at min(redirects, kMaxRedirects).
    for (const int redirects : {2, kMaxRedirects, kMaxRedirects + 1}) {
        test::TestHttpServer server;
        for (int i = 0; i < redirects; ++i)
            server.Route("/r" + std::to_string(i), test::Reply::Redirect("/r" + std::to_string(i + 1)));
        server.Route("/r" + std::to_string(redirects),
                     test::Reply::Ok(png.toStdString(), "Content-Type: image/png\r\n"));
        ImageView view;
        EXPECT_EQ(Load(view, server.Url("/r0")), redirects <= kMaxRedirects ? State::Shown : State::Unreachable)
            << redirects;
        std::vector<std::string> asked;
        for (int i = 0; i <= std::min(redirects, kMaxRedirects); ++i)
            asked.push_back("/r" + std::to_string(i));
        EXPECT_EQ(server.Targets(), asked) << redirects;
    }
}

// Over TLS the picture comes with the trust of the page downloads: the test
// authority only through SSL_CERT_FILE, and redirects from http to https.
TEST(ImageView, LoadsHttpsPicturesItCanTrust) {
    // The test authority is trusted only through this variable, restored when the test ends.
    test::ScopedEnv trust("SSL_CERT_FILE", test::TlsFile("ca.pem"));
    const QByteArray png = ImageServer::Png(16, 8);
    const test::Reply picture = test::Reply::Ok(png.toStdString(), "Content-Type: image/png\r\n");
    test::TestHttpServer tls{test::TlsIdentity{"localhost"}};
    tls.SetFallback(picture);
    // A view that was given no trust asks nothing over TLS.
    ImageView untrusting;
    EXPECT_EQ(Load(untrusting, tls.Url("/captcha.png")), State::Unreachable);
    // Without SetTrust the view never connects, so the server counts zero connections.
    EXPECT_EQ(tls.ConnectionCount(), 0);

    TlsTrust pages;
    ImageView view;
    view.SetTrust(pages);
    EXPECT_EQ(Load(view, tls.Url("/captcha.png")), State::Shown);
    EXPECT_EQ(view.pixmap().size(), QSize(16, 8));

    test::TestHttpServer plain;
    plain.Route("/moved", test::Reply::Redirect(tls.Url("/real.png")));
    // An http page that redirects to https is followed under the same trust.
    EXPECT_EQ(Load(view, plain.Url("/moved")), State::Shown);

    // Through an HTTP proxy, by CONNECT, still checked end to end.
    test::TestProxy proxy(ProxySetting::Http);
    ImageView proxied;
    proxied.SetProxy(proxy.Setting());
    proxied.SetTrust(pages);
    EXPECT_EQ(Load(proxied, tls.Url("/captcha.png")), State::Shown);
    ASSERT_EQ(proxy.Tunnels().size(), 1u);
    // The CONNECT tunnel names the TLS server's own authority, so the certificate is checked
    // against that host through the proxy.
    EXPECT_EQ(proxy.Tunnels()[0], QUrl(QString::fromStdString(tls.Url("/"))).authority().toStdString());

    for (const char* identity : {"expired", "other-host", "untrusted"}) {
        test::TestHttpServer bad{test::TlsIdentity{identity}};
        bad.SetFallback(picture);
        EXPECT_EQ(Load(view, bad.Url("/captcha.png")), State::Unreachable) << identity;
        // For each bad certificate the load fails, and the server records no bytes received: no
        // request was sent.
        EXPECT_EQ(bad.BytesReceived(), "") << identity;
    }
}

TEST(ImageView, NewAddressDropsTheLoadUnderWay) {
    ImageServer endless;
    endless.ReplyEndlessly();
    ImageView view;
    view.Navigate(endless.Url("/endless").toStdString());
    // Navigate returns at once while the endless reply is still loading; the next Navigate must
    // replace it, and Load's spy sees only the one signal for the new address.
    EXPECT_EQ(view.CurrentState(), State::Loading);
    EXPECT_EQ(Load(view, "file:///dev/zero"), State::NotHttp);
}

} // namespace
} // namespace tw
