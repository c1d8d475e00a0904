/*
 * Tests how BuildSourceRequest fills a request template for a keyword and country, refusing when
 * the body needs a location code the country lacks. It also tests how ServiceErrorIn pulls a
 * service's own error text from a JSON reply through the "|"-separated alternatives in errorPath.
 * errorUnless marks the message that counts as success.
 */
#include "sources/core/SourceRequest.h"

#include "web/core/JsonReply.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// A DataForSEO-style POST whose body needs {location_code}; "Ok." in the error path means no
// error.
SourceRequest DataForSeo(std::string country) {
    SourceRequest request;
    request.address = "https://api.dataforseo.com/v3/serp";
    request.method = "POST";
    request.contentType = "application/json";
    request.body = R"([{"keyword":"{keyword}","location_code":{location_code},"language_code":"{language}"}])";
    request.country = std::move(country);
    request.errorPath = "tasks[0].status_message|status_message";
    request.errorUnless = "Ok.";
    return request;
}

TEST(SourceRequest, APlaceWithoutALocationCodeMakesNoRequest) {
    // "uk" fills location_code 2826 and language "en", and an empty unfilled means the request
    // would be sent.
    const FilledRequest uk = BuildSourceRequest(DataForSeo("uk"), false, "golf");
    EXPECT_EQ(uk.unfilled, "");
    EXPECT_EQ(uk.options.body, R"([{"keyword":"golf","location_code":2826,"language_code":"en"}])");
    const FilledRequest none = BuildSourceRequest(DataForSeo("xx"), false, "golf");
    EXPECT_EQ(none.unfilled, "not sent: the country \"xx\" has no location code");
    SourceRequest plain = DataForSeo("xx");
    plain.body = R"({"q":"{keyword}","gl":"{country}"})";
    // A body using only {country} has no location need, so even "xx" is sent.
    EXPECT_EQ(BuildSourceRequest(plain, false, "golf").unfilled, "") << "a country code alone is no location";
}

TEST(SourceRequest, TheServicesOwnErrorIsReadWhereverItStands) {
    const SourceRequest request = DataForSeo("us");
    const auto said = [&request](const char* reply) { return ServiceErrorIn(request, JsonReply(reply)); };
    // With tasks null, the first alternative finds nothing and the top-level status_message is
    // used.
    EXPECT_EQ(said(R"({"status_code":40100,"status_message":"You are not authorized to access this resource.",)"
                   R"("tasks":null})"),
              "You are not authorized to access this resource.");
    // The first alternative wins when present, although the top-level message is "Ok.".
    EXPECT_EQ(said(R"({"status_message":"Ok.","tasks":[{"status_message":"No Search Results."}]})"),
              "No Search Results.");
    EXPECT_EQ(said(R"({"status_message":"Ok.","tasks":[{"status_message":"Ok."}]})"), "");
    // A reply that is not JSON yields no error text.
    EXPECT_EQ(said("not json"), "");

    SourceRequest set;
    std::string bad = "tasks[0].status_message|[";
    // Every "|"-separated path is validated, and spaces around the bar are accepted.
    EXPECT_NE(SetRequestKey(set, "ErrorPath", bad, {}), std::string()) << "each path is checked";
    std::string good = "tasks[0].status_message | status_message";
    EXPECT_EQ(SetRequestKey(set, "ErrorPath", good, {}), std::string());
}

} // namespace
} // namespace tw
