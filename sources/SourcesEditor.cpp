// The Sources dialog's logic: each source gets a preset and a key, and the
// country and language every source searches in; OK writes the user's
// settings file.
#include "sources/SourcesEditor.h"

#include "base/IniFile.h"
#include "sources/KeyStore.h"
#include "sources/SettingsFiles.h"
#include "sources/core/Countries.h"
#include "sources/core/KeyReferences.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "web/core/UUtils.h"

#include <utility>

namespace tw {

namespace {
// Shown in place of a test when no keyword is typed.
constexpr const char* kTypeAKeyword = "type a keyword to test with";

// A key the key store could not give shows as none, and stays as it is
// unless the user types another.
std::string ShownKey(std::string key) {
    // A value still holding a reference is one the key store could not give, since the user's file
    // is read with unread keys kept as references.
    return ReferencedName(key) ? std::string() : key;
}

std::vector<std::string> PresetNames(const PresetLibrary& presets, const std::string& kind) {
    std::vector<std::string> names;
    for (const Preset* p : presets.OfKind(kind))
        names.push_back(p->name);
    return names;
}
} // namespace

SourcesEditor::SourcesEditor(std::vector<SourceEntry> entries, const PresetLibrary& presets, SearchPlace place,
                             std::string userFile, std::string keyword, Hooks hooks)
    : entries_(std::move(entries)), presets_(presets), place_(std::move(place)), userFile_(std::move(userFile)),
      keyword_(std::move(keyword)), hooks_(std::move(hooks)) {
    before_ = ChoicesOf(Rows(), Place());
}

const Preset* SourcesEditor::PresetOf(std::size_t row, const std::string& name) const {
    // An out-of-range row or an empty name gives nullptr, the same as a name that finds no preset
    // of the row's kind.
    return row < entries_.size() && !name.empty() ? presets_.Find(name, entries_[row].presetKind) : nullptr;
}

std::map<std::string, std::string> SourcesEditor::KeptKeys() const {
    const IniFile user = IniFile::Parse(userFile_);
    std::map<std::string, std::string> keys;
    // The [Keys] entries go in first, so the try_emplace below fills only a preset with none
    // there. For example, [Keys] A=x together with a section using A with ApiKey=y leaves A with
    // x.
    for (const SourceEntry& entry : entries_)
        for (const Preset* p : presets_.OfKind(entry.presetKind))
            if (const std::string key = ShownKey(user.ReadString(kKeysSection, PresetEntryName(*p))); !key.empty())
                keys[PresetEntryName(*p)] = key;
    // An old file's key under a section is that section's preset's key.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (const Preset* p = PresetOf(i, entries_[i].preset))
            if (const std::string key = ShownKey(user.ReadString(entries_[i].section, "ApiKey")); !key.empty())
                keys.try_emplace(PresetEntryName(*p), key);
    return keys;
}

std::vector<SourceRow> SourcesEditor::Rows() const {
    // The user's file is parsed again on every call; nothing parsed is cached between calls.
    const IniFile user = IniFile::Parse(userFile_);
    const std::map<std::string, std::string> kept = KeptKeys();
    std::vector<SourceRow> rows;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const SourceEntry& entry = entries_[i];
        // row.key is the section's own ApiKey line, not the preset's [Keys] entry.
        SourceRow row{entry.label, PresetNames(presets_, entry.presetKind), entry.preset,
                      ShownKey(user.ReadString(entry.section, "ApiKey"))};
        row.builtIn = entry.builtIn;
        // The built-in source's field stays as it always was: a section
        // made by hand may ask with its own key.
        row.guides[std::string()] = {};
        for (const Preset* p : presets_.OfKind(entry.presetKind)) {
            // Each preset of the row's kind gets a guide by its name, and the key [Keys] keeps for
            // it when there is one.
            row.guides[p->name] = {PresetDescription(*p), KeyFormatOf(*p), TakesKey(*p)};
            if (const auto key = kept.find(PresetEntryName(*p)); key != kept.end())
                row.keys[p->name] = key->second;
        }
        // The row shows its preset by the name the list has.
        if (const Preset* p = PresetOf(i, row.preset)) {
            // The file may name the preset in a form that Find still matches, so the row takes the
            // list's name, and the section's own key overrides the kept key for that preset.
            row.preset = p->name;
            row.keys[p->name] = row.key;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

SourceChoices SourcesEditor::ChoicesOf(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    SourceChoices choices;
    const std::map<std::string, std::string> kept = KeptKeys();
    // The keys start as kept, so a preset the user left alone keeps its entry.
    std::map<std::string, std::string> keys = kept;
    for (std::size_t i = 0; i < rows.size() && i < entries_.size(); ++i) {
        const std::string key = CleanKey(rows[i].key);
        // A preset the user did not touch keeps the name its file gave it.
        const Preset* chosen = PresetOf(i, rows[i].preset);
        const Preset* before = PresetOf(i, entries_[i].preset);
        // For example, if the file says "x" and Find maps it to preset X, a row still on X writes
        // "x" back, so that line does not change.
        const std::string preset = chosen && chosen == before ? entries_[i].preset : rows[i].preset;
        choices.sources.push_back({entries_[i].section, preset, key});
        for (const auto& [name, typed] : rows[i].keys) {
            const Preset* p = PresetOf(i, name);
            if (!p)
                continue;
            // A key typed in any row counts; one left as it was counts not.
            const std::string value = p == chosen ? key : CleanKey(typed);
            const auto was = kept.find(PresetEntryName(*p));
            // Only a value that differs from the kept one is recorded, including an empty one,
            // which then drops the key at the filter below.
            if (value != (was == kept.end() ? std::string() : was->second))
                keys[PresetEntryName(*p)] = value;
        }
    }
    // What a section keeps needs no second line in [Keys].
    for (std::size_t i = 0; i < choices.sources.size(); ++i)
        if (const Preset* p = PresetOf(i, choices.sources[i].preset))
            if (const auto found = keys.find(PresetEntryName(*p));
                found != keys.end() && found->second == choices.sources[i].key)
                keys.erase(found);
    // Empty keys are left out, so a cleared key produces no [Keys] line.
    for (const auto& [entry, key] : keys)
        if (!key.empty())
            choices.keys[entry] = key;
    // The place is copied as typed; Check is what rejects a country or language that is not one.
    choices.country = place.country;
    choices.language = place.language;
    return choices;
}

std::string SourcesEditor::Check(const std::vector<SourceRow>& rows, const TfrmSources::Place& place,
                                 std::optional<std::size_t> row) const {
    for (std::size_t i = 0; i < rows.size() && i < entries_.size(); ++i) {
        // With row given, every other row is skipped, but the country and language below are
        // checked either way.
        if (row && *row != i)
            continue;
        const Preset* p = PresetOf(i, rows[i].preset);
        if (!p)
            continue;
        const std::string key = CleanKey(rows[i].key);
        // A test names its row itself, and sends nothing.
        const std::string where = row ? std::string() : rows[i].label + ": ";
        const std::string after = row ? " Nothing was sent." : "";
        if (std::string problem = KeyProblem(*p, key); !problem.empty())
            return where + problem + after;
        // An empty key is reported only for a test; saving with an empty key is allowed.
        if (row && key.empty() && TakesKey(*p))
            return p->name + " needs a key (" + KeyFormatOf(*p) + "); type it in the key field." + after;
    }
    // An empty country or language means none was chosen and passes.
    if (!place.country.empty() && !CountryCodeOf(place.country))
        return "\"" + place.country +
               "\" is no country; choose one from the Country list, such as United Kingdom or gb.";
    if (!place.language.empty() && !LanguageCodeOf(place.language))
        return "\"" + place.language + "\" is no language; choose one from the Language list, such as English or en.";
    return {};
}

std::string SourcesEditor::FileFor(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    // Only the change from before_ is applied to the user's file, so lines the dialog does not
    // handle stay as they are.
    return WriteSourceChoices(userFile_, before_, ChoicesOf(rows, place));
}

void SourcesEditor::Test(std::size_t row, const std::vector<SourceRow>& rows, const TfrmSources::Place& place,
                         const std::string& keyword, Show show) const {
    // The keyword is checked first, then the fields, and the hook is called only when both pass.
    if (keyword.empty()) {
        show(kTypeAKeyword);
        return;
    }
    // Nothing goes out that its service would refuse for its shape.
    if (const std::string problem = Check(rows, place, row); !problem.empty()) {
        show(problem);
        return;
    }
    // The trial file goes to the test only; it is never saved.
    hooks_.test(row, FileFor(rows, place), keyword, std::move(show));
}

std::string SourcesEditor::Save(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    const SourceChoices after = ChoicesOf(rows, place);
    // When nothing changed, nothing is written and saved is not called, so opening the dialog and
    // pressing OK leaves the file untouched.
    if (after == before_)
        return {};
    std::string note;
    if (std::string message = SaveUserSettingsFile(WriteSourceChoices(userFile_, before_, after), &note);
        !message.empty())
        return message;
    // saved runs only after a successful write, and the keyring note is still returned for the
    // caller to show.
    if (hooks_.saved)
        hooks_.saved();
    return note;
}

void SourcesEditor::Edit(QWidget* parent) {
    TfrmSources* shown = nullptr;
    // shown is captured by reference because the dialog is built with this lambda before its
    // address exists; it is set right after construction, before the dialog runs.
    const auto test = [this, &shown](std::size_t row, Show show) {
        Test(row, shown->Rows(), shown->SearchPlace(), shown->Keyword(), std::move(show));
    };
    TfrmSources dialog(Rows(), Place(), keyword_, test, parent);
    shown = &dialog;
    // The note is worked out once, when the dialog opens, by probing the key store.
    dialog.SetKeysNote(WhereKeysAreKept(UserSettingsFilePath()));
    dialog.SetCheck(
        [this](const std::vector<SourceRow>& rows, const TfrmSources::Place& place) { return Check(rows, place); });
    dialog.SetOpenLink([this](const std::string& address) {
        if (hooks_.openLink)
            hooks_.openLink(address);
        else
            OpenUrl(address);
    });
    if (hooks_.cut)
        QObject::connect(&dialog, &QDialog::rejected, &dialog, [this] { hooks_.cut(); });
    // Any result other than Accepted leaves the file unwritten.
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    // The one message box shows either a failed write or the note that the keys stayed in the
    // file.
    if (const std::string message = Save(dialog.Rows(), dialog.SearchPlace()); !message.empty())
        ShowMessageBox(message);
}

} // namespace tw
