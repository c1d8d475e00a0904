/*
 * Checks DecodeReplyText, which takes a reply's bytes and its Content-Type value and returns
 * either the text in UTF-8 or a problem. The table pairs bytes in several single-byte and
 * multi-byte charsets with the UTF-8 they must yield. It also covers bytes with no named charset,
 * bytes that fail UTF-8 checking with or without a named charset, and a charset name that cannot
 * be decoded. Whenever a problem is given, the text must be empty.
 */
#include "web/ReplyText.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(DecodeReplyText, TurnsTheNamedCharsetIntoUtf8OrSaysWhyNot) {
    struct Case {
        std::string bytes;
        const char* contentType;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {"[\"caf\xE9\"]", "text/javascript; charset=ISO-8859-1", "[\"caf\xC3\xA9\"]", ""},
        {"[\"\x80\"]", "text/javascript; charset=windows-1252", "[\"\xE2\x82\xAC\"]", ""},
        {"[\"\xE3\xEE\xEB\xFC\xF4\"]", "application/json; charset=windows-1251",
         "[\"\xD0\xB3\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x84\"]", ""},
        {"[\"\xC7\xCF\xCC\xD8\xC6\"]", "application/json; charset=KOI8-R",
         "[\"\xD0\xB3\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x84\"]", ""},
        {"[\"\x83\x53\x83\x8B\x83\x74\"]", "text/javascript; charset=Shift_JIS",
         "[\"\xE3\x82\xB4\xE3\x83\xAB\xE3\x83\x95\"]", ""},
        {"[1]", "application/json; charset=us-ascii", "[1]", ""},
        {"[\"caf\xC3\xA9\"]", "application/json; charset=utf-8", "[\"caf\xC3\xA9\"]", ""},
        {"\xEF\xBB\xBF[1]", "application/json", "[1]", ""},
        {"[\"caf\xE9\"]", "application/json; charset=utf-8", "", "the reply holds bytes that are not utf-8"},
        {"[\"caf\xE9\"]", "application/json", "", "the reply names no charset and holds bytes that are not UTF-8"},
        {"[\"a\xC3\"]", "", "", "the reply names no charset and holds bytes that are not UTF-8"},
        {"[1]", "text/plain; charset=x-klingon", "", "the reply's charset \"x-klingon\" cannot be decoded"},
    };
    // Both fields are checked for every case, so a decoded text that also carries a problem fails,
    // and so does a problem that comes with leftover text.
    for (const Case& c : cases) {
        const ReplyText r = DecodeReplyText(c.bytes, c.contentType);
        EXPECT_EQ(r.text, c.text) << c.contentType;
        EXPECT_EQ(r.problem, c.problem) << c.contentType;
    }
}

} // namespace
} // namespace tw
