// The main window's handlers for: "Gather Data", "Gather Keywords" and "Get
// searches". They read the window and call the features' controllers, which
// hold the runs.
#include "app/FMain.h"
#include "app/ProgramSettings.h"
#include "counts/core/EngineAdvice.h"
#include "sources/core/SettingsFile.h"
#include "suggest/core/SuggestAdvice.h"
#include "table/TableMenu.h"
#include "table/TablePanel.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QPushButton>

namespace tw {

void TfrmMain::WireRuns() {
    const auto window = [this](QPushButton* button, std::function<void()> ended) {
        return RunWindow{static_cast<ProgressView&>(*this), this,
                         [button](const std::string& caption) { button->setText(ToQ(caption)); },
                         [this, ended = std::move(ended)] {
                             if (ended)
                                 ended();
                             CloseIfAsked();
                         }};
    };
    // The end of a run shows on the info bar what its cells tell of the
    // built-in engines.
    gatherData_ = std::make_unique<GatherDataController>(table_->Rows(), *fetcher_, StopRequested, NetworkActions,
                                                         window(ui_->btnGatherData, [this] {
                                                             advice_.RunEnded(gatherData_->RunAdvice());
                                                             ShowAdvice();
                                                         }));
    gatherKeywords_ = std::make_unique<GatherKeywordsController>(
        table_->Rows(), *fetcher_, StopRequested, NetworkActions, window(ui_->btnGatherKeyword, {}),
        [this] { return gatherData_->Settings().proxy; }, *trust_);
    gatherKeywords_->UseAdviceHooks({[this](const Advice& advice) {
        advice_.RunEnded(advice);
        ShowAdvice();
    }});
}

void TfrmMain::btnGatherDataClick() {
    gatherData_->GatherDataClick();
}

void TfrmMain::actGatherEmptyCellsClick() {
    gatherData_->GatherEmptyCellsClick();
}

void TfrmMain::btnGatherKeywordClick() {
    gatherKeywords_->GatherKeywordsClick(MainKeyword);
}

void TfrmMain::actGetSearchesClick() {
    // Without a selection, every row: those a stopped run kept get theirs
    // without a step of their own.
    const KeywordTable& table = table_->Rows();
    std::vector<int> chosen = SelectedRows(*ui_->lvwItems);
    if (chosen.empty())
        for (int row = 0; row < table.RowCount(); ++row)
            chosen.push_back(row);
    std::vector<RowId> rows;
    rows.reserve(chosen.size());
    for (const int row : chosen)
        rows.push_back(table.IdAt(row));
    gatherKeywords_->GetSearchesClick(rows);
}

void TfrmMain::LoadEngineProfiles() {
    ProgramSettings settings = ReadProgramSettings();
    const std::vector<ProfileProblem> problems = settings.Problems();
    advice_.SettingsLoaded(AnyOwnSource(settings.engines.engines));
    gatherKeywords_->SetFreeSuggestAtHand(settings.engines.presets.Find(kFreeSuggestPreset, kSuggestPresetKind) !=
                                          nullptr);
    gatherData_->UseSettings(std::move(settings.engines));
    gatherKeywords_->UseSources(std::move(settings.sources));
    ShowAdvice();
    if (!problems.empty())
        ShowMessageBox(SettingsProblemsMessage(problems));
}

} // namespace tw
