/*
 * Checks ReadResultLinks, which takes result addresses out of a JSON reply along configured paths
 * and turns them into pages. It also checks SetResultLinkKey, which sets those paths from profile
 * keys. Paths fills the three keys through SetResultLinkKey, expecting each to be accepted, and
 * PagesOf reduces a result to its pages. The tests cover two reply shapes, the limit on kept
 * pages, the notes on what was left out, problems for missing lists and bad JSON, and key checks;
 * a last test reads each service's shape through the preset files.
 */
#include "counts/core/ResultLinks.h"

#include "counts/core/EngineProfiles.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tw {
namespace {

// An accepted key gives an empty message; empty type path and value must be accepted too, since
// the defaults pass them.
ResultLinkPaths Paths(const char* links, const char* typePath = "", const char* typeIs = "") {
    ResultLinkPaths p;
    EXPECT_EQ(SetResultLinkKey(p, "ResultLinksPath", links), "");
    EXPECT_EQ(SetResultLinkKey(p, "ResultTypePath", typePath), "");
    EXPECT_EQ(SetResultLinkKey(p, "ResultTypeIs", typeIs), "");
    return p;
}

std::vector<std::string> PagesOf(const ResultLinks& links) {
    std::vector<std::string> pages;
    for (const ResultLink& l : links.links)
        pages.push_back(l.page);
    return pages;
}

TEST(ReadResultLinks, SerpApiAndValueSerpOrganicResults) {
    const char* reply = R"({"search_information":{"total_results":1340},"organic_results":[
        {"position":1,"title":"Golf clubs","link":"https://www.example.com/golf-clubs/"},
        {"position":2,"link":"https://shop.example.org/clubs?utm_source=serp"},
        {"position":3,"title":"no link"},
        {"position":4,"link":"http://example.com/golf-clubs#top"},
        {"position":5,"link":"/local/results"}]})";
    const ResultLinks got = ReadResultLinks(JsonReply(reply), Paths("organic_results[].link"));
    EXPECT_EQ(got.problem, "");
    EXPECT_EQ(PagesOf(got), (std::vector<std::string>{"example.com/golf-clubs", "shop.example.org/clubs"}));
    ASSERT_EQ(got.links.size(), 2u);
    // The address is kept as the reply gave it, beside the page made from it.
    EXPECT_EQ(got.links[0].address, "https://www.example.com/golf-clubs/");
    // Notes run in this order: results without an address, the named relative address, then the
    // count of repeats, though the repeat came earlier in the reply.
    EXPECT_EQ(got.notes, (std::vector<std::string>{"1 result without an address left out",
                                                   "left out \"/local/results\": a relative address",
                                                   "1 page given again left out"}));
}

TEST(ReadResultLinks, DataForSeoItemsOfTheOrganicTypeOnly) {
    const char* reply = R"({"tasks":[{"result":[{"se_results_count":1340,"items":[
        {"type":"paid","url":"https://ads.example.net/"},
        {"type":"organic","rank_group":1,"url":"https://example.com/a"},
        {"type":"people_also_ask","items":[]},
        {"type":"organic","rank_group":2,"url":"https://example.com/b"},
        {"url":"https://example.com/untyped"}]}]}]})";
    // Only items whose "type" is "organic" are read; the paid, nested and untyped items are
    // dropped without a note.
    const ResultLinks got =
        ReadResultLinks(JsonReply(reply), Paths("tasks[0].result[0].items[].url", "type", "organic"));
    EXPECT_EQ(PagesOf(got), (std::vector<std::string>{"example.com/a", "example.com/b"}));
    EXPECT_TRUE(got.notes.empty());
}

TEST(ReadResultLinks, TheFirstTenDistinctPagesAndNoMore) {
    std::string reply = R"({"organic_results":[)";
    for (int i = 0; i < 15; ++i)
        reply += std::string(i ? "," : "") + R"({"link":"https://example.com/)" + std::to_string(i) + "\"}";
    // A repeat among the first ten pushes the tenth page further down.
    reply.insert(reply.find(R"({"link":"https://example.com/3")"), R"({"link":"https://example.com/0/"},)");
    reply += "]}";
    // example.com/0/ becomes example.com/0, a repeat, so the ten kept pages are 0 to 9 and pages
    // 10 to 14 are dropped without a note.
    const ResultLinks got = ReadResultLinks(JsonReply(reply), Paths("organic_results[].link"));
    ASSERT_EQ(got.links.size(), kResultLinksKept);
    EXPECT_EQ(got.links.front().page, "example.com/0");
    EXPECT_EQ(got.links.back().page, "example.com/9");
    EXPECT_EQ(got.notes, std::vector<std::string>{"1 page given again left out"});
}

TEST(ReadResultLinks, ManyAddressesThatAreNoPagesAreCounted) {
    const char* reply = R"({"r":["mailto:a@b.c","/x","y","javascript:0","ftp://h/","https://example.com/"]})";
    // Five of the six addresses are no web page: the first three get a note each, the last two
    // only the count in notes[3].
    const ResultLinks got = ReadResultLinks(JsonReply(reply), Paths("r[]"));
    EXPECT_EQ(PagesOf(got), std::vector<std::string>{"example.com/"});
    ASSERT_EQ(got.notes.size(), 4u);
    EXPECT_EQ(got.notes[0], "left out \"mailto:a@b.c\": not a web address (mailto:)");
    EXPECT_EQ(got.notes[3], "2 more addresses that are no web page left out");
}

TEST(ReadResultLinks, NoListSaysWhyAndNoPathReadsNothing) {
    // The problem names the configured path and the part of it that is missing.
    EXPECT_EQ(ReadResultLinks(JsonReply(R"({"search_information":{}})"), Paths("organic_results[].link")).problem,
              "no result addresses at organic_results[].link: organic_results is missing");
    EXPECT_EQ(ReadResultLinks(JsonReply("<html>"), Paths("organic_results[].link")).problem.find("not JSON") !=
                  std::string::npos,
              true);
    // Default paths, with no ResultLinksPath, read no links and report no problem though the reply
    // holds one.
    const ResultLinks none = ReadResultLinks(JsonReply(R"({"organic_results":[{"link":"https://a.b/"}]})"), {});
    EXPECT_TRUE(none.links.empty());
    EXPECT_EQ(none.problem, "");
}

TEST(SetResultLinkKey, ThePathMustPassThroughTheList) {
    ResultLinkPaths p;
    // A key that is not a result-link key gives no value at all, unlike the empty message of an
    // accepted one.
    EXPECT_FALSE(SetResultLinkKey(p, "CountPath", "x"));
    // A path must pass through a list with "[]"; an index such as [0] is refused.
    EXPECT_NE(SetResultLinkKey(p, "ResultLinksPath", "organic_results[0].link")->find("with \"[]\""),
              std::string::npos);
    // Key names match in any case; a refused path leaves p.links as it was.
    EXPECT_NE(SetResultLinkKey(p, "resultlinkspath", "a[")->find("is not a path"), std::string::npos);
    EXPECT_EQ(p.links, "");
    EXPECT_EQ(SetResultLinkKey(p, "resultlinkspath", "a[].b"), "");
    EXPECT_EQ(p.links, "a[].b");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The counts presets beside the program, as a user's file names them: their
// new keys cause no problem, and their paths read the services' shapes.
TEST(ResultLinkPresets, SerpApiValueSerpAndDataForSeoNameTheirPaths) {
    // The variable must name the source folder; its presets folder is loaded once and copied into
    // each case.
    const char* source = std::getenv("TARNWICK_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    EngineSettings base;
    base.presets = LoadPresetFolder(std::string(source) + "/presets");
    const std::string organic =
        R"({"search_information":{"total_results":2},"organic_results":[)"
        R"({"position":1,"link":"https://www.example.com/a"},{"position":2,"link":"https://b.example/"}]})";
    const std::string items =
        R"({"tasks":[{"result":[{"se_results_count":2,"items":[{"type":"paid","url":"https://ad.example/"},)"
        R"({"type":"organic","url":"https://www.example.com/a"},{"type":"organic","url":"https://b.example/"}]}]}]})";
    const std::pair<const char*, const std::string*> cases[] = {
        {"SerpApi Google", &organic}, {"SerpApi Bing", &organic}, {"ValueSERP", &organic}, {"DataForSEO", &items}};
    for (const auto& [preset, reply] : cases) {
        EngineSettings settings = base;
        ApplyEngineFile(settings, "engines.ini", std::string("[Google]\nPreset=") + preset + "\nApiKey=a:b\n");
        // The streamed text is evaluated only when the expectation fails, so front() is reached
        // only when there are problems.
        EXPECT_TRUE(settings.problems.empty()) << preset << ": " << settings.problems.front().what;
        const ResultLinks got = ReadResultLinks(JsonReply(*reply), settings.engines[0].resultLinks);
        EXPECT_EQ(PagesOf(got), (std::vector<std::string>{"example.com/a", "b.example/"})) << preset;
    }
}

} // namespace
} // namespace tw
