/*
 * Checks what a preset file tells the dialog beyond its request settings. The ";" lines at the top
 * of the file, up to the first blank line, become its description, and a bare ";" line becomes a
 * paragraph break. A file with no such lines, or with lines that are not UTF-8, gets a fixed
 * message that names the file. KeyFormatOf takes an explicit KeyFormat line first. Otherwise it
 * follows where {apikey} stands: a Login line gives login:password, two numbered keys give their
 * names joined by a colon, and one plain key gives "API key". KeyProblem describes a wrongly
 * shaped key without quoting it.
 */
#include "sources/core/Presets.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

constexpr const char* kDataForSeo = "; DataForSEO (Google): result pages.\n"
                                    ";\n"
                                    "; Key: from https://app.dataforseo.com/ (API Access).\n"
                                    "Name=DataForSEO\nKind=counts\nLogin={apikey}\nAddress=https://x/\n";

TEST(Presets, TheLeadingCommentsDescribeThePresetAndItsKeysSayHowTheKeyIsWritten) {
    PresetLibrary presets;
    presets.Add("/p/dataforseo.ini", kDataForSeo);
    presets.Add("/p/cse.ini", "Name=CSE\nKind=counts\nAddress=https://x/?key={apikey1}&cx={apikey2}&q={keyword}\n");
    presets.Add("/p/serp.ini", "; SerpApi\nName=SerpApi\nKind=counts\nAddress=https://x/?k={apikey}&q={keyword}\n");
    presets.Add("/p/free.ini",
                "; Free\n\n; not the description\nName=Free\nKind=suggest\nAddress=https://x/?q={keyword}\n");
    presets.Add("/p/own.ini", "Name=Own\nKind=counts\nKeyFormat=token:secret\nAddress=https://x/?k={apikey}\n");
    // The byte after "caf" is not valid UTF-8 on its own, so only the description is refused and
    // the preset still loads.
    presets.Add("/p/bad.ini", "; caf\xE9\nName=Bad\nKind=counts\n");
    const Preset* dataForSeo = presets.Find("DataForSEO", "counts");
    const Preset* free = presets.Find("Free", "suggest");
    const Preset* own = presets.Find("Own", "counts");
    ASSERT_TRUE(dataForSeo && free && own && presets.Find("CSE", "counts") && presets.Find("Bad", "counts"));
    EXPECT_EQ(PresetDescription(*dataForSeo),
              "DataForSEO (Google): result pages.\n\nKey: from https://app.dataforseo.com/ (API Access).");
    EXPECT_EQ(PresetDescription(*free), "Free");
    EXPECT_EQ(PresetDescription(*own),
              "The preset file own.ini has no description (comments starting with \";\" above its first line).");
    EXPECT_EQ(PresetDescription(*presets.Find("Bad", "counts")),
              "The description in bad.ini is not UTF-8 text, so it is not shown; the preset works as it is.");
    EXPECT_EQ(KeyFormatOf(*dataForSeo), "login:password");
    // The two numbered keys come out as "key:cx", matching the query names they stand in.
    EXPECT_EQ(KeyFormatOf(*presets.Find("CSE", "counts")), "key:cx");
    EXPECT_EQ(KeyFormatOf(*presets.Find("SerpApi", "counts")), "API key");
    EXPECT_EQ(KeyFormatOf(*free), "");
    EXPECT_FALSE(TakesKey(*free));
    EXPECT_EQ(KeyFormatOf(*own), "token:secret");
    EXPECT_EQ(own->keys.size(), 1u) << "KeyFormat is the dialog's, never a request key";
    // The entry name is the file name without its folder and extension, which for this file is
    // already lower case.
    EXPECT_EQ(PresetEntryName(*dataForSeo), "dataforseo");
}

TEST(Presets, AKeyOfTheWrongShapeIsNamedWithoutQuotingIt) {
    PresetLibrary presets;
    presets.Add("/p/dataforseo.ini", kDataForSeo);
    presets.Add("/p/serp.ini", "Name=SerpApi\nKind=counts\nAddress=https://x/?k={apikey}&q={keyword}\n");
    const Preset& login = *presets.Find("DataForSEO", "counts");
    const Preset& plain = *presets.Find("SerpApi", "counts");
    EXPECT_EQ(KeyProblem(login, "me@example.com:pw"), "");
    // A login:password key may hold more colons after the first one.
    EXPECT_EQ(KeyProblem(login, "me@example.com:pw:with:colons"), "");
    EXPECT_EQ(KeyProblem(login, ""), "") << "an empty key is no key, not a wrong one";
    // Each of these lacks the colon, the login before it or the password after it.
    for (const char* wrong : {"me@example.compw", ":pw", "me@example.com:"}) {
        const std::string problem = KeyProblem(login, wrong);
        EXPECT_EQ(problem, "The DataForSEO key is two parts joined by a colon (login:password); the key given is not.");
        EXPECT_EQ(problem.find(wrong), std::string::npos);
    }
    EXPECT_EQ(KeyProblem(plain, "abc123"), "");
    // A key that takes no login still has a shape rule: no spaces or line breaks inside.
    EXPECT_EQ(KeyProblem(plain, "abc 123"),
              "The SerpApi key holds a space or a line break; paste it again without them.");
    EXPECT_EQ(CleanKey("  abc123\r\n"), "abc123");
    // CleanKey trims the ends and also drops a line break inside the key.
    EXPECT_EQ(CleanKey("me@example.com:\nsecret "), "me@example.com:secret");
}

} // namespace
} // namespace tw
