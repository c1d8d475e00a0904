/*
 * Tests for ResultCounts' free functions: the built-in engines' order and columns, building
 * request addresses for precise and plain searches, host overrides read from environment
 * variables, filling address templates in one pass, turning spaces into plus signs, and cutting a
 * count out of a result page between each engine's markers. The tests need no table or run, only
 * profiles, strings and the process environment.
 */
#include "counts/core/ResultCounts.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tw {
namespace {

// Built once and handed out by reference through the three accessors below.
const EngineProfileSet kEngines = BuiltInEngines();
const EngineProfile& Google() {
    return kEngines[0];
}
const EngineProfile& Yahoo() {
    return kEngines[1];
}
const EngineProfile& Msn() {
    return kEngines[2];
}

TEST(ResultCountsTest, EnginesComeInTheirOrderWithTheirColumns) {
    EXPECT_EQ(Google().name, "Google");
    EXPECT_EQ(Yahoo().name, "Yahoo");
    EXPECT_EQ(Msn().name, "Msn");
    EXPECT_EQ(Google().column, 3);
    EXPECT_EQ(Yahoo().column, 4);
    EXPECT_EQ(Msn().column, 5);
}

// A precise search wraps the keyword in %22, and a plain one sends it unquoted. Each engine keeps
// its own path and query letter.
TEST(ResultCountsTest, AddressesForGolfClubs) {
    struct Case {
        const EngineProfile* engine;
        Service service;
        bool precise;
        std::string tail;
    };
    const Case cases[] = {
        {&Google(), Service::Google, true, "/search?q=%22golf+clubs%22"},
        {&Google(), Service::Google, false, "/search?q=golf+clubs"},
        {&Yahoo(), Service::Yahoo, true, "/search?p=%22golf+clubs%22"},
        {&Yahoo(), Service::Yahoo, false, "/search?p=golf+clubs"},
        {&Msn(), Service::Msn, true, "/results.aspx?q=%22golf+clubs%22"},
        {&Msn(), Service::Msn, false, "/results.aspx?q=golf+clubs"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestAddress(c.engine->request, c.precise, "golf clubs"), "http://" + HostOf(c.service) + c.tail)
            << c.tail;
}

// Sets (or, with an empty value, removes) an environment variable.
void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
    // On Windows, setting a variable to an empty value removes it, so both branches leave an empty
    // value unset.
    _putenv_s(name, value.c_str());
#else
    if (value.empty())
        ::unsetenv(name);
    else
        ::setenv(name, value.c_str(), 1);
#endif
}

// The Google host variable is saved and restored around the test. If it was unset, restore is
// empty, and that removes the variable again.
TEST(ResultCountsTest, BuiltInAddressesAreTodaysOnTheDefaultHostsAndFollowTheHostVariables) {
    const char* variable = HostVariableOf(Service::Google);
    const char* saved = std::getenv(variable);
    const std::string restore = saved ? saved : "";
    SetVariable(variable, "");
    EXPECT_EQ(RequestAddress(BuiltInEngines()[0].request, true, "golf clubs"),
              "http://www.google.com/search?q=%22golf+clubs%22");
    EXPECT_EQ(RequestAddress(BuiltInEngines()[1].request, false, "golf clubs"),
              "http://search.yahoo.com/search?p=golf+clubs");
    EXPECT_EQ(RequestAddress(BuiltInEngines()[2].request, true, "golf"),
              "http://search.msn.com/results.aspx?q=%22golf%22");
    // A host from the variable replaces the default, port included, for the addresses built after
    // it.
    SetVariable(variable, "127.0.0.1:8080");
    EXPECT_EQ(RequestAddress(BuiltInEngines()[0].request, false, "a b"), "http://127.0.0.1:8080/search?q=a+b");
    SetVariable(variable, restore);
}

// {quote} and {keyword} are replaced wherever they appear in the template, and text taken from the
// keyword is never scanned again for placeholders.
TEST(ResultCountsTest, AddressTemplateIsFilledInOnePass) {
    EngineProfile api;
    api.request.address = "https://api.example/v1?q={quote}{keyword}{quote}&raw={keyword}";
    EXPECT_EQ(RequestAddress(api.request, true, "a b"), "https://api.example/v1?q=%22a+b%22&raw=a+b");
    // Text in the keyword that looks like a placeholder is not filled in.
    EXPECT_EQ(RequestAddress(api.request, false, "{quote}{keyword}"),
              "https://api.example/v1?q=%7Bquote%7D%7Bkeyword%7D&raw=%7Bquote%7D%7Bkeyword%7D");
    // A profile's keyword is percent-encoded, so that "&", "#", "+" and "%"
    // reach the service as the keyword; the built-in engines keep sending
    // it as they always did.
    EXPECT_EQ(RequestAddress(api.request, false, "c++ & #1 100%"),
              "https://api.example/v1?q=c%2B%2B+%26+%231+100%25&raw=c%2B%2B+%26+%231+100%25");
    // Built-in engines change only spaces, so "&", "#" and "%" reach the address unencoded.
    EXPECT_EQ(BuildSourceRequest(BuiltInEngines()[1].request, false, "c++ & #1 100%").address,
              "http://" + HostOf(Service::Yahoo) + "/search?p=c+++&+#1+100%");
}

// Only spaces become '+', one per space, ends included. Tabs, existing '+' and non-ASCII bytes
// pass through unchanged.
TEST(ResultCountsTest, SearchKeywordTurnsOnlySpacesIntoPlus) {
    const std::pair<std::string, std::string> cases[] = {
        {"golf clubs", "golf+clubs"},
        {"a  b", "a++b"},
        {" edge ", "+edge+"},
        {"", ""},
        {"c++ & #1 100%", "c+++&+#1+100%"},
        {"caf\xe9 cr\xc3\xa8me", "caf\xe9+cr\xc3\xa8me"},
        {"tab\there", "tab\there"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SearchKeyword(in), out) << in;
}

TEST(ResultCountsTest, QuoteIsPercentFormForPreciseOnly) {
    EXPECT_EQ(QuoteOf(true), "%22");
    EXPECT_EQ(QuoteOf(false), "");
}

// Where the engine has a heading, the count is the text after it and before the next end marker.
// Markers ignore letter case, and a missing start or end marker gives an empty count.
TEST(ResultCountsTest, CountsCutFromResultPages) {
    struct Case {
        const char* name;
        const EngineProfile* engine;
        std::string page;
        std::string count;
    };
    const Case cases[] = {
        {"google sample", &Google(),
         "<html><font size=-1>Results <b>1</b> - <b>10</b> of about <b>2,340</b> for golf</font>", "2,340"},
        {"google without the heading cuts after the first of about", &Google(),
         "<p>of about <b>17</b> and later of about <b>99</b>", "17"},
        {"google heading skips an earlier of about", &Google(),
         "of about <b>1</b> <font size=-1>Results <b>1</b> - <b>10</b> of about <b>77</b>", "77"},
        {"google markers ignore letter case", &Google(), "<FONT SIZE=-1>results 1 OF ABOUT <B>5</B>", "5"},
        {"google without any marker", &Google(), "<html>no results</html>", ""},
        {"yahoo value", &Yahoo(), "x<span id=\"infototal\">1,234,567</span>y", "1,234,567"},
        {"yahoo without the marker", &Yahoo(), "<span id=\"other\">12</span>", ""},
        {"yahoo without the end marker", &Yahoo(), "<span id=\"infototal\">12", ""},
        {"msn sample", &Msn(), "<span id=\"count\">1-10 of 2,340 results</span>", "2,340 results"},
        {"msn heading skips an earlier of", &Msn(), "one of many <span id=\"count\">1-10 of 8</span>", "8"},
        {"msn keeps tags and words unchanged", &Msn(), "<span id=\"count\">1 of <b>about</b> 3</span>",
         "<b>about</b> 3"},
        {"msn without the heading", &Msn(), "1 of 5</span>", "5"},
        {"empty page", &Msn(), "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutCount(*c.engine, c.page), c.count) << c.name;
}

} // namespace
} // namespace tw
