#include "sources/core/SettingsFile.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// One walk of the file: each section reaches the reader registered for its
// name (in any letter case) once; what belongs to no section is the file's.
TEST(SettingsReader, HandsEachSectionToItsReaderAndNamesTheRest) {
    std::vector<std::string> read;
    SettingsReader reader;
    for (const char* name : {"Google", "Suggest", "Network"})
        reader.Register(name, [&read](const IniFile::Section& section, const SettingsContext& context) {
            read.push_back(section.name + "@" + context.file + ":" + std::to_string(section.keys.size()));
        });
    reader.Register("Volume", {});
    std::vector<ProfileProblem> problems;
    reader.Read("f.ini",
                "Stray=1\n[suggest]\nA=1\nB=2\n[Volume]\nX=1\n[Google]\n[Other]\n[SUGGEST]\nA=3\n[Network]\nP=1\n", {},
                problems);
    EXPECT_EQ(read, (std::vector<std::string>{"suggest@f.ini:2", "Google@f.ini:0", "Network@f.ini:1"}));
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].what, "\"Stray\" stands before any section");
    EXPECT_EQ(problems[1].line, 8);
    EXPECT_EQ(problems[1].what,
              "unknown section [Other]; the sections are [Google], [Suggest], [Network] and [Volume]");
    EXPECT_EQ(problems[2].line, 9);
    EXPECT_EQ(problems[2].what, "[SUGGEST] stands twice; only the first one counts");
}

// The preset goes first wherever it stands; a line without "=" and a key
// given twice change nothing.
TEST(SettingsReader, SectionKeysTakeThePresetFirstAndEachKeyOnce) {
    const IniFile ini = IniFile::Parse("[S]\nA=1\nbroken\nPreset=p\na=2\nB=3\n");
    ASSERT_EQ(ini.Sections().size(), 2u);
    std::vector<std::string> order;
    std::vector<ProfileProblem> problems;
    ReadSectionKeys(
        ini.Sections()[1], "f.ini", problems,
        [&](const IniFile::Key& key) { order.push_back("preset " + key.Value()); },
        [&]() -> KeySetter {
            order.push_back("ready");
            return [&](const IniFile::Key& key) {
                order.push_back(key.name);
                return key.name == "B" ? std::string("no B") : std::string();
            };
        });
    EXPECT_EQ(order, (std::vector<std::string>{"preset p", "ready", "A", "B"}));
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].what, kNoEquals);
    EXPECT_EQ(problems[1].what, "a stands twice in [S]; the first one counts");
    EXPECT_EQ(problems[2].line, 6);
    EXPECT_EQ(problems[2].what, "no B");
}

} // namespace
} // namespace tw
