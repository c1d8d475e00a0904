/*
 * Tests how replies are read through JSON paths. ReadSuggestionReply takes phrases from a list
 * path, with optional error paths. ReadVolumeReply takes one figure per element found by an items
 * path, reading keyword and searches paths; it also takes error paths, a text that stands in good
 * answers, and optional detail paths. The Path helper parses a path text for each case.
 */
#include "suggest/core/SourceReplies.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Strings = std::vector<std::string>;

// A path that fails to parse fails the test but returns an empty JsonPath, so the case still runs.
JsonPath Path(const char* text) {
    std::string problem;
    auto path = ParseJsonPath(text, &problem);
    EXPECT_TRUE(path) << text << ": " << problem;
    return path ? *path : JsonPath{};
}

// Path syntax as used here: [n] indexes, [] takes each element, and a name reads a field, so
// "r[].k" reads k from every element of r.
TEST(ReadSuggestionReply, ListPathsOverTheShapesServicesAnswerIn) {
    struct Case {
        const char* name;
        const char* path;
        std::string reply;
        Strings phrases;
        std::string problem; // part of the reason when the reply is refused
    };
    // Elements that are not strings or lack the field are skipped silently, while a missing list,
    // a wrong type, an index out of range or a reply that is not JSON refuses the whole reply.
    const Case cases[] = {
        {"array form", "[1][]", R"(["golf",["golf clubs","golf balls"]])", {"golf clubs", "golf balls"}, ""},
        {"array form with extras",
         "[1][]",
         R"(["golf",["golf clubs","golf balls"],["",""],{"google:suggesttype":["QUERY","QUERY"]}])",
         {"golf clubs", "golf balls"},
         ""},
        {"objects",
         "r[].k",
         R"({"q":"golf","r":[{"k":"golf clubs","m":6},{"k":"golf balls"}]})",
         {"golf clubs", "golf balls"},
         ""},
        {"nested objects",
         "suggestions[].value",
         R"({"suggestions":[{"type":"KEYWORD","value":"golf clubs"},{"value":"golf balls","refTag":"x"}]})",
         {"golf clubs", "golf balls"},
         ""},
        {"empty list", "[1][]", R"(["golf",[]])", {}, ""},
        {"elements without the name are left out",
         "r[].k",
         R"({"r":[{"k":"a"},{"x":"b"},{"k":null},{"k":"c"}]})",
         {"a", "c"},
         ""},
        {"numbers and lists among the texts are left out",
         "[1][]",
         R"(["g",["a",7,["b"],{"c":1},"d"]])",
         {"a", "d"},
         ""},
        {"nested arrays", "[1][][0]", R"(["g",[["golf clubs",0],["golf balls",1]]])", {"golf clubs", "golf balls"}, ""},
        {"list missing", "r[].k", R"({"q":"golf"})", {}, "r is missing"},
        {"not a list", "[1][]", R"(["golf","golf clubs"])", {}, "not an array"},
        {"object instead of array", "[1][]", R"({"1":["a"]})", {}, "not an array"},
        {"index out of range", "[1][]", R"(["golf"])", {}, "out of range"},
        {"not JSON", "[1][]", "<html>Sorry</html>", {}, "the reply is not JSON"},
        {"cut short", "[1][]", R"(["golf",["golf cl)", {}, "the reply is not JSON"},
        {"empty reply", "[1][]", "", {}, "the reply is not JSON"},
    };
    for (const Case& c : cases) {
        const SuggestionAnswer a = ReadSuggestionReply(c.reply, {Path(c.path), {}, {}});
        // An empty problem means ok; find("") is 0, so any reason passes when no problem is
        // expected.
        EXPECT_EQ(a.ok, c.problem.empty()) << c.name << ": " << a.reason;
        EXPECT_EQ(a.phrases, c.phrases) << c.name;
        EXPECT_NE(a.reason.find(c.problem), std::string::npos) << c.name << ": " << a.reason;
    }
}

TEST(ReadSuggestionReply, TheSourcesOwnErrorTextIsTheReason) {
    // A list path, then error paths; text found at error.message becomes the whole reason.
    const SuggestionPaths paths{Path("suggestions[].value"), {Path("error.message")}, {}};
    const SuggestionAnswer failed = ReadSuggestionReply(R"({"error":{"message":"Daily limit reached"}})", paths);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.reason, "Daily limit reached");
    // error set to null counts as no error, so the phrases are read.
    const SuggestionAnswer fine = ReadSuggestionReply(R"({"error":null,"suggestions":[{"value":"a"}]})", paths);
    EXPECT_TRUE(fine.ok) << fine.reason;
    EXPECT_EQ(fine.phrases, Strings{"a"});
}

TEST(ReadVolumeReply, EveryElementIsOneKeywordWithItsFigure) {
    // Items, keyword and searches paths, two error paths tried in order, and "Ok.", a text that
    // also stands in good answers.
    const VolumePaths dataForSeo{Path("tasks[0].result[]"),
                                 Path("keyword"),
                                 Path("search_volume"),
                                 {Path("tasks[0].status_message"), Path("status_message")},
                                 "Ok."};
    const VolumeAnswer a = ReadVolumeReply(
        R"({"status_code":20000,"tasks":[{"status_code":20000,"status_message":"Ok.","result":[
            {"keyword":"golf clubs","search_volume":90500,"competition":"HIGH"},
            {"keyword":"golf zzz","search_volume":null},
            {"search_volume":12},
            {"keyword":"golf balls","search_volume":"33100"}]}]})",
        dataForSeo);
    ASSERT_TRUE(a.ok) << a.reason;
    // Four elements give three figures: the one without a keyword is dropped, a null volume keeps
    // its keyword with no figure, and the string "33100" reads like a number.
    ASSERT_EQ(a.figures.size(), 3u);
    EXPECT_EQ(a.figures[0].keyword, "golf clubs");
    EXPECT_EQ(a.figures[0].searches, "90500");
    EXPECT_EQ(a.figures[1].keyword, "golf zzz");
    EXPECT_FALSE(a.figures[1].searches);
    EXPECT_EQ(a.figures[2].keyword, "golf balls");
    EXPECT_EQ(a.figures[2].searches, "33100");

    const VolumeAnswer error = ReadVolumeReply(
        R"({"tasks":[{"status_code":40501,"status_message":"Invalid Field: 'keywords'.","result":null}]})", dataForSeo);
    EXPECT_FALSE(error.ok);
    EXPECT_EQ(error.reason, "Invalid Field: 'keywords'.");
    // "Ok." stands in good answers too: no error, so the path's own problem.
    const VolumeAnswer noResult =
        ReadVolumeReply(R"({"tasks":[{"status_code":20000,"status_message":"Ok.","result":null}]})", dataForSeo);
    EXPECT_FALSE(noResult.ok);
    EXPECT_EQ(noResult.reason.find("Ok."), std::string::npos) << noResult.reason;
    // No task made: the service's words stand at the top.
    const VolumeAnswer refused = ReadVolumeReply(
        R"({"status_code":40100,"status_message":"You are not authorized to access this resource.","tasks":null})",
        dataForSeo);
    // tasks is null, so the second error path, status_message at the top, supplies the reason.
    EXPECT_EQ(refused.reason, "You are not authorized to access this resource.");

    // One object, and a source that does not name the keyword.
    const VolumeAnswer bing =
        ReadVolumeReply(R"({"d":{"Impressions":1234,"Query":"golf"}})", {Path("d"), {}, Path("Impressions"), {}, {}});
    // Items path "d" without [] takes the single object as one element; with no keyword path the
    // keyword is empty.
    ASSERT_TRUE(bing.ok) << bing.reason;
    ASSERT_EQ(bing.figures.size(), 1u);
    EXPECT_EQ(bing.figures[0].keyword, "");
    EXPECT_EQ(bing.figures[0].searches, "1234");

    const VolumeAnswer empty =
        ReadVolumeReply(R"({"data":[]})", {Path("data[]"), Path("keyword"), Path("vol"), {}, {}});
    // An empty list is a good answer with no figures, but a missing items field refuses the reply
    // and names the field.
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.figures.empty());
    const VolumeAnswer missing =
        ReadVolumeReply(R"({"credits":3})", {Path("data[]"), Path("keyword"), Path("vol"), {}, {}});
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.reason.find("data is missing"), std::string::npos) << missing.reason;
}

} // namespace
} // namespace tw

namespace tw {
namespace {

TEST(ReadVolumeReply, CpcCompetitionAndMonthsComeFromTheSameElements) {
    // Detail paths are set as plain texts, apart from the JsonPaths given here.
    VolumePaths paths{Path("tasks[0].result[]"), Path("keyword"), Path("search_volume"), {}, ""};
    paths.details.cpc = "cpc";
    paths.details.competition = "competition_index";
    paths.details.monthly = "monthly_searches[]";
    // DataForSEO's shape, the newest month first; an element without a
    // keyword is left out of both.
    const VolumeAnswer a = ReadVolumeReply(R"({"tasks":[{"result":[
        {"keyword":"golf clubs","search_volume":90500,"cpc":1.234,"competition_index":46,
         "monthly_searches":[{"year":2026,"month":2,"search_volume":2900},{"year":2026,"month":1,"search_volume":1200}]},
        {"search_volume":3},
        {"keyword":"golf zzz","search_volume":null,"cpc":"LOW","competition_index":null,"monthly_searches":null}]}]})",
                                           paths);
    ASSERT_TRUE(a.ok) << a.reason;
    ASSERT_EQ(a.figures.size(), 2u);
    ASSERT_TRUE(a.figures[0].details);
    // cpc 1.234 is kept as text with two decimals.
    EXPECT_EQ(a.figures[0].details->cpc, "1.23");
    EXPECT_EQ(a.figures[0].details->competition.index, 46);
    // The reply lists the newest month first; it lands at index 11 and the month before it at 10.
    EXPECT_EQ(a.figures[0].details->months.figures[11], 2900u);
    EXPECT_EQ(a.figures[0].details->months.figures[10], 1200u);
    // The second figure is "golf zzz": cpc "LOW" is not a number, so cpc stays empty and a note is
    // recorded.
    ASSERT_TRUE(a.figures[1].details);
    EXPECT_EQ(a.figures[1].details->cpc, "");
    EXPECT_FALSE(a.figures[1].details->notes.empty());

    // Without detail paths nothing more is read.
    paths.details = {};
    // With detail paths cleared, the reply's cpc is ignored and the figure has no details.
    const VolumeAnswer plain =
        ReadVolumeReply(R"({"tasks":[{"result":[{"keyword":"a","search_volume":1,"cpc":2}]}]})", paths);
    ASSERT_EQ(plain.figures.size(), 1u);
    EXPECT_FALSE(plain.figures[0].details);
}

} // namespace
} // namespace tw
