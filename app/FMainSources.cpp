// The main window's handler for the Sources dialog: it opens the dialog
// through its editor and runs the tests the dialog asks for.
#include "app/FMain.h"
#include "counts/core/CountReading.h"
#include "sources/SettingsFiles.h"
#include "sources/SourcesEditor.h"
#include "suggest/SourceRuns.h"
#include "ui/MessageBox.h"

#include <memory>

namespace tw {

namespace {
constexpr const char* kSuggestionsRow = "Suggestions";
constexpr const char* kSearchesRow = "Searches";
} // namespace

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
    for (const EngineProfile& engine : engines_.engines)
        entries.push_back({engine.name, engine.name, kCountsPresetKind, engine.request.preset});
    entries.push_back({kSuggestSection, kSuggestionsRow, kSuggestPresetKind, sources_.suggest.request.preset});
    entries.push_back({kVolumeSection, kSearchesRow, kVolumePresetKind, sources_.volume.request.preset, "None"});
    const std::string keyword = !MainKeyword.empty()   ? MainKeyword
                                : Items.RowCount() > 0 ? std::string(Items.GetCell(0, 1))
                                                       : std::string();

    SourcesEditor::Hooks hooks;
    // Each test asks with the settings as OK would leave them, through
    // their proxy; the window's own comes back with the answer.
    hooks.test = [this, busy](std::size_t row, const std::string& trialFile, const std::string& word,
                              SourcesEditor::Show show) {
        SourceSettings trialSources;
        const EngineSettings trial = LoadSettings(trialSources, &trialFile);
        IdHTTP1->SetProxy(trial.proxy);
        StopRequested.Clear();
        auto answered = [this, show = std::move(show), busy](const std::string& result) {
            IdHTTP1->SetProxy(engines_.proxy);
            show(result);
        };
        try {
            if (row >= trial.engines.size())
                TestSource(trialSources, row == trial.engines.size(), word, *fetcher_, std::move(answered));
            else
                TestEngine(trial.engines[row], word, *fetcher_, std::move(answered));
        } catch (...) {
            IdHTTP1->SetProxy(engines_.proxy);
            throw;
        }
    };
    hooks.cut = [this] { StopRequested.Set(); };
    // At once, without a restart: the profiles, the presets and the proxy.
    hooks.saved = [this] { LoadEngineProfiles(); };
    SourcesEditor editor(std::move(entries), engines_.presets, engines_.search, ReadUserSettingsFile(), keyword,
                         std::move(hooks));
    editor.Edit(this);
}

} // namespace tw
