#include "web/core/Request.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

constexpr const char* kPlainHead = "Content-Type: text/html\r\nHost: ";

TEST(HttpAddress, SchemesPortsAndHostHeader) {
    struct Case {
        const char* address;
        bool secure;
        int port;
        const char* hostHeader;
        const char* target;
    } cases[] = {
        {"http://example.com/a?b", false, 80, "example.com", "/a?b"},
        {"example.com", false, 80, "example.com", "/"},
        {"https://example.com", true, 443, "example.com", "/"},
        {"HTTPS://example.com:443/x", true, 443, "example.com", "/x"},
        {"https://example.com:80/x", true, 80, "example.com:80", "/x"},
        {"http://example.com:443/x", false, 443, "example.com:443", "/x"},
        {"https://[::1]:8443/?q", true, 8443, "[::1]:8443", "/?q"},
    };
    for (const Case& c : cases) {
        const auto t = ParseHttpAddress(c.address);
        ASSERT_TRUE(t) << c.address;
        EXPECT_EQ(t->secure, c.secure) << c.address;
        EXPECT_EQ(t->port, c.port) << c.address;
        EXPECT_EQ(t->HostHeader(), c.hostHeader) << c.address;
        EXPECT_EQ(t->target, c.target) << c.address;
        EXPECT_EQ(ParseHttpAddress(t->Address())->Address(), t->Address()) << c.address;
    }
    for (const char* refused : {"ftp://example.com/", "httpss://example.com/", "https://", "https://host:0/"})
        EXPECT_FALSE(ParseHttpAddress(refused)) << refused;
}

TEST(HttpAddress, RedirectsKeepOrChangeTheScheme) {
    const auto secure = ParseHttpAddress("https://a.example:8443/dir/page?x");
    ASSERT_TRUE(secure);
    struct Case {
        const char* location;
        const char* address;
    } cases[] = {
        {"/other", "https://a.example:8443/other"},         {"next", "https://a.example:8443/dir/next"},
        {"//b.example/p", "https://b.example/p"},           {"http://b.example/p", "http://b.example/p"},
        {"HTTPS://b.example:443/p", "https://b.example/p"},
    };
    for (const Case& c : cases) {
        const auto t = ResolveLocation(*secure, c.location);
        ASSERT_TRUE(t) << c.location;
        EXPECT_EQ(t->Address(), c.address) << c.location;
    }
    const auto plain = ParseHttpAddress("http://a.example/");
    ASSERT_TRUE(plain);
    const auto up = ResolveLocation(*plain, "https://a.example:9443/s");
    ASSERT_TRUE(up);
    EXPECT_TRUE(up->secure);
    EXPECT_EQ(up->HostHeader(), "a.example:9443");
    EXPECT_FALSE(ResolveLocation(*plain, "ftp://a.example/"));
}

TEST(ExtraHeader, AcceptsPlainLinesAndSaysWhyNot) {
    for (const char* ok : {"X-Api-Key: abc123", "Accept-Language: de", "X-Empty:", "Cookie: a=b", "X:\tv\xc3\xa9"})
        EXPECT_EQ(CheckExtraHeader(ok), "") << ok;
    struct Case {
        const char* line;
        const char* reason;
    } cases[] = {
        {"NoColon", "colon"},
        {": value", "empty name"},
        {"Bad Name: v", "character"},
        {"X-A: one\r\nX-B: two", "line break"},
        {"X-A: one\ntwo", "line break"},
        {"X-A: nul\x01", "control"},
        {"host: evil", "Host"},
        {"Content-Length: 5", "Content-Length"},
        {"TRANSFER-ENCODING: chunked", "Transfer-Encoding"},
        {"Connection: keep-alive", "Connection"},
        {"accept-encoding: gzip", "Accept-Encoding"},
    };
    for (const Case& c : cases) {
        const std::string reason = CheckExtraHeader(c.line);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.line << " gave: " << reason;
    }
}

TEST(BuildRequest, DefaultOptionsGiveTheProgramsOwnBytes) {
    const auto t = ParseHttpAddress("http://example.com:8080/s?q=a");
    ASSERT_TRUE(t);
    const std::string expected = std::string("GET /s?q=a HTTP/1.1\r\n") + kPlainHead +
                                 "example.com:8080\r\nAccept: text/html, */*\r\n"
                                 "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\nCookie: c=1\r\n\r\n";
    EXPECT_EQ(BuildRequest(*t, "c=1"), expected);
    EXPECT_EQ(BuildRequest(*t, "c=1", RequestOptions{}), expected);
    // Over TLS the bytes are the same; only the default port differs.
    const auto s = ParseHttpAddress("https://example.com:8080/s?q=a");
    ASSERT_TRUE(s);
    EXPECT_EQ(BuildRequest(*s, "c=1"), expected);
}

TEST(BuildRequest, OptionsGoBetweenUserAgentAndCookieAndUnsafeOnesStayOut) {
    const auto t = ParseHttpAddress("https://api.example/v1");
    ASSERT_TRUE(t);
    RequestOptions options;
    options.userAgent = "Tester/2.0";
    options.extraHeaders = {"X-Key: k1", "Host: evil.example", "X-Bad: a\r\nX-Injected: 1", "Accept-Language: en"};
    EXPECT_EQ(BuildRequest(*t, "s=2", options), std::string("GET /v1 HTTP/1.1\r\n") + kPlainHead +
                                                    "api.example\r\nAccept: text/html, */*\r\n"
                                                    "User-Agent: Tester/2.0\r\nX-Key: k1\r\nAccept-Language: en\r\n"
                                                    "Cookie: s=2\r\n\r\n");
    options.userAgent = "Split\r\nX-Injected: 1";
    options.extraHeaders.clear();
    EXPECT_NE(BuildRequest(*t, {}, options).find("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n"),
              std::string::npos);
}

TEST(BuildRequest, APostWithAJsonBodyAndABasicLogin) {
    const auto t = ParseHttpAddress("https://api.dataforseo.com/v3/serp/google/organic/live/regular");
    ASSERT_TRUE(t);
    RequestOptions options;
    options.method = "POST";
    options.contentType = "application/json";
    options.login = "me@example.com:pa55";
    options.body = R"([{"keyword":"golf clubs","location_code":2840,"language_code":"en"}])";
    options.extraHeaders = {"Accept-Language: en"};
    EXPECT_EQ(BuildRequest(*t, "c=1", options),
              "POST /v3/serp/google/organic/live/regular HTTP/1.1\r\n"
              "Content-Type: application/json\r\n"
              "Host: api.dataforseo.com\r\n"
              "Accept: text/html, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
              "Authorization: Basic bWVAZXhhbXBsZS5jb206cGE1NQ==\r\n"
              "Accept-Language: en\r\n"
              "Cookie: c=1\r\n"
              "Content-Length: 68\r\n"
              "\r\n"
              R"([{"keyword":"golf clubs","location_code":2840,"language_code":"en"}])");

    // A form body, and a POST without one, still say how long they are; a
    // content type that could split the request gives way to the default.
    options = {};
    options.method = "POST";
    options.contentType = "application/x-www-form-urlencoded\r\nX-Injected: 1";
    const std::string empty = BuildRequest(*t, {}, options);
    EXPECT_EQ(empty.substr(0, empty.find("\r\nHost")),
              "POST /v3/serp/google/organic/live/regular HTTP/1.1\r\nContent-Type: text/html");
    EXPECT_EQ(empty.substr(empty.size() - 21), "Content-Length: 0\r\n\r\n");
    // Any other method is a GET, without a body.
    options.method = "DELETE";
    options.body = "x";
    const std::string get = BuildRequest(*t, {}, options);
    EXPECT_EQ(get.rfind("GET ", 0), 0u);
    EXPECT_EQ(get.find("Content-Length"), std::string::npos);
    EXPECT_EQ(get.substr(get.size() - 4), "\r\n\r\n");
}

} // namespace
} // namespace tw
