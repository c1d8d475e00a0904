// Every source of monthly searches as its preset sets it: the exact request
// bytes for a batch of keywords (the POST bodies above all), and the figures
// read from a reply in the service's documented shape. Served over TLS under
// the service's real host name, which the test SOCKS5 proxy takes to
// 127.0.0.1: no name is ever looked up.
#include "suggest/SourceRuns.h"
#include "suggest/core/SourceProfiles.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProxy.h"
#include "tests/web/FetchFixture.h"
#include "web/core/Secrets.h"

#include <QDate>
#include <cstdlib>
#include <optional>

namespace tw::test {
namespace {

using Strings = std::vector<std::string>;

// Fixture for the volume presets, in which every test reaches a single local TLS server through a
// SOCKS5 proxy. Each test names a preset, checks how many keywords it allows per request, routes
// the preset's address to a canned reply, and then compares the full request and the parsed
// figures.
class VolumePresetsTest : public FetchTest {
protected:
    void SetUp() override {
        FetchTest::SetUp();
        // The presets are read from the source tree named by TARNWICK_TEST_SOURCE; if it is unset,
        // the assertion stops SetUp before anything is loaded.
        const char* source = std::getenv("TARNWICK_TEST_SOURCE");
        ASSERT_NE(source, nullptr);
        presets = LoadPresetFolder(std::string(source) + "/presets");
        // Port 443 of each host the tests address is mapped to the one local server, so each
        // request keeps its real Host header but lands on services.
        for (const char* host : {"api.dataforseo.com", "api.keywordseverywhere.com", "ssl.bing.com"})
            proxy.Map(host, 443, services.Port());
    }

    // Resolves a preset the way a [Volume] section in engines.ini with Preset and ApiKey lines
    // would. The text after << is only evaluated when the expectation fails, that is, when
    // problems is non-empty, so front() always has an element to read.
    VolumeProfile Profile(const std::string& preset, const std::string& key) {
        SourceSettings s;
        ApplySourceFile(s, "engines.ini", "[Volume]\nPreset=" + preset + "\nApiKey=" + key + "\n", presets);
        EXPECT_TRUE(s.problems.empty()) << s.problems.front().what;
        return s.volume;
    }

    // The request bytes sent and the figures read for keywords.
    std::pair<std::string, VolumeAnswer> Ask(const VolumeProfile& profile, const Strings& keywords) {
        // The source gets the fixture's fetcher and proxy setting; an empty Problem() means the
        // profile was accepted as a usable source.
        ProfileVolumeSource source(profile, fetcher, proxy.Setting());
        EXPECT_EQ(source.Problem(), "");
        // Counting requests before and after the ask shows that the whole keyword batch went out
        // as exactly one request.
        const std::size_t before = services.Requests().size();
        std::optional<VolumeAnswer> answer;
        // The callback only stores the answer; EventsUntil keeps running events until it has
        // arrived or the 20000 limit passes.
        source.Ask(keywords, [&answer](VolumeAnswer came) { answer = std::move(came); });
        EXPECT_TRUE(EventsUntil([&answer] { return answer.has_value(); }, 20000));
        EXPECT_EQ(services.Requests().size(), before + 1);
        // With no logged request, or no answer by the limit, this yields an empty string and a
        // default answer, so the comparisons in the test fail instead of reading past the end.
        return {services.Requests().empty() ? std::string() : services.Requests().back(),
                answer.value_or(VolumeAnswer{})};
    }

    // Members are built in declaration order, so SSL_CERT_FILE already names the test CA when the
    // server and proxy are created.
    ScopedEnv trust{"SSL_CERT_FILE", TlsFile("ca.pem")};
    TestHttpServer services{TlsIdentity{"services"}};
    TestProxy proxy{ProxySetting::Socks5};
    PresetLibrary presets;
};

// Every keyword goes into the one "keywords" array of a single task object, followed by fixed
// location and language fields.
TEST_F(VolumePresetsTest, DataForSeoPostsEveryKeywordAsOneJsonListWithABasicLogin) {
    const std::string login = "me@example.com:s3cr3t";
    const VolumeProfile profile = Profile("DataForSEO search volume", login);
    EXPECT_EQ(profile.keywordsPerRequest, 1000u);
    const std::string path = "/v3/keywords_data/google_ads/search_volume/live";
    services.Route(path, Reply::Ok(R"({"status_code":20000,"tasks":[{"status_message":"Ok.","result":[)"
                                   R"({"keyword":"golf clubs","search_volume":90500,"competition":"HIGH"},)"
                                   R"({"keyword":"caf\u00e9 golf","search_volume":null}]}]})",
                                   "Content-Type: application/json\r\n"));
    // The third keyword checks JSON escaping: a quote becomes \" and a backslash becomes \\, while
    // UTF-8 bytes are sent unchanged.
    const auto [request, answer] = Ask(profile, {"golf clubs", "caf\xC3\xA9 golf", "a \"b\" \\ c"});
    const std::string body = "[{\"keywords\":[\"golf clubs\",\"caf\xC3\xA9 golf\",\"a \\\"b\\\" \\\\ c\"],"
                             "\"location_code\":2840,\"language_code\":\"en\"}]";
    // The Basic credentials are the base64 of the whole ApiKey value, user:password as given.
    // Content-Length counts bytes, so the two-byte é makes it one larger than the character count.
    EXPECT_EQ(request, "POST " + path +
                           " HTTP/1.1\r\n"
                           "Content-Type: application/json\r\n"
                           "Host: api.dataforseo.com\r\n"
                           "Accept: text/html, */*\r\n"
                           "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                           "Authorization: Basic " +
                           Base64(login) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(answer.ok) << answer.reason;
    ASSERT_EQ(answer.figures.size(), 2u);
    EXPECT_EQ(answer.figures[0].keyword, "golf clubs");
    // The figure is kept as the text of the number, so 90500 is compared as "90500".
    EXPECT_EQ(answer.figures[0].searches, "90500");
    EXPECT_EQ(answer.figures[1].keyword, "caf\xC3\xA9 golf");
    EXPECT_FALSE(answer.figures[1].searches);
}

// One kw[] form field is sent per keyword, followed by fixed country, currency and data source
// fields; the key goes in a Bearer header.
TEST_F(VolumePresetsTest, KeywordsEverywherePostsAFormFieldPerKeywordWithItsBearerKey) {
    const VolumeProfile profile = Profile("Keywords Everywhere", "kw-key-1");
    EXPECT_EQ(profile.keywordsPerRequest, 99u);
    services.Route("/v1/get_keyword_data", Reply::Ok(R"({"data":[{"keyword":"golf clubs","vol":90500,"cpc":{}},)"
                                                     R"({"keyword":"golf & tees","vol":0}],"credits":98})"));
    const auto [request, answer] = Ask(profile, {"golf clubs", "golf & tees"});
    // Form encoding turns each space into + and & into %26, so a keyword holding & cannot split
    // into two fields.
    const std::string body = "kw[]=golf+clubs&kw[]=golf+%26+tees&country=us&currency=usd&dataSource=gkp";
    // Two Accept headers are expected: the general one in its usual place, and the preset's own
    // JSON one after Authorization.
    EXPECT_EQ(request, "POST /v1/get_keyword_data HTTP/1.1\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\n"
                       "Host: api.keywordseverywhere.com\r\n"
                       "Accept: text/html, */*\r\n"
                       "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                       "Authorization: Bearer kw-key-1\r\n"
                       "Accept: application/json\r\n"
                       "Content-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(answer.ok) << answer.reason;
    ASSERT_EQ(answer.figures.size(), 2u);
    EXPECT_EQ(answer.figures[1].keyword, "golf & tees");
    // A volume of 0 is read as the figure "0", not as a missing one, which sets it apart from the
    // null case in the previous test.
    EXPECT_EQ(answer.figures[1].searches, "0");
}

// Only one keyword is allowed per request; it is sent as a GET with the key in the query string
// and a date range from 30 days before today up to today, in ISO form.
TEST_F(VolumePresetsTest, BingWebmasterAsksOneKeywordOverTheLastThirtyDays) {
    const VolumeProfile profile = Profile("Bing Webmaster keyword impressions", "bing-key");
    EXPECT_EQ(profile.keywordsPerRequest, 1u);
    const QDate today = QDate::currentDate();
    const std::string target = "/webmaster/api.svc/json/GetKeyword?q=golf+clubs&country=us&language=en&startDate=" +
                               today.addDays(-30).toString(Qt::ISODate).toStdString() +
                               "&endDate=" + today.toString(Qt::ISODate).toStdString() + "&apikey=bing-key";
    // Only the exact target with today's dates is routed, and it answers with an error status and
    // a JSON error body.
    services.Route(target, Reply::Status(400, "Bad Request", R"({"ErrorCode":3,"Message":"InvalidApiKey"})",
                                         "Content-Type: application/json; charset=utf-8\r\n"));
    const auto [request, answer] = Ask(profile, {"golf clubs"});
    // The whole request is compared with the fixture's expected bytes for this target and host.
    EXPECT_EQ(request, Expected(target, "ssl.bing.com"));
    EXPECT_FALSE(answer.ok);
    // The service's own words, and never the key the address holds.
    EXPECT_NE(answer.reason.find("400 Bad Request"), std::string::npos) << answer.reason;
    EXPECT_NE(answer.reason.find("InvalidApiKey"), std::string::npos) << answer.reason;
    // The key sits in the request address, so this check proves the reason does not repeat that
    // address.
    EXPECT_EQ(answer.reason.find("bing-key"), std::string::npos) << answer.reason;
}

} // namespace
} // namespace tw::test
