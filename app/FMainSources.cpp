// The main window's handlers for: the Sources dialog, where each engine
// column gets a preset and a key. They read the dialog and call the
// subsystems, which hold the logic.
#include "app/FMain.h"
#include "base/IniFile.h"
#include "base/Paths.h"
#include "counts/EngineFiles.h"
#include "counts/core/CountReading.h"
#include "suggest/SourceRuns.h"
#include "suggest/core/PhraseKey.h"
#include "ui/FSources.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "web/core/SourceChoices.h"

#include <memory>

namespace tw {

namespace {
constexpr const char* kTypeAKeyword = "type a keyword to test with";

constexpr const char* kSuggestionsRow = "Suggestions";
constexpr const char* kSearchesRow = "Searches";

// The section of the settings file each row of the dialog sets: the engine
// columns, then the suggestion source and the source of monthly searches.
std::vector<std::string> SectionsOf(const EngineSettings& settings) {
    std::vector<std::string> sections;
    for (const EngineProfile& engine : settings.engines)
        sections.push_back(engine.name);
    sections.push_back(kSuggestSection);
    sections.push_back(kVolumeSection);
    return sections;
}

std::vector<std::string> PresetNames(const PresetLibrary& presets, const char* kind) {
    std::vector<std::string> names;
    for (const Preset* p : presets.OfKind(kind))
        names.push_back(p->name);
    return names;
}

SourceChoices ChoicesOf(const EngineSettings& settings, const std::vector<SourceRow>& rows,
                        const TfrmSources::Place& place) {
    SourceChoices choices;
    const std::vector<std::string> sections = SectionsOf(settings);
    for (std::size_t i = 0; i < rows.size() && i < sections.size(); ++i)
        choices.sources.push_back({sections[i], rows[i].preset, rows[i].key});
    choices.country = place.country;
    choices.language = place.language;
    return choices;
}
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
    const std::string userFile = ReadUserEngineFile();
    const IniFile user = IniFile::Parse(userFile);
    std::vector<SourceRow> rows;
    const std::vector<std::string> presets = PresetNames(engines_.presets, kCountsPresetKind);
    for (const EngineProfile& engine : engines_.engines)
        // Only the user's own key is shown: one that the program folder's
        // file gives stays the reseller's.
        rows.push_back({engine.name, presets, engine.preset, user.ReadString(engine.name, "ApiKey")});
    rows.push_back({kSuggestionsRow, PresetNames(engines_.presets, kSuggestPresetKind), sources_.suggest.request.preset,
                    user.ReadString(kSuggestSection, "ApiKey")});
    rows.push_back({kSearchesRow, PresetNames(engines_.presets, kVolumePresetKind), sources_.volume.request.preset,
                    user.ReadString(kVolumeSection, "ApiKey")});
    const TfrmSources::Place place{engines_.search.country, engines_.search.language};
    const SourceChoices before = ChoicesOf(engines_, rows, place);
    const std::string keyword = !MainKeyword.empty()   ? MainKeyword
                                : Items.RowCount() > 0 ? std::string(Items.GetCell(0, 1))
                                                       : std::string();

    TfrmSources* shown = nullptr;
    const auto test = [&](std::size_t row, std::function<void(const std::string&)> show) {
        const std::string word = shown->Keyword();
        if (word.empty()) {
            show(kTypeAKeyword);
            return;
        }
        // The settings as OK would leave them.
        const SourceChoices after = ChoicesOf(engines_, shown->Rows(), shown->SearchPlace());
        const std::string trialFile = WriteSourceChoices(userFile, before, after);
        SourceSettings trialSources;
        const EngineSettings trial = LoadSettings(trialSources, &trialFile);
        IdHTTP1->SetProxy(trial.proxy);
        StopRequested.Clear();
        if (row >= trial.engines.size()) {
            auto answered = [this, show = std::move(show), busy](const std::string& result) {
                IdHTTP1->SetProxy(engines_.proxy);
                show(result);
            };
            try {
                TestSource(trialSources, row == trial.engines.size(), word, std::move(answered));
            } catch (...) {
                IdHTTP1->SetProxy(engines_.proxy);
                throw;
            }
            return;
        }
        const EngineProfile engine = trial.engines[row];
        EngineRequest request = BuildEngineRequest(engine, true, word);
        const auto answered = [this, engine, word, show = std::move(show), busy](const PageAnswer& answer) {
            IdHTTP1->SetProxy(engines_.proxy);
            show(DescribeTest(engine, true, word, ReadEngineReply(engine, answer.ok, answer.page, answer.outcome)));
        };
        try {
            fetcher_->Fetch({std::move(request.address), std::move(request.options), false}, answered);
        } catch (...) {
            IdHTTP1->SetProxy(engines_.proxy);
            throw;
        }
    };
    TfrmSources dialog(std::move(rows), place, keyword, test, this);
    shown = &dialog;
    // Cancel, Escape or closing the window cut a test under way.
    connect(&dialog, &QDialog::rejected, this, [this] { StopRequested.Set(); });
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    const SourceChoices after = ChoicesOf(engines_, dialog.Rows(), dialog.SearchPlace());
    if (after == before)
        return;
    if (const std::string error = WriteUserEngineFile(WriteSourceChoices(userFile, before, after)); !error.empty()) {
        ShowMessageBox("The sources could not be saved in " + UserEngineFilePath() + ": " + error);
        return;
    }
    // At once, without a restart: the profiles, the presets and the proxy.
    LoadEngineProfiles();
}

void TfrmMain::TestSource(const SourceSettings& sources, bool suggestions, const std::string& keyword,
                          std::function<void(const std::string&)> show) {
    // Each source lives until its answer has come.
    if (suggestions) {
        if (!sources.suggest.Configured()) {
            show("the built-in service; \"Gather Keywords\" asks it");
            return;
        }
        auto source = std::make_shared<ProfileSuggestionSource>(sources.suggest, *fetcher_);
        if (!source->Problem().empty()) {
            show("no answer\n" + source->Problem());
            return;
        }
        source->Ask(TidyPhrase(keyword), [source, show = std::move(show)](const SuggestionAnswer& answer) {
            show(DescribeSuggestionTest(answer));
        });
        return;
    }
    if (!sources.volume.Configured()) {
        show("no source of monthly searches is chosen");
        return;
    }
    auto source = std::make_shared<ProfileVolumeSource>(sources.volume, *fetcher_);
    if (!source->Problem().empty()) {
        show("no answer\n" + source->Problem());
        return;
    }
    source->Ask({TidyPhrase(keyword)}, [source, keyword, show = std::move(show)](const VolumeAnswer& answer) {
        show(DescribeVolumeTest(answer, keyword));
    });
}

} // namespace tw
