// The Sources dialog's logic without the dialog: rows, trial files, tests
// and saving, with the user's settings file in the test's own folder.
#include "sources/SourcesEditor.h"
#include "sources/SettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tw {
namespace {

PresetLibrary TwoPresets() {
    PresetLibrary presets;
    presets.Add("/p/mojeek.ini", "Name=Mojeek\nKind=counts\n");
    presets.Add("/p/google.ini", "Name=Google\nKind=suggest\n");
    return presets;
}

std::vector<SourceEntry> Entries() {
    return {{"Google", "Google", "counts", "Mojeek"}, {"Suggest", "Suggestions", "suggest", ""}};
}

class SourcesEditorTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(UserSettingsFilePath().c_str()); }
    const PresetLibrary presets = TwoPresets();
};

TEST_F(SourcesEditorTest, RowsShowOnlyTheUsersOwnKeysAndThePresetsOfEachKind) {
    const SourcesEditor editor(Entries(), presets, {"de", "de"}, "[Google]\nApiKey=mine\n", "golf", {});
    const std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Google");
    EXPECT_EQ(rows[0].presets, std::vector<std::string>{"Mojeek"});
    EXPECT_EQ(rows[0].preset, "Mojeek");
    EXPECT_EQ(rows[0].key, "mine");
    EXPECT_EQ(rows[1].presets, std::vector<std::string>{"Google"});
    EXPECT_EQ(rows[1].key, "");
    EXPECT_EQ(editor.Place().country, "de");
    EXPECT_EQ(editor.Keyword(), "golf");
}

TEST_F(SourcesEditorTest, ATestAsksWithTheFileAsOkWouldLeaveItAndNeedsAKeyword) {
    std::vector<std::string> asked;
    SourcesEditor::Hooks hooks;
    hooks.test = [&](std::size_t row, const std::string& trialFile, const std::string& keyword,
                     SourcesEditor::Show show) {
        asked.push_back(std::to_string(row) + " " + keyword + "\n" + trialFile);
        show("12");
    };
    const SourcesEditor editor(Entries(), presets, {"us", "en"}, "; mine\n[Google]\nPreset=Mojeek\n", "", hooks);
    std::vector<SourceRow> rows = editor.Rows();
    rows[1].preset = "Google";
    std::vector<std::string> shown;
    editor.Test(1, rows, editor.Place(), "", [&](const std::string& text) { shown.push_back(text); });
    EXPECT_TRUE(asked.empty());
    editor.Test(1, rows, editor.Place(), "golf", [&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(shown, (std::vector<std::string>{"type a keyword to test with", "12"}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "1 golf\n" + editor.FileFor(rows, editor.Place()));
    EXPECT_NE(asked[0].find("; mine\n"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("[Suggest]"), std::string::npos) << asked[0];
}

TEST_F(SourcesEditorTest, SaveWritesOnlyAChangeAndThenAppliesIt) {
    int saved = 0;
    SourcesEditor::Hooks hooks;
    hooks.saved = [&saved] { ++saved; };
    const SourcesEditor editor(Entries(), presets, {"us", "en"}, "", "", hooks);
    std::vector<SourceRow> rows = editor.Rows();
    EXPECT_EQ(editor.Save(rows, editor.Place()), "");
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadUserSettingsFile(), "");
    rows[0].key = "k-1";
    EXPECT_EQ(editor.Save(rows, editor.Place()), "");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadUserSettingsFile(), editor.FileFor(rows, editor.Place()));
    EXPECT_NE(ReadUserSettingsFile().find("ApiKey=k-1"), std::string::npos);
}

} // namespace
} // namespace tw
