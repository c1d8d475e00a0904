/*
 * Tests JSON path parsing and the reply reader built on it. ParseJsonPath turns text such as
 * a.b[0][] into steps of names, positions and every-element marks, or refuses it with a reason.
 * JsonReply parses a reply once; CountAt, TextAt, TextsAt and RecordsAt then walk a path through
 * it. Each returns what it found together with a problem text that names where the walk stopped.
 * The tests match problems by substring, so only the quoted parts of each reason are fixed.
 */
#include "web/core/JsonReply.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Fails the test on a refused path but returns an empty JsonPath, so the case still runs and every
// failure in a table gets reported.
JsonPath Path(const char* text) {
    std::string problem;
    auto path = ParseJsonPath(text, &problem);
    EXPECT_TRUE(path) << text << ": " << problem;
    return path ? *path : JsonPath{};
}

TEST(JsonPath, ReadsNamesPositionsAndEveryElement) {
    // This path gives five steps in order: the name tasks, index 0, the name result, index 12 and
    // the name se_results_count. Only step 3 is checked for its index value.
    const auto path = ParseJsonPath("tasks[0].result[12].se_results_count");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->steps.size(), 5u);
    EXPECT_EQ(path->steps[0].name, "tasks");
    EXPECT_EQ(path->steps[1].kind, JsonPath::Step::Index);
    EXPECT_EQ(path->steps[3].index, 12u);
    EXPECT_EQ(path->steps[4].name, "se_results_count");
    EXPECT_FALSE(path->HasEach());
    // HasEach is true when any step is [], whether it comes first, in the middle or last.
    for (const char* each : {"[1][]", "r[].k", "suggestions[].value", "[]"})
        EXPECT_TRUE(Path(each).HasEach()) << each;

    // Refused: empty text; a dot with no name on one side; a bracket left open or never opened; a
    // non-digit or negative index; a name straight after a bracket; a dot before a bracket; and a
    // 23-digit index, more than a 64-bit value holds. Each refusal must also say why.
    for (const char* refused :
         {"", ".a", "a.", "a..b", "a[", "a]", "a[x]", "a[-1]", "a[0]b", "a.[0]", "a[99999999999999999999999]"}) {
        std::string problem;
        EXPECT_FALSE(ParseJsonPath(refused, &problem)) << refused;
        EXPECT_FALSE(problem.empty()) << refused;
    }
}

// The count comes back as digit text. It can be read from a JSON number or from a text of digits:
// "007" gives 7, and 2.0 counts as whole, giving 2. The largest 64-bit unsigned value is taken,
// while a 30-digit number is refused. With r[].k only the first element's 3 is read.
TEST(JsonReply, CountsFromNumbersAndDigitTextsAndSaysWhyNot) {
    struct Case {
        const char* reply;
        const char* path;
        const char* count;   // the digits, or
        const char* problem; // a part of the reason
    } cases[] = {
        {R"({"search_information":{"total_results":1340000000}})", "search_information.total_results", "1340000000",
         nullptr},
        {R"({"searchInformation":{"totalResults":"6080000000"}})", "searchInformation.totalResults", "6080000000",
         nullptr},
        {R"({"tasks":[{"result":[{"se_results_count":14920000000}]}]})", "tasks[0].result[0].se_results_count",
         "14920000000", nullptr},
        {R"({ "a" : { "b" : 7 , "c" : 1 } })", "a.b", "7", nullptr},
        {R"({"a":"007"})", "a", "7", nullptr},
        {R"({"a":"0"})", "a", "0", nullptr},
        {R"({"a":2.0})", "a", "2", nullptr},
        {R"({"a":0})", "a", "0", nullptr},
        {R"({"a":18446744073709551615})", "a", "18446744073709551615", nullptr},
        {R"([5,6])", "[1]", "6", nullptr},
        {R"({"r":[{"k":3},{"k":4}]})", "r[].k", "3", nullptr},
        {R"({"search_information":{}})", "search_information.total_results", nullptr,
         "search_information.total_results is missing"},
        {R"({"a":{"b":null}})", "a.b", nullptr, "a.b is null"},
        {R"({"tasks":[]})", "tasks[0].result", nullptr, "tasks[0] is out of range: tasks holds 0 elements"},
        {R"({"tasks":[1]})", "tasks[3]", nullptr, "tasks[3] is out of range: tasks holds 1 element"},
        {R"({"a":123456789012345678901234567890})", "a", nullptr, "a is too large a number"},
        {R"({"a":-5})", "a", nullptr, "a is a negative number: -5"},
        {R"({"a":1.5})", "a", nullptr, "a is not a whole number"},
        {R"({"a":"about 12,300"})", "a", nullptr, "a is the text \"about 12,300\", not a number"},
        {R"({"a":""})", "a", nullptr, "not a number"},
        {R"({"a":{"b":1}})", "a", nullptr, "a is an object, not a number"},
        {R"({"a":[1]})", "a.b", nullptr, "a is an array, not an object"},
        {R"({"a":"x"})", "a[0]", nullptr, "a is a text, not an array"},
        {R"([1])", "a", nullptr, "the reply is an array, not an object"},
        {R"({"r":[]})", "r[].k", nullptr, "r holds no elements"},
        {R"({"a":1)", "a", nullptr, "the reply is not JSON: parse error at line 1"},
        {"<html><title>Before you continue</title></html>", "a", nullptr, "the reply is not JSON"},
        {"", "a", nullptr, "the reply is not JSON"},
        {"{\"a\":\"\xff\"}", "a", nullptr, "the reply is not JSON"},
    };
    for (const Case& c : cases) {
        const JsonReply reply(c.reply);
        const JsonReply::Value count = reply.CountAt(Path(c.path));
        // A found count is checked for its digits; the problem is printed only to explain a
        // failure.
        if (c.count) {
            EXPECT_TRUE(count.Found()) << c.reply << ": " << count.problem;
            EXPECT_EQ(count.text, c.count) << c.reply;
        } else {
            // A count that is not found must leave text empty, so a caller never takes a figure
            // from a refused value.
            EXPECT_FALSE(count.Found()) << c.reply;
            EXPECT_EQ(count.text, "") << c.reply;
            EXPECT_NE(count.problem.find(c.problem), std::string::npos) << c.reply << ": " << count.problem;
        }
    }
}

TEST(JsonReply, TextsOfErrorsAsTheServiceWroteThem) {
    const JsonReply serp(
        R"({"error":"Invalid API key. Your API key should be here: https://serpapi.com/manage-api-key"})");
    EXPECT_EQ(serp.TextAt(Path("error")).text,
              "Invalid API key. Your API key should be here: https://serpapi.com/manage-api-key");
    const JsonReply mojeek(R"({"response":{"status":"ERROR: Daily Limit Reached","code":7,"ok":false}})");
    EXPECT_EQ(mojeek.TextAt(Path("response.status")).text, "ERROR: Daily Limit Reached");
    EXPECT_EQ(mojeek.TextAt(Path("response.code")).text, "7");
    EXPECT_EQ(mojeek.TextAt(Path("response.ok")).text, "false");
    EXPECT_EQ(mojeek.TextAt(Path("response")).problem, "response is an object, not a text");
    EXPECT_EQ(mojeek.TextAt(Path("error")).problem, "error is missing");
    const JsonReply unicode(R"({"e":"cl\u00e9 \"invalide\""})");
    EXPECT_EQ(unicode.TextAt(Path("e")).text, "cl\xc3\xa9 \"invalide\"");
}

// TextsAt keeps only text values and skips numbers, nulls, objects and elements lacking the field
// without any problem. An empty array gives no texts and no problem. [][1][] joins the texts of
// every outer element in order, giving b, c, e.
TEST(JsonReply, ListsEveryTextThePathReaches) {
    struct Case {
        const char* reply;
        const char* path;
        std::vector<std::string> texts;
        const char* problem; // empty when the reply could be read
    } cases[] = {
        {R"(["golf",["golf clubs","golf balls"]])", "[1][]", {"golf clubs", "golf balls"}, ""},
        {R"({"q":"golf","r":[{"k":"golf clubs"},{"k":"golf cart"}]})", "r[].k", {"golf clubs", "golf cart"}, ""},
        {R"({"suggestions":[{"value":"golf clubs"},{"other":1},{"value":7},{"value":"golf bag"}]})",
         "suggestions[].value",
         {"golf clubs", "golf bag"},
         ""},
        {R"([["a",["b","c"]],["d",["e"]]])", "[][1][]", {"b", "c", "e"}, ""},
        {R"(["golf",[]])", "[1][]", {}, ""},
        {R"(["golf",[1,null,{"a":"b"},"x"]])", "[1][]", {"x"}, ""},
        {R"(["golf"])", "[1][]", {}, "[1] is out of range"},
        {R"({"r":"none"})", "r[].k", {}, "r is a text, not an array"},
        {R"({"q":"golf"})", "r[].k", {}, "r is missing"},
        {"not json", "[1][]", {}, "the reply is not JSON"},
    };
    for (const Case& c : cases) {
        const JsonReply::Texts texts = JsonReply(c.reply).TextsAt(Path(c.path));
        EXPECT_EQ(texts.texts, c.texts) << c.reply;
        // An empty expected problem means the reply was read, and then the problem must be empty;
        // any other expected problem only has to appear within the actual one.
        if (*c.problem == '\0')
            EXPECT_EQ(texts.problem, "") << c.reply;
        else
            EXPECT_NE(texts.problem.find(c.problem), std::string::npos) << c.reply << ": " << texts.problem;
    }
}

// Every element is read at every field, so that one element's missing
// figure never shifts the next one's into its place.
TEST(JsonReply, RecordsReadEveryFieldOfEveryElement) {
    // An items path ending in [] gives one row per element. A path without it, like d, gives one
    // row read from that object.
    struct Case {
        const char* reply;
        const char* items;
        // Each element's keyword and count, "-" where the field has none.
        std::vector<std::pair<std::string, std::string>> records;
        const char* problem;
    } cases[] = {
        {R"({"tasks":[{"result":[{"keyword":"a","search_volume":90500},{"keyword":"b","search_volume":null},)"
         R"({"search_volume":12},{"keyword":"c","search_volume":"33100"}]}]})",
         "tasks[0].result[]",
         {{"a", "90500"}, {"b", "-"}, {"-", "12"}, {"c", "33100"}},
         ""},
        {R"({"d":{"keyword":"golf","search_volume":1234}})", "d", {{"golf", "1234"}}, ""},
        {R"({"data":[]})", "data[]", {}, ""},
        {R"({"data":[7,"x",null]})", "data[]", {{"-", "-"}, {"-", "-"}, {"-", "-"}}, ""},
        {R"({"tasks":[{"result":null}]})", "tasks[0].result[]", {}, "is null, not an array"},
        {R"({"credits":3})", "data[]", {}, "data is missing"},
        {"<html>", "data[]", {}, "the reply is not JSON"},
    };
    // Every row is read at both paths, keyword first and search_volume second, so row[0] and
    // row[1] below always line up with these.
    const std::vector<JsonReply::Field> fields{{Path("keyword"), false}, {Path("search_volume"), true}};
    for (const Case& c : cases) {
        const JsonReply::Records records = JsonReply(c.reply).RecordsAt(Path(c.items), fields);
        std::vector<std::pair<std::string, std::string>> got;
        for (const std::vector<JsonReply::Value>& row : records.rows) {
            // Each row holds one value per field even for elements that are not objects: 7, "x"
            // and null each give a row of two values that are not found.
            ASSERT_EQ(row.size(), 2u);
            got.emplace_back(row[0].Found() ? row[0].text : "-", row[1].Found() ? row[1].text : "-");
        }
        EXPECT_EQ(got, c.records) << c.reply;
        if (*c.problem == '\0')
            EXPECT_EQ(records.problem, "") << c.reply;
        else
            EXPECT_NE(records.problem.find(c.problem), std::string::npos) << c.reply << ": " << records.problem;
    }
}

TEST(JsonReply, DeepNestingIsReadWithoutExhaustingTheStack) {
    // 200000 arrays nested one inside the next, with the innermost one empty.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const JsonReply reply(deep);
    // The parse must succeed however deep the nesting goes.
    EXPECT_TRUE(reply.Parsed()) << reply.ParseProblem();
    // [0][0][0] ends at the fourth nested array, which is not a number, so no count is found.
    EXPECT_FALSE(reply.CountAt(Path("[0][0][0]")).Found());
}

} // namespace
} // namespace tw
