/*
 * Tests SetIniValue, which returns the INI text with one key set or, for std::nullopt, removed,
 * and leaves every other line byte for byte. Edits are checked against exact expected text,
 * including line ends, and against IniFile::Parse reading the value back.
 */
#include "base/IniEdit.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// The file has a lowercase [google] header, a duplicate key and a second [Google] section. The
// expectations show that only the first matching section is edited, with names matched without
// regard to case. The first key line is rewritten as key=value in the file's own spelling, and the
// duplicate below it goes. The second section is never touched. A new key goes after the section's
// last key line, before the blank line, with CR LF line ends. A missing section is appended after
// a blank line. Removing from a missing section returns the text unchanged.
TEST(IniEdit, ChangesOneKeyAndKeepsEveryOtherLine) {
    const std::string file = "; my engines\r\n"
                             "[google]\r\n"
                             "; the key from the service\r\n"
                             "apikey = old\r\n"
                             "PauseMs=5\r\n"
                             "ApiKey=ignored duplicate\r\n"
                             "\r\n"
                             "[Network]\r\n"
                             "Proxy=socks5://127.0.0.1:1080\r\n"
                             "[Google]\r\n"
                             "ApiKey=second section, never read\r\n";
    struct Case {
        const char* section;
        const char* key;
        // std::nullopt asks for the key to be removed.
        std::optional<std::string> value;
        std::string expected;
    } cases[] = {
        {"Google", "ApiKey", "new",
         "; my engines\r\n[google]\r\n; the key from the service\r\napikey=new\r\nPauseMs=5\r\n\r\n[Network]\r\n"
         "Proxy=socks5://127.0.0.1:1080\r\n[Google]\r\nApiKey=second section, never read\r\n"},
        {"Google", "ApiKey", std::nullopt,
         "; my engines\r\n[google]\r\n; the key from the service\r\nPauseMs=5\r\n\r\n[Network]\r\n"
         "Proxy=socks5://127.0.0.1:1080\r\n[Google]\r\nApiKey=second section, never read\r\n"},
        {"GOOGLE", "Preset", "SerpApi (Google)",
         "; my engines\r\n[google]\r\n; the key from the service\r\napikey = old\r\nPauseMs=5\r\n"
         "ApiKey=ignored duplicate\r\nPreset=SerpApi (Google)\r\n\r\n[Network]\r\nProxy=socks5://127.0.0.1:1080\r\n"
         "[Google]\r\nApiKey=second section, never read\r\n"},
        {"Search", "Country", "de", file + "\r\n[Search]\r\nCountry=de\r\n"},
        {"Msn", "ApiKey", std::nullopt, file},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SetIniValue(file, c.section, c.key, c.value), c.expected) << c.section << " " << c.key;
}

TEST(IniEdit, ValuesReadBackExactly) {
    // Whatever the parser would trim or unquote must still read back exactly as given, spaces,
    // quotes, '=', ';', an empty value and UTF-8 alike.
    for (const std::string value : {"plain", " spaced ", "\"quoted\"", "'single'", "a=b;c", "", "caf\xc3\xa9"}) {
        const std::string text = SetIniValue("[Google]\n", "Google", "ApiKey", value);
        EXPECT_EQ(IniFile::Parse(text).ReadString("Google", "ApiKey", "(none)"), value) << text;
    }
    // CR, LF and NUL are dropped from the value: the 6 bytes "a\r\nb\0c" are written as "abc".
    EXPECT_EQ(SetIniValue("[Google]\n", "Google", "ApiKey", std::string("a\r\nb\0c", 6)), "[Google]\nApiKey=abc\n");
}

// A header with no line break gets one before the new key, and the text still ends without a
// break. Text not ending in a break gets one before a blank line and the new section. A byte order
// mark at the start is kept.
TEST(IniEdit, EmptyFilesHeadersWithoutKeysAndLastLinesWithoutABreak) {
    EXPECT_EQ(SetIniValue("", "Google", "Preset", "Mojeek"), "[Google]\nPreset=Mojeek\n");
    EXPECT_EQ(SetIniValue("[Google]", "Google", "Preset", "Mojeek"), "[Google]\nPreset=Mojeek");
    EXPECT_EQ(SetIniValue("[Google]\n[Yahoo]\n", "Google", "Preset", "Mojeek"), "[Google]\nPreset=Mojeek\n[Yahoo]\n");
    EXPECT_EQ(SetIniValue("[Yahoo]\nA=1", "Google", "Preset", "Mojeek"), "[Yahoo]\nA=1\n\n[Google]\nPreset=Mojeek\n");
    EXPECT_EQ(SetIniValue("[Google]\nA=1", "Google", "A", std::nullopt), "[Google]\n");
    EXPECT_EQ(SetIniValue("\xEF\xBB\xBF[Google]\nA=1\n", "Google", "A", "2"), "\xEF\xBB\xBF[Google]\nA=2\n");
}

} // namespace
} // namespace tw
