// Every preset against a reply in its service's documented shape, served
// over TLS under the service's real host name, which the test SOCKS5 proxy
// takes to 127.0.0.1: no name is ever looked up.
#include "counts/core/CountReading.h"
#include "counts/core/EngineProfiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestProxy.h"
#include "tests/web/FetchFixture.h"
#include "web/core/Secrets.h"

#include <cstdlib>

namespace tw::test {
namespace {

// Contains a slash, so the expected URLs show it percent-encoded as k-123%2Fx.
constexpr const char* kKey = "k-123/x";
// A user:password pair for the login case. Its Base64 goes in the Authorization header.
constexpr const char* kLogin = "me@example.com:s3cr3t";

// One preset's round trip: the key written to engines.ini, the host expected in the Host header
// and the proxy tunnel, the exact request line, the canned reply body, and the count the reader
// must take from it.
struct PresetCase {
    const char* preset;
    const char* key;
    const char* host;
    const char* request; // the request line
    const char* reply;   // the body, in the service's documented shape
    const char* count;
};

// Order matters, because the POST test takes kCases[4] and the table's size must equal the number
// of count presets loaded. The custom search key splits at its colon into key=AIzaKey and
// cx=0123abc. The HTML case has no key.
const PresetCase kCases[] = {
    {"SerpApi Google", kKey, "serpapi.com",
     "GET /search.json?engine=google&q=%22golf+clubs%22&gl=us&hl=en&api_key=k-123%2Fx HTTP/1.1",
     R"({"search_metadata":{"id":"6a1","status":"Success"},"search_parameters":{"engine":"google","q":"\"golf clubs\""},)"
     R"("search_information":{"query_displayed":"\"golf clubs\"","total_results":1340000000,"time_taken_displayed":0.31},)"
     R"("organic_results":[{"position":1,"title":"Golf Clubs"}]})",
     "1340000000"},
    {"serpapi-bing", kKey, "serpapi.com",
     "GET /search.json?engine=bing&q=%22golf+clubs%22&cc=us&api_key=k-123%2Fx HTTP/1.1",
     R"({"search_metadata":{"status":"Success"},"search_information":{"total_results":12300},"organic_results":[]})",
     "12300"},
    {"ValueSERP", kKey, "api.valueserp.com", "GET /search?api_key=k-123%2Fx&q=%22golf+clubs%22&gl=us&hl=en HTTP/1.1",
     R"({"request_info":{"success":true,"credits_used":1},"search_information":{"original_query_yields_zero_results":false,)"
     R"("total_results":2340,"time_taken_displayed":0.4},"organic_results":[]})",
     "2340"},
    {"mojeek", kKey, "www.mojeek.com", "GET /search?api_key=k-123%2Fx&q=%22golf+clubs%22&fmt=json HTTP/1.1",
     R"({"response":{"status":"OK","head":{"query":"\"golf clubs\"","start":1,"return":10,"timer":0.12,)"
     R"("results":112094},"results":[{"url":"https://example.com/","title":"Golf"}]}})",
     "112094"},
    {"DataForSEO", kLogin, "api.dataforseo.com", "POST /v3/serp/google/organic/live/regular HTTP/1.1",
     R"({"version":"0.1.20240801","status_code":20000,"status_message":"Ok.","tasks_count":1,"tasks_error":0,)"
     R"("tasks":[{"id":"07","status_code":20000,"status_message":"Ok.","result":[{"keyword":"\"golf clubs\"",)"
     R"("type":"organic","location_code":2840,"language_code":"en","se_results_count":14920000000,"items_count":0,)"
     R"("items":[]}]}]})",
     "14920000000"},
    {"Google Custom Search", "AIzaKey:0123abc", "www.googleapis.com",
     "GET /customsearch/v1?key=AIzaKey&cx=0123abc&q=%22golf+clubs%22&gl=us&hl=en&num=1 HTTP/1.1",
     R"({"kind":"customsearch#search","searchInformation":{"searchTime":0.31,"formattedSearchTime":"0.31",)"
     R"("totalResults":"6080000000","formattedTotalResults":"6,080,000,000"},"items":[]})",
     "6080000000"},
    {"Bing HTML", "", "www.bing.com", "GET /search?q=%22golf+clubs%22&setlang=en&cc=us HTTP/1.1",
     "<html><head><title>golf clubs - Search</title></head><body><div id=\"b_tween\">"
     "<span class=\"sb_count\">\xe7\xba\xa6 12,300 \xe6\x9d\xa1\xe7\xbb\x93\xe6\x9e\x9c</span></div></body></html>",
     "12300"},
};

class PresetRepliesTest : public FetchTest {
protected:
    // Presets come from the source tree named by TARNWICK_TEST_SOURCE. Each service host on port
    // 443 is mapped through the SOCKS5 proxy to the single local TLS server, and pageProxy is set
    // so that fetches go through that proxy.
    void SetUp() override {
        FetchTest::SetUp();
        const char* source = std::getenv("TARNWICK_TEST_SOURCE");
        ASSERT_NE(source, nullptr);
        settings.presets = LoadPresetFolder(std::string(source) + "/presets");
        for (const char* host : {"serpapi.com", "api.valueserp.com", "www.mojeek.com", "api.dataforseo.com",
                                 "www.googleapis.com", "www.bing.com"})
            proxy.Map(host, 443, services.Port());
        pageProxy = proxy.Setting();
    }

    // The Google column with the preset and key, as a user's file sets it.
    EngineProfile Profile(const PresetCase& c) {
        // Applies the preset to a copy of the loaded settings, so no case sees another case's
        // engine file.
        EngineSettings s = settings;
        ApplyEngineFile(s, "engines.ini", std::string("[Google]\nPreset=") + c.preset + "\nApiKey=" + c.key + "\n");
        // front() is read only in the failure message, and gtest streams that message only when
        // problems is non-empty.
        EXPECT_TRUE(s.problems.empty()) << s.problems.front().what;
        return s.engines[0];
    }

    ScopedEnv trust{"SSL_CERT_FILE", TlsFile("ca.pem")};
    // One server answers for every host. The proxy tunnel reaches it while the request still names
    // the service's own host.
    TestHttpServer services{TlsIdentity{"services"}};
    TestProxy proxy{ProxySetting::Socks5};
    EngineSettings settings;
};

// For each preset, builds a precise request for golf clubs, routes its path to the canned reply,
// fetches it and reads the count. It then checks the raw request line, the Host header, the proxy
// tunnel target, and that no status shown contains any form of the key.
TEST_F(PresetRepliesTest, EveryPresetReadsItsServicesReply) {
    ASSERT_EQ(settings.presets.OfKind(kCountsPresetKind).size(), std::size(kCases));
    for (const PresetCase& c : kCases) {
        SCOPED_TRACE(c.preset);
        const EngineProfile profile = Profile(c);
        // Every keyed preset must carry a price, and the keyless HTML case must not. *c.key is
        // '\0' only for that case.
        EXPECT_EQ(profile.request.pricePerRequest > 0, *c.key != '\0') << "every service of a key is paid";
        const FilledRequest request = BuildSourceRequest(profile.request, true, "golf clubs");
        // The target is the request line's middle field: the text after the first space, cut at
        // the last space below.
        const std::string target = std::string(c.request).substr(std::string(c.request).find(' ') + 1);
        services.Route(target.substr(0, target.rfind(' ')), Reply::Ok(c.reply));
        // Counted before the fetch, so exactly one new request can be asserted.
        const std::size_t before = services.Requests().size();
        stop.Clear();
        std::string page;
        const bool downloaded = GetPage(request.address, page, request.options);
        ASSERT_TRUE(downloaded) << fetcher.LastOutcome().Describe();
        const CountReading reading = ReadEngineReply(profile, downloaded, page, fetcher.LastOutcome());
        EXPECT_EQ(reading.value, c.count) << reading.reason;
        EXPECT_EQ(reading.result, CellResult::Counted);

        ASSERT_EQ(services.Requests().size(), before + 1);
        const std::string& raw = services.Requests().back();
        EXPECT_EQ(raw.substr(0, raw.find("\r\n")), c.request);
        EXPECT_NE(raw.find(std::string("\r\nHost: ") + c.host + "\r\n"), std::string::npos) << raw;
        ASSERT_FALSE(proxy.Tunnels().empty());
        EXPECT_EQ(proxy.Tunnels().back(), std::string(c.host) + ":443");
        for (const std::string& shown : view.statusHistory)
            for (const std::string& secret : SecretForms(c.key, {}))
                EXPECT_EQ(shown.find(secret), std::string::npos) << shown;
    }
}

// The POST case is checked byte for byte: header order, the Basic login built from the login pair,
// and a Content-Length equal to the JSON array body.
TEST_F(PresetRepliesTest, DataForSeoPostsItsJsonBodyWithABasicLogin) {
    const PresetCase& c = kCases[4];
    const EngineProfile profile = Profile(c);
    services.Route("/v3/serp/google/organic/live/regular", Reply::Ok(c.reply));
    const FilledRequest request = BuildSourceRequest(profile.request, true, "golf clubs");
    std::string page;
    ASSERT_TRUE(GetPage(request.address, page, request.options)) << fetcher.LastOutcome().Describe();
    ASSERT_EQ(services.Requests().size(), 1u);
    // true asks for a precise search, so the keyword goes out quoted. It appears as
    // %22golf+clubs%22 in URLs and as \"golf clubs\" in this body.
    const std::string body = R"([{"keyword":"\"golf clubs\"","location_code":2840,"language_code":"en"}])";
    EXPECT_EQ(services.Requests()[0], "POST /v3/serp/google/organic/live/regular HTTP/1.1\r\n"
                                      "Content-Type: application/json\r\n"
                                      "Host: api.dataforseo.com\r\n"
                                      "Accept: text/html, */*\r\n"
                                      "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                      "Authorization: Basic " +
                                          Base64(kLogin) +
                                          "\r\n"
                                          "Content-Length: " +
                                          std::to_string(body.size()) + "\r\n\r\n" + body);
}

// Each reply has no count. The reading must leave the value empty and give a reason that starts
// with the status line and host. It then adds what the service said: its error field, its status
// text, the Retry-After wait, or for HTML the missing markers and the page title.
TEST_F(PresetRepliesTest, ServicesSayWhyThereIsNoCount) {
    struct Case {
        const char* preset;
        int status;
        const char* reason;
        const char* headers;
        const char* body;
        const char* says;
    } cases[] = {
        {"SerpApi Google", 401, "Unauthorized", "Content-Type: application/json\r\n",
         R"({"error":"Invalid API key. Your API key should be here: https://serpapi.com/manage-api-key"})",
         "HTTP/1.1 401 Unauthorized from serpapi.com\nInvalid API key. Your API key should be here: "
         "https://serpapi.com/manage-api-key"},
        {"Mojeek", 200, "OK", "", R"({"response":{"status":"ERROR: Daily Limit Reached"}})",
         "HTTP/1.1 200 OK from www.mojeek.com\nERROR: Daily Limit Reached"},
        {"ValueSERP", 429, "Too Many Requests", "Retry-After: 120\r\n", "",
         "HTTP/1.1 429 Too Many Requests from api.valueserp.com, which asks to wait 120 s"},
        {"Bing HTML", 200, "OK", "",
         "<html><head><title>Verify you are a human</title></head><body>Enable JavaScript</body></html>",
         "HTTP/1.1 200 OK from www.bing.com\nno count between the markers\npage title: Verify you are a human"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        // Profile uses only the preset and key, so the other fields stay empty.
        const EngineProfile profile = Profile({c.preset, kKey, "", "", "", ""});
        const FilledRequest request = BuildSourceRequest(profile.request, false, "golf");
        // These cases have no expected request line, so the route uses the target parsed from the
        // built broad request's address.
        const auto target = ParseHttpAddress(request.address);
        ASSERT_TRUE(target);
        services.Route(target->target, Reply::Status(c.status, c.reason, c.body, c.headers));
        stop.Clear();
        std::string page;
        const bool downloaded = GetPage(request.address, page, request.options);
        const CountReading reading = ReadEngineReply(profile, downloaded, page, fetcher.LastOutcome());
        EXPECT_EQ(reading.value, "");
        EXPECT_EQ(reading.reason, c.says);
    }
}

} // namespace
} // namespace tw::test
