/*
 * Tests two helpers for remembered files: WithRecentFile keeps the recent-files list in order, and
 * FileNameFor turns a keyword into a file name.
 */
#include "table/core/RecentFiles.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Files = std::vector<std::string>;

// The new name goes first, any earlier copy of it is removed, and the list is cut to the limit
// given as the third argument. Adding "d" to "a","b","c" with limit 3 drops "c".
TEST(WithRecentFile, TheNewestComesFirstOnceAndTheOldestGoes) {
    EXPECT_EQ(WithRecentFile({}, "a"), Files{"a"});
    EXPECT_EQ(WithRecentFile({"a", "b", "c"}, "c"), (Files{"c", "a", "b"}));
    EXPECT_EQ(WithRecentFile({"a", "b", "c"}, "d", 3), (Files{"d", "a", "b"}));
}

// Each forbidden or control character becomes one space, with no merging, so "golf: \"clubs\"?"
// gives "golf" + three spaces + "clubs". Spaces and dots are then cut from both ends, and the
// result is held to 120 bytes. In the last case the 120-byte limit falls inside a two-byte
// character, so the whole character goes and 119 bytes remain.
TEST(FileNameFor, AKeywordBecomesANameEverySystemTakes) {
    const struct {
        std::string keyword;
        std::string name;
    } cases[] = {
        {"golf", "golf"},
        {"golf: \"clubs\"?", "golf   clubs"},
        {"a/b\\c|d*e<f>", "a b c d e f"},
        {"line\nbreak\ttab", "line break tab"},
        {" ..golf.. ", "golf"},
        {"...", ""},
        {"", ""},
        {std::string(200, 'x'), std::string(120, 'x')},
        // Cut before a character, never inside one.
        {std::string(119, 'x') + "\xC3\xA9" + "y", std::string(119, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameFor(c.keyword), c.name) << c.keyword;
}

} // namespace
} // namespace tw
