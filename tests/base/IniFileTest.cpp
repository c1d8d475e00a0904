/*
 * Tests that IniFile reads INI text as the Windows profile functions do: names matched without
 * regard to case, one pair of like quotes stripped, values cut at 2047 characters, only the first
 * section of a name and the first key of a name read, and a line without '=' counting as a key
 * with no value. Other tests check the fallback value, the line numbers kept for sections and
 * keys, and Load on missing and real files.
 */
#include "base/IniFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace tw {
namespace {

struct IniCase {
    // A label printed with a failing case.
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    std::string expected;
};

// Longer than the 2047-character limit, so the cut can be seen.
const std::string kLong(3000, 'x');

// In the NUL case the text is 32 bytes, so the "/x.gif" after the NUL is present in the input. The
// value still reads only "..".
const IniCase kCases[] = {
    {"plain value", "[Settings]\nAppName=Acme\n", "Settings", "AppName", "Acme"},
    {"section name in other case", "[settings]\nAppName=Acme\n", "SETTINGS", "AppName", "Acme"},
    {"key name in other case", "[Settings]\nappname=Acme\n", "Settings", "APPNAME", "Acme"},
    {"missing section", "[Other]\nAppName=Acme\n", "Settings", "AppName", ""},
    {"missing key", "[Settings]\nAppNam=Acme\n", "Settings", "AppName", ""},
    {"empty value", "[Settings]\nAppName=\n", "Settings", "AppName", ""},
    {"key of another section", "[Settings]\nA=1\n[Other]\nAppName=Acme\n", "Settings", "AppName", ""},
    {"key before any section", "AppName=Acme\n[Settings]\n", "Settings", "AppName", ""},
    {"white space around name and value", "  [Settings]  \n\t AppName \t=  Acme Tools \t\n", "Settings", "AppName",
     "Acme Tools"},
    {"CR LF line ends", "[Settings]\r\nAppName=Acme\r\nB=2\r\n", "Settings", "AppName", "Acme"},
    {"last line without line end", "[Settings]\nAppName=Acme", "Settings", "AppName", "Acme"},
    {"double quotes removed", "[Settings]\nAppName=\"Acme Tools\"\n", "Settings", "AppName", "Acme Tools"},
    {"single quotes removed", "[Settings]\nAppName='Acme'\n", "Settings", "AppName", "Acme"},
    {"only one pair removed", "[Settings]\nAppName=\"\"Acme\"\"\n", "Settings", "AppName", "\"Acme\""},
    {"space inside quotes kept", "[Settings]\nAppName=\" Acme \"\n", "Settings", "AppName", " Acme "},
    {"unlike quotes kept", "[Settings]\nAppName=\"Acme'\n", "Settings", "AppName", "\"Acme'"},
    {"lone quote kept", "[Settings]\nAppName=\"\n", "Settings", "AppName", "\""},
    {"empty quotes", "[Settings]\nAppName=\"\"\n", "Settings", "AppName", ""},
    {"quote only at the start", "[Settings]\nAppName=\"Acme\n", "Settings", "AppName", "\"Acme"},
    {"value with = inside", "[Settings]\nLink1URL=http://a/?q=1&r=2\n", "Settings", "Link1URL", "http://a/?q=1&r=2"},
    {"value cut at 2047", "[Settings]\nAppName=" + kLong + "\n", "Settings", "AppName", std::string(2047, 'x')},
    {"value of 2047 kept whole", "[Settings]\nAppName=" + std::string(2047, 'y') + "\n", "Settings", "AppName",
     std::string(2047, 'y')},
    {"comment line ignored", "[Settings]\n;AppName=Old\nAppName=New\n", "Settings", "AppName", "New"},
    {"commented key reads as missing", "[Settings]\n; AppName=Old\n", "Settings", "AppName", ""},
    {"inline ; is part of the value", "[Settings]\nAppName=Acme ; tools\n", "Settings", "AppName", "Acme ; tools"},
    {"# starts no comment", "[Settings]\n#AppName=Old\nAppName=New\n", "Settings", "AppName", "New"},
    {"first of a key given twice", "[Settings]\nAppName=First\nAppName=Second\n", "Settings", "AppName", "First"},
    {"only the first section of a name", "[Settings]\nA=1\n[Settings]\nAppName=Acme\n", "Settings", "AppName", ""},
    {"line without = reads as empty", "[Settings]\nAppName\n", "Settings", "AppName", ""},
    {"line without = hides a later value", "[Settings]\nAppName\nAppName=Acme\n", "Settings", "AppName", ""},
    {"header without ] opens no section", "[Settings]\nA=1\n[Other\nAppName=Acme\n", "Settings", "AppName", "Acme"},
    {"text after ] ignored", "[Settings] x\nAppName=Acme\n", "Settings", "AppName", "Acme"},
    {"last ] closes the header", "[Set]tings]\nAppName=Acme\n", "Set]tings", "AppName", "Acme"},
    {"byte order mark skipped", "\xEF\xBB\xBF[Settings]\nAppName=Acme\n", "Settings", "AppName", "Acme"},
    {"value ends at NUL", std::string("[Settings]\nBannerPath=..\0/x.gif\n", 32), "Settings", "BannerPath", ".."},
    {"bytes above 127 kept", "[Settings]\nAppName=Caf\xE9\n", "Settings", "AppName", "Caf\xE9"},
};

TEST(IniFile, ReadsAsTheProfileFunctionsDo) {
    for (const IniCase& c : kCases)
        EXPECT_EQ(IniFile::Parse(c.text).ReadString(c.section, c.key), c.expected) << c.what;
}

// The fallback comes back for a missing key and for a bare key without '='. An empty value is a
// value, so it reads as "".
TEST(IniFile, FallbackOnlyForMissingKeys) {
    const IniFile ini = IniFile::Parse("[Settings]\nEmpty=\nBare\n");
    EXPECT_EQ(ini.ReadString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Settings", "Bare", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Settings", "Empty", "dflt"), "");
}

TEST(IniFile, LinesAreNumberedAsAnEditorShowsThem) {
    // LF, CR LF and a lone CR each end one line; comments and blank lines count.
    const IniFile ini = IniFile::Parse("\xEF\xBB\xBFTop=0\r\n[A]\r\n; note\n\nK=\"v\"\rBare\r\n[B]\nX=1");
    const auto& sections = ini.Sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].name, "");
    ASSERT_EQ(sections[0].keys.size(), 1u);
    EXPECT_EQ(sections[0].keys[0].line, 1);
    EXPECT_EQ(sections[1].name, "A");
    EXPECT_EQ(sections[1].line, 2);
    ASSERT_EQ(sections[1].keys.size(), 2u);
    EXPECT_EQ(sections[1].keys[0].line, 5);
    EXPECT_EQ(sections[1].keys[0].Value(), "v");
    EXPECT_EQ(sections[1].keys[1].line, 6);
    // A bare line is kept as a key, but marked as having no value.
    EXPECT_FALSE(sections[1].keys[1].hasValue);
    EXPECT_EQ(sections[2].line, 7);
    ASSERT_EQ(sections[2].keys.size(), 1u);
    EXPECT_EQ(sections[2].keys[0].line, 8);
}

TEST(IniFile, MissingFileReadsEmpty) {
    // A missing file reads as empty text and does not throw.
    EXPECT_EQ(IniFile::Load("/nonexistent/dbconfig.dat").ReadString("Settings", "AppName"), "");
    const std::string path = ::testing::TempDir() + "ini_test_dbconfig.dat";
    std::ofstream(path, std::ios::binary) << "[Settings]\r\nAppName=\"Acme\"\r\n";
    EXPECT_EQ(IniFile::Load(path).ReadString("Settings", "AppName"), "Acme");
    std::remove(path.c_str());
}

} // namespace
} // namespace tw
