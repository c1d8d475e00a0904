// The Sources dialog's logic without the dialog: rows, trial files, tests
// and saving, with the user's settings file in the test's own folder.
#include "sources/SourcesEditor.h"
#include "sources/SettingsFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tw {
namespace {

// Two presets of different kinds, counts and suggest. Each row is offered only the presets of its
// own kind, even where a preset's name matches the row's label.
PresetLibrary TwoPresets() {
    PresetLibrary presets;
    presets.Add("/p/mojeek.ini", "Name=Mojeek\nKind=counts\n");
    presets.Add("/p/google.ini", "Name=Google\nKind=suggest\n");
    return presets;
}

// The first entry is of kind counts with preset Mojeek, and the second of kind suggest with no
// preset. Rows come out in this order.
std::vector<SourceEntry> Entries() {
    return {{"Google", "Google", "counts", "Mojeek"}, {"Suggest", "Suggestions", "suggest", ""}};
}

class SourcesEditorTest : public ::testing::Test {
protected:
    // Save writes the user's settings file, so removing it after each test keeps one test's saved
    // text out of the next.
    void TearDown() override { std::remove(UserSettingsFilePath().c_str()); }
    const PresetLibrary presets = TwoPresets();
};

TEST_F(SourcesEditorTest, RowsShowOnlyTheUsersOwnKeysAndThePresetsOfEachKind) {
    // The settings text gives [Google] an ApiKey but no Preset line, so that row's preset comes
    // from the entry while its key comes from the text.
    const SourcesEditor editor(Entries(), presets, {"de", "de"}, "[Google]\nApiKey=mine\n", "golf", {});
    const std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].label, "Google");
    EXPECT_EQ(rows[0].presets, std::vector<std::string>{"Mojeek"});
    EXPECT_EQ(rows[0].preset, "Mojeek");
    EXPECT_EQ(rows[0].key, "mine");
    EXPECT_EQ(rows[1].presets, std::vector<std::string>{"Google"});
    // The text has no [Suggest] section, so that row starts with an empty key.
    EXPECT_EQ(rows[1].key, "");
    EXPECT_EQ(editor.Place().country, "de");
    EXPECT_EQ(editor.Keyword(), "golf");
}

TEST_F(SourcesEditorTest, ATestAsksWithTheFileAsOkWouldLeaveItAndNeedsAKeyword) {
    std::vector<std::string> asked;
    SourcesEditor::Hooks hooks;
    // The hook stands in for a request: it records the row, the keyword and the trial file it is
    // handed, then answers through show.
    hooks.test = [&](std::size_t row, const std::string& trialFile, const std::string& keyword,
                     SourcesEditor::Show show) {
        asked.push_back(std::to_string(row) + " " + keyword + "\n" + trialFile);
        show("12");
    };
    // The leading "; mine" comment lets the test check that the trial file keeps the user's own
    // lines.
    const SourcesEditor editor(Entries(), presets, {"us", "en"}, "; mine\n[Google]\nPreset=Mojeek\n", "", hooks);
    std::vector<SourceRow> rows = editor.Rows();
    // A change made in the dialog but not saved; the trial file must already carry it.
    rows[1].preset = "Google";
    std::vector<std::string> shown;
    // With an empty keyword, Test answers with a prompt and never reaches the hook.
    editor.Test(1, rows, editor.Place(), "", [&](const std::string& text) { shown.push_back(text); });
    EXPECT_TRUE(asked.empty());
    editor.Test(1, rows, editor.Place(), "golf", [&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(shown, (std::vector<std::string>{"type a keyword to test with", "12"}));
    ASSERT_EQ(asked.size(), 1u);
    // The trial file is exactly what FileFor builds from the same rows and place, which is the
    // text OK would write.
    EXPECT_EQ(asked[0], "1 golf\n" + editor.FileFor(rows, editor.Place()));
    EXPECT_NE(asked[0].find("; mine\n"), std::string::npos) << asked[0];
    // Choosing a preset for the Suggest row is what gives it a section in the file.
    EXPECT_NE(asked[0].find("[Suggest]"), std::string::npos) << asked[0];
}

TEST_F(SourcesEditorTest, SaveWritesOnlyAChangeAndThenAppliesIt) {
    int saved = 0;
    SourcesEditor::Hooks hooks;
    hooks.saved = [&saved] { ++saved; };
    const SourcesEditor editor(Entries(), presets, {"us", "en"}, "", "", hooks);
    std::vector<SourceRow> rows = editor.Rows();
    // Nothing has changed, so Save reports no error, writes no file and does not call saved.
    EXPECT_EQ(editor.Save(rows, editor.Place()), "");
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadUserSettingsFile(), "");
    rows[0].key = "k-1";
    // Once a key is typed, Save writes FileFor's text and calls saved once.
    EXPECT_EQ(editor.Save(rows, editor.Place()), "");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(ReadUserSettingsFile(), editor.FileFor(rows, editor.Place()));
    EXPECT_NE(ReadUserSettingsFile().find("ApiKey=k-1"), std::string::npos);
}

// Each preset holds {apikey} in its Address or Login, so each takes a key. DataForSEO takes it
// through Login, and the leading ";" lines of Mojeek and DataForSEO give their descriptions.
PresetLibrary KeyedPresets() {
    PresetLibrary presets;
    presets.Add("/p/mojeek.ini", "; Mojeek: an index of its own.\nName=Mojeek\nKind=counts\n"
                                 "Address=https://m/?k={apikey}&q={keyword}\n");
    presets.Add("/p/dataforseo.ini", "; DataForSEO\nName=DataForSEO\nKind=counts\nLogin={apikey}\n"
                                     "Address=https://d/?q={keyword}\n");
    presets.Add("/p/serpapi-google.ini",
                "Name=SerpApi (Google)\nKind=counts\nAddress=https://s/?k={apikey}&q={keyword}\n");
    return presets;
}

TEST_F(SourcesEditorTest, AKeyStaysWithItsPresetWhenARowChangesPresetAndComesBack) {
    const PresetLibrary keyed = KeyedPresets();
    const std::vector<SourceEntry> entries{{"Google", "Google", "counts", "Mojeek"}};
    const SourcesEditor editor(entries, keyed, {"us", "en"}, "[Google]\nPreset=Mojeek\nApiKey=mk\n", "golf", {});
    std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].keys["Mojeek"], "mk") << "an old file's key is its section's preset's";
    EXPECT_EQ(rows[0].keys.count("DataForSEO"), 0u);
    // The key format comes from the preset: DataForSEO's Login line makes it login:password.
    EXPECT_EQ(rows[0].guides["DataForSEO"].keyFormat, "login:password");
    EXPECT_EQ(rows[0].guides["Mojeek"].description, "Mojeek: an index of its own.");
    // The guide under the empty name covers a row with no preset.
    EXPECT_TRUE(rows[0].guides[""].takesKey) << "a section made by hand may use a key";

    // Switched to DataForSEO without typing, as the dialog leaves it.
    rows[0].preset = "DataForSEO";
    // This is the dialog's state after switching presets: the key field is empty, and the old key
    // stays in keys under Mojeek.
    rows[0].key = "";
    const std::string trial = editor.FileFor(rows, editor.Place());
    // The Mojeek key moves to [Keys] under the preset's file name, and the section gets no ApiKey
    // because DataForSEO has none typed.
    EXPECT_EQ(trial, "[Google]\nPreset=DataForSEO\n\n[Keys]\nmojeek=mk\n");
    EXPECT_EQ(editor.Save(rows, editor.Place()), "");

    // Opened again: DataForSEO has no key, Mojeek still has its own.
    const SourcesEditor again(std::vector<SourceEntry>{{"Google", "Google", "counts", "DataForSEO"}}, keyed,
                              {"us", "en"}, ReadUserSettingsFile(), "golf", {});
    rows = again.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].key, "");
    EXPECT_EQ(rows[0].keys["Mojeek"], "mk");
    rows[0].preset = "Mojeek";
    rows[0].key = rows[0].keys["Mojeek"];
    // The stray space and line break are expected to be cleaned before writing.
    rows[0].keys["DataForSEO"] = " me@example.com:pw\n";
    // Every preset's key is written once in [Keys], and the chosen preset's key also stands as
    // ApiKey in the row's section.
    EXPECT_EQ(again.FileFor(rows, again.Place()),
              "[Google]\nPreset=Mojeek\nApiKey=mk\n\n[Keys]\nmojeek=mk\ndataforseo=me@example.com:pw\n");
}

TEST_F(SourcesEditorTest, APresetNamedByItsFileNameStaysAsTheFileNamesIt) {
    // The dialog showed such a preset as "Built-in", and OK dropped it.
    const PresetLibrary keyed = KeyedPresets();
    // The preset is named by its file name, not by the Name line inside that file.
    const std::string file = "[Google]\nPreset=serpapi-google\nApiKey=sk\n";
    const SourcesEditor editor(std::vector<SourceEntry>{{"Google", "Google", "counts", "serpapi-google"}}, keyed,
                               {"us", "en"}, file, "golf", {});
    std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The row shows the preset's Name, so the dialog can match it in its list.
    EXPECT_EQ(rows[0].preset, "SerpApi (Google)");
    // The section text comes back unchanged. Only the country differs from the editor's place, so
    // only a Country line is added under [Search].
    EXPECT_EQ(editor.FileFor(rows, {"de", "en"}), file + "\n[Search]\nCountry=de\n");
}

TEST_F(SourcesEditorTest, AKeyOfTheWrongShapeOrAPlaceThatIsNoneIsNamedAndNothingIsSent) {
    const PresetLibrary keyed = KeyedPresets();
    int asked = 0;
    SourcesEditor::Hooks hooks;
    // Counts calls to the hook, which prove whether anything was sent.
    hooks.test = [&asked](std::size_t, const std::string&, const std::string&, SourcesEditor::Show) { ++asked; };
    const SourcesEditor editor(std::vector<SourceEntry>{{"Google", "Google", "counts", "DataForSEO"}}, keyed,
                               {"us", "en"}, "", "golf", hooks);
    std::vector<SourceRow> rows = editor.Rows();
    ASSERT_EQ(rows.size(), 1u);
    std::string shown;
    const auto show = [&shown](const std::string& text) { shown = text; };
    // An empty key for a preset that takes one is refused before the hook.
    editor.Test(0, rows, editor.Place(), "golf", show);
    EXPECT_EQ(shown, "DataForSEO needs a key (login:password); type it in the key field. Nothing was sent.");
    // A key without a colon has the wrong shape for login:password.
    rows[0].key = "me@example.com";
    editor.Test(0, rows, editor.Place(), "golf", show);
    EXPECT_EQ(shown, "The DataForSEO key is two parts joined by a colon (login:password); the key given is not. "
                     "Nothing was sent.");
    EXPECT_EQ(asked, 0);
    // Check puts the row's label in front of the key problem.
    EXPECT_EQ(editor.Check(rows, editor.Place()),
              "Google: The DataForSEO key is two parts joined by a colon (login:password); the key given is not.");
    // A trailing line break is cleaned away and does not count against the shape.
    rows[0].key = "me@example.com:pw\n";
    EXPECT_EQ(editor.Check(rows, editor.Place()), "");
    // "uk" is taken as a country, as CountryCodeOf maps it to gb.
    EXPECT_EQ(editor.Check(rows, {"uk", "en"}), "");
    EXPECT_EQ(editor.Check(rows, {"xx", "en"}),
              "\"xx\" is no country; choose one from the Country list, such as United Kingdom or gb.");
    EXPECT_EQ(editor.Check(rows, {"us", "Klingonish"}),
              "\"Klingonish\" is no language; choose one from the Language list, such as English or en.");
    // Only once Check finds nothing does Test reach the hook.
    editor.Test(0, rows, editor.Place(), "golf", show);
    EXPECT_EQ(asked, 1);
}

} // namespace
} // namespace tw
