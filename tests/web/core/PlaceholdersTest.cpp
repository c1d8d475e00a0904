#include "web/core/Placeholders.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// Keywords that break a request when written into it as they are.
constexpr const char* kAwkward = "caf\xc3\xa9 \"a&b\" c+d \\ 100%";

TEST(Placeholders, EncodeForWhereTheyStand) {
    Placeholders values;
    values.Set("keyword", kAwkward);
    values.Set("apikey", "k=1&x");
    struct Case {
        Place place;
        const char* pattern;
        const char* filled;
    } cases[] = {
        {Place::Address, "https://h/s?q={keyword}&api_key={apikey}",
         "https://h/s?q=caf%C3%A9+%22a%26b%22+c%2Bd+%5C+100%25&api_key=k%3D1%26x"},
        {Place::FormBody, "kw={keyword}&key={apikey}", "kw=caf%C3%A9+%22a%26b%22+c%2Bd+%5C+100%25&key=k%3D1%26x"},
        {Place::JsonBody, R"([{"keyword":"{keyword}","key":"{apikey}"}])",
         "[{\"keyword\":\"caf\xc3\xa9 \\\"a&b\\\" c+d \\\\ 100%\",\"key\":\"k=1&x\"}]"},
        {Place::Header, "Authorization: Bearer {apikey}", "Authorization: Bearer k=1&x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values.Fill(c.pattern, c.place), c.filled) << c.pattern;

    Placeholders control;
    control.Set("keyword", "a\r\nX-Evil: 1\x01\tb");
    EXPECT_EQ(control.Fill("X-Q: {keyword}", Place::Header), "X-Q: aX-Evil: 1\tb");
    EXPECT_EQ(control.Fill(R"({"q":"{keyword}"})", Place::JsonBody), R"({"q":"a\r\nX-Evil: 1\u0001\tb"})");
    Placeholders broken;
    broken.Set("keyword", "a\xff");
    EXPECT_EQ(broken.Fill(R"("{keyword}")", Place::JsonBody), "\"a\xef\xbf\xbd\"");
}

TEST(Placeholders, FillInOnePassAndLeaveOtherBracesAlone) {
    Placeholders values;
    values.Set("keyword", "{apikey}");
    values.Set("apikey", "secret");
    values.SetVerbatim("quote", "%22");
    EXPECT_EQ(values.Fill("/s?q={quote}{keyword}{quote}&k={apikey}", Place::Address),
              "/s?q=%22%7Bapikey%7D%22&k=secret");
    EXPECT_EQ(values.Fill(R"([{"k":"{keyword}","n":{unknown},"o":{}}] {)", Place::JsonBody),
              R"([{"k":"{apikey}","n":{unknown},"o":{}}] {)");
    EXPECT_EQ(values.Fill("{Keyword}{keyword", Place::Address), "{Keyword}{keyword");
    EXPECT_TRUE(Placeholders::Holds("a{apikey}b", "apikey"));
    EXPECT_FALSE(Placeholders::Holds("a{apikey b", "apikey"));
}

TEST(Placeholders, AListIsAJsonArrayOrARepeatedField) {
    Placeholders values;
    values.SetList("keywords", {"golf clubs", "caf\xc3\xa9 \"x\"", "a&b"});
    values.Set("country", "us");
    EXPECT_EQ(values.Fill(R"([{"keywords":{keywords},"loc":"{country}"}])", Place::JsonBody),
              "[{\"keywords\":[\"golf clubs\",\"caf\xc3\xa9 \\\"x\\\"\",\"a&b\"],\"loc\":\"us\"}]");
    EXPECT_EQ(values.Fill("kw[]={keywords}&country={country}", Place::FormBody),
              "kw[]=golf+clubs&kw[]=caf%C3%A9+%22x%22&kw[]=a%26b&country=us");
    EXPECT_EQ(values.Fill("https://h/v?country={country}&q={keywords}", Place::Address),
              "https://h/v?country=us&q=golf+clubs&q=caf%C3%A9+%22x%22&q=a%26b");
    EXPECT_EQ(values.Fill("X-K: {keywords}", Place::Header), "X-K: golf clubs, caf\xc3\xa9 \"x\", a&b");
    Placeholders empty;
    empty.SetList("keywords", {});
    EXPECT_EQ(empty.Fill(R"({"k":{keywords}})", Place::JsonBody), R"({"k":[]})");
}

} // namespace
} // namespace tw
