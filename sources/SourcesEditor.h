#pragma once

#include "sources/FSources.h"
#include "sources/core/Presets.h"
#include "sources/core/SourceChoices.h"
#include "sources/core/SourceRequest.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tw {

// A source the Sources dialog offers: the section of the settings file it
// sets, the label of its row, the kind of preset it takes and the preset it
// has now.
struct SourceEntry {
    std::string section;
    std::string label;
    std::string presetKind;
    std::string preset;
    // What its first entry is called: "None" where the built-in source is
    // none.
    std::string builtIn = kBuiltInPreset;
};

// What the Sources dialog does: its rows from the sources and the user's
// own settings file, the file as the dialog's fields would leave it, a test
// of one row, and the file written when OK changed something. It asks no
// source itself: the owner's test does, with the settings of the file.
class SourcesEditor {
public:
    using Show = std::function<void(const std::string&)>;
    struct Hooks {
        // Asks the source of a row, set up as trialFile (the user's file as
        // OK would leave it) makes it, about the keyword; show gets the text.
        std::function<void(std::size_t row, const std::string& trialFile, const std::string& keyword, Show show)> test;
        // Cancel, Escape or closing the dialog cut a test under way.
        std::function<void()> cut;
        // The file was written: the new settings apply at once.
        std::function<void()> saved;
        // Opens a link of a preset's description; the program's browser
        // when not given.
        std::function<void(const std::string& address)> openLink;
    };

    // userFile: the user's settings file as it is now; keyword: the one a
    // test asks about at first.
    SourcesEditor(std::vector<SourceEntry> entries, const PresetLibrary& presets, SearchPlace place,
                  std::string userFile, std::string keyword, Hooks hooks);

    // The dialog's rows: only the user's own key is shown, as one that the
    // program folder's file gives stays the reseller's.
    std::vector<SourceRow> Rows() const;
    TfrmSources::Place Place() const { return {place_.country, place_.language}; }
    const std::string& Keyword() const { return keyword_; }

    // The user's file as these fields would leave it.
    std::string FileFor(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const;
    // Tests a row as the fields are now.
    void Test(std::size_t row, const std::vector<SourceRow>& rows, const TfrmSources::Place& place,
              const std::string& keyword, Show show) const;
    // Why the fields cannot be kept as they are (a key of the wrong shape
    // for its preset, a country or language that is none); empty when they
    // can. row: only that row's key is looked at.
    std::string Check(const std::vector<SourceRow>& rows, const TfrmSources::Place& place,
                      std::optional<std::size_t> row = std::nullopt) const;
    // Writes what the fields leave when it changes anything: empty when
    // that worked or nothing changed, else the message to show (also when
    // it worked but the keys stay in the file, the keyring not taking them).
    std::string Save(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const;

    // Shows the dialog and saves what OK leaves.
    void Edit(QWidget* parent);

private:
    SourceChoices ChoicesOf(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const;
    const Preset* PresetOf(std::size_t row, const std::string& name) const;
    // Each preset's key as the user's file keeps it, by entry name: [Keys],
    // then the key of each section that uses the preset.
    std::map<std::string, std::string> KeptKeys() const;

    std::vector<SourceEntry> entries_;
    const PresetLibrary& presets_;
    SearchPlace place_;
    std::string userFile_;
    std::string keyword_;
    Hooks hooks_;
    SourceChoices before_;
};

} // namespace tw
