/*
 * Checks that CharsetOf finds the charset parameter among other parameters, whatever its spacing,
 * quotes or letter case, and returns it lowercased. A missing, empty or merely similar parameter
 * gives an empty string.
 */
#include "web/core/ContentType.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(CharsetOf, ReadsTheParameterWhereverItStands) {
    const std::pair<const char*, const char*> cases[] = {
        {"text/javascript; charset=ISO-8859-1", "iso-8859-1"},
        {"application/json;charset=UTF-8", "utf-8"},
        {"text/html; q=1; Charset = \"windows-1251\" ", "windows-1251"},
        {"application/json", ""},
        {"", ""},
        {"text/plain; charsetx=utf-8", ""},
        {"text/plain; charset=", ""},
    };
    for (const auto& [value, charset] : cases)
        EXPECT_EQ(CharsetOf(value), charset) << value;
}

} // namespace
} // namespace tw
