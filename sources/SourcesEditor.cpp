// The Sources dialog's logic: each source gets a preset and a key, and the
// country and language every source searches in; OK writes the user's
// settings file.
#include "sources/SourcesEditor.h"

#include "base/IniFile.h"
#include "sources/SettingsFiles.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"

#include <utility>

namespace tw {

namespace {
constexpr const char* kTypeAKeyword = "type a keyword to test with";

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

std::vector<SourceRow> SourcesEditor::Rows() const {
    const IniFile user = IniFile::Parse(userFile_);
    std::vector<SourceRow> rows;
    for (const SourceEntry& entry : entries_)
        rows.push_back({entry.label, PresetNames(presets_, entry.presetKind), entry.preset,
                        user.ReadString(entry.section, "ApiKey")});
    return rows;
}

SourceChoices SourcesEditor::ChoicesOf(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    SourceChoices choices;
    for (std::size_t i = 0; i < rows.size() && i < entries_.size(); ++i)
        choices.sources.push_back({entries_[i].section, rows[i].preset, rows[i].key});
    choices.country = place.country;
    choices.language = place.language;
    return choices;
}

std::string SourcesEditor::FileFor(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    return WriteSourceChoices(userFile_, before_, ChoicesOf(rows, place));
}

void SourcesEditor::Test(std::size_t row, const std::vector<SourceRow>& rows, const TfrmSources::Place& place,
                         const std::string& keyword, Show show) const {
    if (keyword.empty()) {
        show(kTypeAKeyword);
        return;
    }
    hooks_.test(row, FileFor(rows, place), keyword, std::move(show));
}

std::string SourcesEditor::Save(const std::vector<SourceRow>& rows, const TfrmSources::Place& place) const {
    const SourceChoices after = ChoicesOf(rows, place);
    if (after == before_)
        return {};
    if (std::string message = SaveUserSettingsFile(WriteSourceChoices(userFile_, before_, after)); !message.empty())
        return message;
    if (hooks_.saved)
        hooks_.saved();
    return {};
}

void SourcesEditor::Edit(QWidget* parent) {
    TfrmSources* shown = nullptr;
    const auto test = [this, &shown](std::size_t row, Show show) {
        Test(row, shown->Rows(), shown->SearchPlace(), shown->Keyword(), std::move(show));
    };
    TfrmSources dialog(Rows(), Place(), keyword_, test, parent);
    shown = &dialog;
    if (hooks_.cut)
        QObject::connect(&dialog, &QDialog::rejected, &dialog, [this] { hooks_.cut(); });
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    if (const std::string message = Save(dialog.Rows(), dialog.SearchPlace()); !message.empty())
        ShowMessageBox(message);
}

} // namespace tw
