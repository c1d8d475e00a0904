#include "web/core/Proxy.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(ParseProxy, TakesTheTwoKindsAndRefusesTheRest) {
    struct Case {
        const char* text;
        ProxySetting::Kind kind;
        const char* host;
        int port;
    } cases[] = {
        {"socks5://127.0.0.1:1080", ProxySetting::Socks5, "127.0.0.1", 1080},
        {"SOCKS5://proxy.example:9050/", ProxySetting::Socks5, "proxy.example", 9050},
        {"http://proxy.example:3128", ProxySetting::Http, "proxy.example", 3128},
        {"http://[::1]:8080", ProxySetting::Http, "[::1]", 8080},
        {"http://p:65535", ProxySetting::Http, "p", 65535},
    };
    for (const Case& c : cases) {
        const auto p = ParseProxy(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->kind, c.kind) << c.text;
        EXPECT_EQ(p->host, c.host) << c.text;
        EXPECT_EQ(p->port, c.port) << c.text;
    }
    for (const char* refused :
         {"", "127.0.0.1:1080", "https://p:443", "socks4://p:1080", "socks5://p", "socks5://p:", "socks5://p:0",
          "socks5://p:65536", "socks5://p:123456", "socks5://p:80x", "http://p:80/path", "http://user@p:80",
          "http://:80", "http://[::1]", "http://[zz]:80", "http://p q:80", "http://a:b:80"})
        EXPECT_FALSE(ParseProxy(refused)) << refused;
}

TEST(ProxyTunnel, Socks5AsksTheProxyToResolveTheName) {
    ProxyTunnel tunnel(*ParseProxy("socks5://127.0.0.1:1080"), "www.example.com", 443);
    EXPECT_EQ(tunnel.Start(), Bytes({5, 1, 0}));
    EXPECT_EQ(tunnel.Feed(Bytes({5})), "");
    const std::string connect = tunnel.Feed(Bytes({0}));
    EXPECT_EQ(connect, Bytes({5, 1, 0, 3, 15}) + "www.example.com" + Bytes({1, 187}));
    // The answer split anywhere, with a bound IPv6 address.
    const std::string answer = Bytes({5, 0, 0, 4}) + std::string(16, '\0') + Bytes({0, 80});
    for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
        EXPECT_EQ(tunnel.CurrentState(), ProxyTunnel::State::Waiting);
        tunnel.Feed(answer.substr(i, 1));
    }
    tunnel.Feed(answer.substr(answer.size() - 1) + "X");
    EXPECT_EQ(tunnel.CurrentState(), ProxyTunnel::State::Open);
    EXPECT_EQ(tunnel.Leftover(), "X");

    ProxyTunnel v6(*ParseProxy("socks5://p:1"), "[::1]", 8080);
    v6.Start();
    EXPECT_EQ(v6.Feed(Bytes({5, 0})), Bytes({5, 1, 0, 3, 3}) + "::1" + Bytes({0x1F, 0x90}));
}

TEST(ProxyTunnel, Socks5RefusalsSayWhy) {
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {Bytes({4, 0}), "not a SOCKS5 proxy"},
        {Bytes({5, 2}), "authentication"},
        {Bytes({5, 0, 5, 5, 0, 1, 0, 0, 0, 0, 0, 0}), "connection refused"},
        {Bytes({5, 0, 5, 2, 0, 1}), "not allowed"},
        {Bytes({5, 0, 5, 0, 0, 9, 0}), "address type"},
    };
    for (const Case& c : cases) {
        ProxyTunnel tunnel(*ParseProxy("socks5://proxy:1080"), "origin", 80);
        tunnel.Start();
        tunnel.Feed(c.bytes);
        EXPECT_EQ(tunnel.CurrentState(), ProxyTunnel::State::Failed);
        EXPECT_NE(tunnel.Error().find(c.reason), std::string::npos) << tunnel.Error();
        EXPECT_NE(tunnel.Error().find("proxy:1080"), std::string::npos) << tunnel.Error();
    }
    ProxyTunnel closed(*ParseProxy("socks5://proxy:1080"), "origin", 80);
    closed.Start();
    closed.Feed(Bytes({5}));
    closed.FeedEof();
    EXPECT_EQ(closed.CurrentState(), ProxyTunnel::State::Failed);
}

TEST(ProxyTunnel, HttpConnectOpensOnA2xxAndRefusesOtherwise) {
    ProxyTunnel tunnel(*ParseProxy("http://proxy:3128"), "www.example.com", 443);
    EXPECT_EQ(tunnel.Start(), "CONNECT www.example.com:443 HTTP/1.1\r\nHost: www.example.com:443\r\n\r\n");
    tunnel.Feed("HTTP/1.1 200 Connection established\r\nVia: x\r\n");
    EXPECT_EQ(tunnel.CurrentState(), ProxyTunnel::State::Waiting);
    tunnel.Feed("\r\n");
    EXPECT_EQ(tunnel.CurrentState(), ProxyTunnel::State::Open);
    EXPECT_EQ(tunnel.Leftover(), "");

    for (const char* refusal : {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", "HTTP/1.0 403 Forbidden\r\n\r\n",
                                "SSH-2.0-OpenSSH\r\n\r\n", "HTTP/1.1 2000 odd\r\n\r\n"}) {
        ProxyTunnel t(*ParseProxy("http://proxy:3128"), "origin", 80);
        t.Start();
        t.Feed(refusal);
        EXPECT_EQ(t.CurrentState(), ProxyTunnel::State::Failed) << refusal;
        EXPECT_NE(t.Error().find("refused the tunnel to origin"), std::string::npos) << t.Error();
    }
    ProxyTunnel endless(*ParseProxy("http://proxy:3128"), "origin", 80);
    endless.Start();
    endless.Feed("HTTP/1.1 200 OK\r\n" + std::string(ProxyTunnel::kReplyLimit, 'x'));
    EXPECT_EQ(endless.CurrentState(), ProxyTunnel::State::Failed);
}

} // namespace
} // namespace tw
