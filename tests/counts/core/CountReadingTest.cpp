// Requests of API profiles and what their replies give a cell: the count
// and the reason a tooltip shows.
#include "counts/core/CountReading.h"
#include "web/core/Secrets.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The mask that replaces a secret in shown text, compared byte for byte.
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// Starts from the first built-in engine and drops its host setting. The key holds & and /, so
// encoding shows wherever the key is filled in. The count and the service's error are read from
// JSON paths.
EngineProfile ApiProfile() {
    EngineProfile p = BuiltInEngines()[0];
    p.request.host.reset();
    p.request.address = "https://serpapi.com/search.json?engine=google&q={quote}{keyword}{quote}&api_key={apikey}"
                        "&gl={country}&hl={language}";
    p.request.apiKey = "k&1/2";
    p.request.country = "de";
    p.request.language = "de";
    p.countPath = "search_information.total_results";
    p.request.errorPath = "error";
    return p;
}

// The reason's host comes from o.host, not from the address. Every reason in these tests therefore
// begins "HTTP/1.1 200 OK from serpapi.com", even for the Bing address.
DownloadOutcome Ok(const std::string& address = "https://serpapi.com/search.json") {
    DownloadOutcome o;
    o.address = o.finalAddress = address;
    o.statusLine = "HTTP/1.1 200 OK";
    o.status = 200;
    o.host = "serpapi.com";
    o.succeeded = true;
    return o;
}

TEST(EngineRequests, PlaceholdersAreEncodedForAddressJsonBodyFormBodyAndHeaders) {
    // Non-ASCII bytes, a quoted part, &, +, and a trailing backslash: each encoding step below
    // must treat every one of them.
    const char* keyword = "caf\xc3\xa9 \"a&b\" c+d \\";
    const FilledRequest get = BuildSourceRequest(ApiProfile().request, true, keyword);
    // In the address, a space becomes +, a quote %22, & %26, + %2B, and a backslash %5C. {quote}
    // puts %22 on both sides, and the key is encoded the same way. A GET leaves method and body
    // empty.
    EXPECT_EQ(get.address, "https://serpapi.com/search.json?engine=google&q=%22caf%C3%A9+%22a%26b%22+c%2Bd+%5C%22"
                           "&api_key=k%261%2F2&gl=de&hl=de");
    EXPECT_EQ(get.options.method, "");
    EXPECT_EQ(get.options.body, "");

    EngineProfile post = ApiProfile();
    post.request.address = "https://api.dataforseo.com/v3/serp/google/organic/live/regular";
    post.request.method = "POST";
    post.request.contentType = "application/json";
    post.request.login = "{apikey}";
    post.request.apiKey = "me@example.com:pa55";
    post.request.country = "us";
    post.request.language = "en";
    post.request.body =
        R"([{"keyword":"{quote}{keyword}{quote}","location_code":{location_code},"language_code":"{language}"}])";
    post.request.headers[0] = "X-Keyword: {keyword}";
    const FilledRequest json = BuildSourceRequest(post.request, true, keyword);
    EXPECT_EQ(json.address, post.request.address);
    EXPECT_EQ(json.options.method, "POST");
    // The JSON body escapes quotes and backslashes but leaves non-ASCII bytes as they are. Country
    // us gives location code 2840.
    EXPECT_EQ(json.options.body, "[{\"keyword\":\"\\\"caf\xc3\xa9 \\\"a&b\\\" c+d \\\\\\\"\",\"location_code\":2840,"
                                 "\"language_code\":\"en\"}]");
    // The login placeholder is filled with the key unencoded, as Basic authentication needs it.
    EXPECT_EQ(json.options.login, "me@example.com:pa55");
    // The keyword in a header is inserted as it stands, with no encoding.
    EXPECT_EQ(json.options.extraHeaders, std::vector<std::string>{std::string("X-Keyword: ") + keyword});
    // The secrets list holds both the password part and the whole key, so each is masked wherever
    // it appears.
    EXPECT_EQ(MaskSecrets("pa55 me@example.com:pa55", json.options.secrets), std::string(kEllipsis) + " " + kEllipsis);

    post.request.contentType = "application/x-www-form-urlencoded";
    post.request.body = "kw={keyword}&country={country}&key={apikey}";
    // The form body is percent-encoded with + for spaces, and @ and : in the key become %40 and
    // %3A. With quoting off, no %22 surrounds the keyword.
    EXPECT_EQ(BuildSourceRequest(post.request, false, keyword).options.body,
              "kw=caf%C3%A9+%22a%26b%22+c%2Bd+%5C&country=us&key=me%40example.com%3Apa55");
}

TEST(CountReading, JsonCountsAndWhyNot) {
    // Each case pairs a reply body with the value, result and reason text expected after the
    // status line.
    struct Case {
        const char* page;
        const char* value;
        CellResult result;
        const char* reason; // after the status line
    } cases[] = {
        {R"({"search_information":{"total_results":1340000000}})", "1340000000", CellResult::Counted, ""},
        {R"({"search_information":{"total_results":"6080000000"}})", "6080000000", CellResult::Counted, ""},
        {R"({"search_information":{}})", "", CellResult::NoCount,
         "\nno count: search_information.total_results is missing"},
        {R"({"error":"Google hasn't returned any results for this query."})", "", CellResult::NoCount,
         "\nGoogle hasn't returned any results for this query."},
        {"<html><title>Before you continue</title></html>", "", CellResult::NoCount,
         "\nno count: the reply is not JSON: parse error at line 1, column 1: syntax error while parsing value - "
         "invalid literal; last read: '<'\npage title: Before you continue"},
    };
    for (const Case& c : cases) {
        const CountReading r = ReadEngineReply(ApiProfile(), true, c.page, Ok());
        EXPECT_EQ(r.value, c.value) << c.page;
        EXPECT_EQ(r.result, c.result) << c.page;
        // Each reason starts with the status line and host, with any explanation on the following
        // lines.
        EXPECT_EQ(r.reason, "HTTP/1.1 200 OK from serpapi.com" + std::string(c.reason)) << c.page;
    }

    // A key part of digits that stands in a count leaves the count whole.
    EngineProfile digitsPassword = ApiProfile();
    digitsPassword.request.apiKey = "me@example.com:340";
    // The password's digits occur inside the count, yet masking applies only to reasons, never to
    // the value.
    EXPECT_EQ(ReadEngineReply(digitsPassword, true, cases[0].page, Ok()).value, "1340000000");
}

TEST(CountReading, AServicesOwnErrorTextUnlessItMeansAllIsWell) {
    EngineProfile mojeek = ApiProfile();
    mojeek.countPath = "response.head.results";
    mojeek.request.errorPath = "response.status";
    // The text at errorPath becomes the reason unless it equals errorUnless, so an "OK" status
    // lets the count be read.
    mojeek.request.errorUnless = "OK";
    const CountReading ok =
        ReadEngineReply(mojeek, true, R"({"response":{"status":"OK","head":{"results":112094}}})", Ok());
    EXPECT_EQ(ok.value, "112094");
    const CountReading spent =
        ReadEngineReply(mojeek, true, R"({"response":{"status":"ERROR: Daily Limit Reached"}})", Ok());
    EXPECT_EQ(spent.result, CellResult::NoCount);
    EXPECT_EQ(spent.reason, "HTTP/1.1 200 OK from serpapi.com\nERROR: Daily Limit Reached");
    const CountReading empty = ReadEngineReply(mojeek, true, R"({"response":{"status":"OK","head":{}}})", Ok());
    // With the status OK but the count path absent, the reason names the missing path.
    EXPECT_EQ(empty.reason, "HTTP/1.1 200 OK from serpapi.com\nno count: response.head.results is missing");

    // A refused reply: its status, the wait asked for, and the service's words.
    DownloadOutcome refused = Ok();
    refused.statusLine = "HTTP/1.1 401 Unauthorized";
    refused.status = 401;
    refused.succeeded = false;
    refused.refusedBody = R"({"error":"Invalid API key. Your key k&1/2 is unknown."})";
    // A refused reply is Failed. Its reason is the status line, the host, then the service's error
    // text with the key masked inside it.
    const CountReading denied = ReadEngineReply(ApiProfile(), false, {}, refused);
    EXPECT_EQ(denied.result, CellResult::Failed);
    EXPECT_EQ(denied.reason, "HTTP/1.1 401 Unauthorized from serpapi.com\nInvalid API key. Your key " +
                                 std::string(kEllipsis) + " is unknown.");
    refused.statusLine = "HTTP/1.1 429 Too Many Requests";
    refused.status = 429;
    // A Retry-After value adds the wait to the first line. An HTML body contributes its page title
    // instead of JSON words.
    refused.retryAfter = "120";
    refused.refusedBody = "<html><head><title>Too many requests</title>";
    EXPECT_EQ(
        ReadEngineReply(ApiProfile(), false, {}, refused).reason,
        "HTTP/1.1 429 Too Many Requests from serpapi.com, which asks to wait 120 s\npage title: Too many requests");
}

TEST(CountReading, ATestOfARefusedRequestShowsTheStatusAndTheServicesWords) {
    EngineProfile dataForSeo = ApiProfile();
    dataForSeo.countPath = "tasks[0].result[0].se_results_count";
    // The alternatives in errorPath are tried in order. With tasks null, the top-level
    // status_message is the one used.
    dataForSeo.request.errorPath = "tasks[0].status_message|status_message";
    dataForSeo.request.errorUnless = "Ok.";
    const char* notAuthorized = R"({"status_code":40100,"status_message":"You are not authorized to access this )"
                                R"(resource.","tasks":null})";
    // Answered with 200 and no task, the top-level words stand for the count.
    const CountReading answered = ReadEngineReply(dataForSeo, true, notAuthorized, Ok());
    EXPECT_EQ(answered.reason, "HTTP/1.1 200 OK from serpapi.com\nYou are not authorized to access this resource.");
    DownloadOutcome refused = Ok();
    refused.statusLine = "HTTP/1.1 401 Unauthorized";
    refused.status = 401;
    refused.succeeded = false;
    refused.refusedBody = notAuthorized;
    const std::string shown = DescribeTest(dataForSeo, true, "golf", ReadEngineReply(dataForSeo, false, {}, refused));
    // DescribeTest's first line is "refused:" followed by the status code and phrase. The full
    // reason follows after it.
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "refused: 401 Unauthorized");
    EXPECT_NE(
        shown.find("\nHTTP/1.1 401 Unauthorized from serpapi.com\nYou are not authorized to access this resource."),
        std::string::npos)
        << shown;
    DownloadOutcome cut = Ok();
    cut.statusLine.clear();
    cut.status = 0;
    cut.succeeded = false;
    cut.error = "Connection refused";
    const std::string none = DescribeTest(dataForSeo, true, "golf", ReadEngineReply(dataForSeo, false, {}, cut));
    // With no status line at all, the first line is "no answer".
    EXPECT_EQ(none.substr(0, none.find('\n')), "no answer");
}

TEST(CountReading, MarkersWithDigitsOnlyAndPagesThatCameInstead) {
    // digitsOnly keeps only the digits found between the markers. The English page, the page in
    // another script, and the one with a dot as separator all give 12300.
    EngineProfile bing = BuiltInEngines()[2];
    bing.request.host.reset();
    bing.request.address = "https://www.bing.com/search?q={keyword}";
    bing.skipFrom = "";
    bing.countFrom = "<span class=\"sb_count\">";
    bing.countTo = "</span>";
    bing.digitsOnly = true;
    bing.request.apiKey = "k&1/2";
    for (const char* page : {"<span class=\"sb_count\">About 12,300 results</span>",
                             "<span class=\"sb_count\">\xe7\xba\xa6 12,300 \xe6\x9d\xa1\xe7\xbb\x93\xe6\x9e\x9c</span>",
                             "<span class=\"sb_count\">12.300 Ergebnisse</span>"})
        EXPECT_EQ(ReadEngineReply(bing, true, page, Ok()).value, "12300") << page;

    DownloadOutcome redirected = Ok("https://www.bing.com/search?q=golf");
    // The redirect ended at an address holding the key in its encoded form. The reason's "ended
    // at" line masks even that form.
    redirected.finalAddress = "https://www.bing.com/challenge?key=k%261%2F2";
    const CountReading check =
        ReadEngineReply(bing, true, "<title>Verify you are human</title><p>Enable JavaScript</p>", redirected);
    EXPECT_EQ(check.result, CellResult::NoCount);
    EXPECT_EQ(check.reason, "HTTP/1.1 200 OK from serpapi.com\nno count between the markers\n"
                            "page title: Verify you are human\nended at https://www.bing.com/challenge?key=" +
                                std::string(kEllipsis));

    // Without the switch the text is stored as cut; the built-in engines
    // keep it so.
    bing.digitsOnly = false;
    EXPECT_EQ(ReadEngineReply(bing, true, "<span class=\"sb_count\">About 12,300 results</span>", Ok()).value,
              "About 12,300 results");
}

} // namespace
} // namespace tw
