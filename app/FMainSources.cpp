// The main window's handler for the Sources dialog: it opens the dialog
// through its editor and runs the tests the dialog asks for.
#include "app/FMain.h"
#include "app/ProgramSettings.h"
#include "counts/core/CountReading.h"
#include "sources/SettingsFiles.h"
#include "sources/SourcesEditor.h"
#include "suggest/SourceRuns.h"
#include "table/TablePanel.h"
#include "ui/MessageBox.h"
#include "web/ShownPages.h"

#include <memory>

namespace tw {

namespace {
constexpr const char* kSuggestionsRow = "Suggestions";
constexpr const char* kSearchesRow = "Searches";
} // namespace

std::string TfrmMain::HeadingNote(int column) const {
    const SearchPlace& place = gatherData_->Settings().search;
    if (column == kSearchesColumn)
        return SourceNote(KeywordTable::ColumnCaption(column), gatherKeywords_->Sources().volume.request.preset, place);
    for (const EngineProfile& engine : gatherData_->Settings().engines)
        if (engine.column == column)
            return SourceNote(KeywordTable::ColumnCaption(column), engine.request.preset, place);
    return {};
}

void TfrmMain::actSourcesClick() {
    // The dialog's tests download, and new settings must not change a run
    // under way.
    auto scope = NetworkActions.TryBegin();
    if (!scope) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A test still winding down after the dialog has gone keeps the network
    // busy until its end.
    const auto busy = std::make_shared<NetworkBusy::Scope>(std::move(*scope));
    // The engine columns, then the suggestion source and the source of
    // monthly searches.
    std::vector<SourceEntry> entries;
    for (const EngineProfile& engine : gatherData_->Settings().engines)
        entries.push_back({engine.name, engine.name, kCountsPresetKind, engine.request.preset});
    entries.push_back(
        {kSuggestSection, kSuggestionsRow, kSuggestPresetKind, gatherKeywords_->Sources().suggest.request.preset});
    entries.push_back(
        {kVolumeSection, kSearchesRow, kVolumePresetKind, gatherKeywords_->Sources().volume.request.preset, "None"});
    const KeywordTable& rows = table_->Rows();
    const std::string keyword = !MainKeyword.empty()  ? MainKeyword
                                : rows.RowCount() > 0 ? std::string(rows.GetCell(0, 1))
                                                      : std::string();

    SourcesEditor::Hooks hooks;
    // Each test asks with the settings as OK would leave them, through
    // their proxy, its page shown in the status bar as a run's.
    hooks.test = [this, busy](std::size_t row, const std::string& trialFile, const std::string& word,
                              SourcesEditor::Show show) {
        const ProgramSettings trial = ReadProgramSettings(&trialFile);
        StopRequested.Clear();
        // Lives until the answer has come.
        auto shown = std::make_shared<ShownPages>(*fetcher_, StopRequested, static_cast<ProgressView&>(*this));
        auto answered = [show = std::move(show), busy, shown](const std::string& result) { show(result); };
        const EngineProfileSet& engines = trial.engines.engines;
        if (row >= engines.size())
            TestSource(trial.sources, row == engines.size(), word, *shown, trial.engines.proxy, std::move(answered));
        else
            TestEngine(engines[row], word, *shown, trial.engines.proxy, std::move(answered));
    };
    hooks.cut = [this] { StopRequested.Set(); };
    // At once, without a restart: the profiles, the presets and the proxy.
    hooks.saved = [this] { LoadEngineProfiles(); };
    SourcesEditor editor(std::move(entries), gatherData_->Settings().presets, gatherData_->Settings().search,
                         ReadUserSettingsFile(), keyword, std::move(hooks));
    editor.Edit(this);
}

} // namespace tw
