/*
 * Checks how API keys in a settings text are found and rewritten. KeyLinesOf lists the key lines,
 * and each line gives its store name as "Section/key". ChangeKeyLines swaps only the values that
 * its callback returns and keeps every other byte as it was, carriage returns included.
 * ReferencedName tells a "keyring:" reference from a plain key.
 */
#include "sources/core/KeyReferences.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(KeyReferences, EveryKeyOfTheFileIsFoundAndChangedInPlace) {
    const std::string file = "; keys\n[Google]\nPreset=SerpApi\napikey = k-1\nApiKey=ignored\n[Yahoo]\nApiKey=\n"
                             "[Keys]\nmojeek=m-2\r\n[Google]\nApiKey=second section\n";
    const std::vector<KeyLine> lines = KeyLinesOf(file);
    // Key names match in any letter case, so "apikey" is taken and the later "ApiKey" in the same
    // section is skipped. An empty ApiKey is no key, and the second [Google] section is not read.
    ASSERT_EQ(lines.size(), 2u) << "a reader takes the first line of a key and the first section of a name";
    EXPECT_EQ(lines[0].StoreName(), "Google/apikey");
    EXPECT_EQ(lines[0].value, "k-1");
    EXPECT_EQ(lines[1].StoreName(), "Keys/mojeek");
    EXPECT_EQ(ChangeKeyLines(file, [](const KeyLine& line) { return ReferenceTo(line.StoreName()); }),
              "; keys\n[Google]\nPreset=SerpApi\napikey=keyring:Google/apikey\n[Yahoo]\nApiKey=\n"
              "[Keys]\nmojeek=keyring:Keys/mojeek\r\n[Google]\nApiKey=second section\n");
    // A callback that returns nothing leaves the text exactly as it was.
    EXPECT_EQ(ChangeKeyLines(file, [](const KeyLine&) { return std::nullopt; }), file);
    EXPECT_EQ(ReferencedName("keyring:Keys/mojeek"), "Keys/mojeek");
    EXPECT_EQ(ReferencedName("keyring:"), std::nullopt) << "no name: a key, however odd";
    EXPECT_EQ(ReferencedName("k-1"), std::nullopt);
}

} // namespace
} // namespace tw
