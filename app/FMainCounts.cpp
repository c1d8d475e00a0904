// The main window's handlers for: Result count gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "base/Paths.h"
#include "counts/FSelectSearch.h"
#include "counts/core/EngineAdvice.h"
#include "counts/core/ResultCountRun.h"
#include "sources/SettingsFiles.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QPushButton>

namespace tw {

namespace {
constexpr const char* kNoKeywordsMessage = "You need add keywords to gather data from search engines.";
constexpr const char* kGatherDataCaption = "Gather Data";
constexpr const char* kNoEmptyCellsMessage = "Every keyword has all its counts already.";
} // namespace

// Builds the Gather Data run's control. The button shows each caption the run sets, and heading
// clicks stay off from the run's start to its end, so no sort can change the row order while cells
// are being filled.
RunControl TfrmMain::MakeGatherDataRun() {
    RunControl::Hooks hooks;
    hooks.showCaption = [this](const std::string& caption) { ui_->btnGatherData->setText(ToQ(caption)); };
    // No sort may reorder the rows under the run.
    hooks.runStarts = [this] { Items.SetColumnClick(false); };
    hooks.runEnds = [this] { Items.SetColumnClick(true); };
    return RunControl(kGatherDataCaption, NetworkActions, StopRequested, std::move(hooks));
}

// One button both starts and stops a run. With no rows it only shows a message. While the run can
// still be stopped, the click stops it. Otherwise a run over every cell starts.
void TfrmMain::btnGatherDataClick() {
    if (Items.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    if (gatherDataRun_.Stoppable()) {
        // The request under way is cut and the run winds down.
        gatherDataRun_.Stop();
        return;
    }
    GatherData(ResultCountRun::Cells::All);
}

// Unlike the button, this action never stops a run. A table where every row already has a count
// from every configured engine gets a message, not the search dialog.
void TfrmMain::actGatherEmptyCellsClick() {
    if (Items.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    if (!ResultCountRun::AnyEmptyCell(Items, engines_.engines)) {
        ShowMessageBox(kNoEmptyCellsMessage);
        return;
    }
    GatherData(ResultCountRun::Cells::EmptyOnly);
}

void TfrmMain::GatherData(ResultCountRun::Cells cells) {
    // Also refuses a new start while a run goes or a stopped one is still
    // winding down.
    auto run = gatherDataRun_.TryBegin();
    // When TryBegin yields nothing, the user is asked to wait and nothing else changes.
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    {
        // Cancel returns before Go, so the begun run is dropped without ever going. On OK, the
        // precise or broad choice is kept in SearchType for the run.
        TfrmSelSearch dialog(this);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        SearchType = dialog.PreciseChosen() ? stPrecise : stBroad;
    }
    // Go is called before the run moves into gatherDataGoing_, which keeps it until
    // GatherDataEnded ends and releases it.
    run->Go();
    gatherDataGoing_.emplace(std::move(*run));
    GatherSearchData(cells);
}

void TfrmMain::GatherSearchData(ResultCountRun::Cells cells) {
    const bool precise = SearchType == stPrecise;
    ResultCountRun::Hooks hooks;
    hooks.rowsGone = [this] { gatherDataRun_.ShowStopped(); };
    // The newest entry of engineGenerations_, the one LoadEngineProfiles pushed last. After the
    // first load and one reload the vector holds two lists, so generation is 1.
    const auto generation = static_cast<std::uint32_t>(engineGenerations_.size() - 1);
    // Each answer is recorded with the search kind and generation captured at the start. Its note
    // is therefore described later with the settings that asked it, even after a reload.
    hooks.asked = [this, precise, generation](RowId row, int engine, CellResult result, const std::string& reason) {
        cellOutcomes_.Record(row, engine, precise, result, reason, generation);
    };
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherDataClick", what); };
    hooks.ended = [this] { GatherDataEnded(); };
    countRun_ =
        std::make_unique<ResultCountRun>(Items, *fetcher_, StopRequested, runClock_, static_cast<FetchView&>(*this),
                                         precise, std::move(hooks), engines_.engines, engines_.parallelEngines);
    countRun_->Start(cells);
}

// Advice is rebuilt from the recorded outcomes first. The run is ended and released before
// CloseIfAsked, so a close that waited for this run sees nothing running and goes ahead.
void TfrmMain::GatherDataEnded() {
    const auto generation = static_cast<std::uint32_t>(engineGenerations_.size() - 1);
    advice_.RunEnded(BuiltInEnginesAdvice(Items, cellOutcomes_, engines_.engines, generation));
    ShowAdvice();
    gatherDataGoing_->End();
    gatherDataGoing_.reset();
    CloseIfAsked();
}

// Both results start empty, so nothing from an earlier load survives a reload. The readers are
// registered before any file is read, and SetSearchPlace runs only after every file is in.
EngineSettings TfrmMain::LoadSettings(SourceSettings& sources, const std::string* userFile) {
    sources = SourceSettings{};
    EngineSettings settings;
    // One reader of the files, each section to its own subsystem; the
    // sections are named in problems in this order.
    SettingsReader reader;
    RegisterEngineSections(reader, settings);
    RegisterSourceSections(reader, sources);
    RegisterNetworkSection(reader, settings);
    if (userFile)
        ReadSettingsFiles(ProgramFolder(), *userFile, reader, settings.presets, settings.problems);
    else
        ReadSettingsFiles(ProgramFolder(), reader, settings.presets, settings.problems);
    SetSearchPlace(sources, settings.search);
    return settings;
}

void TfrmMain::LoadEngineProfiles() {
    // Each load appends a copy of the engine list and never removes one, so a generation index
    // stays valid for as long as the window lives.
    engines_ = LoadSettings(sources_);
    // Cells asked before keep the settings that asked them, for their notes.
    engineGenerations_.push_back(engines_.engines);
    IdHTTP1->SetProxy(engines_.proxy);
    // Engine problems come first in one message, followed by source problems.
    std::vector<ProfileProblem> problems = engines_.problems;
    problems.insert(problems.end(), sources_.problems.begin(), sources_.problems.end());
    advice_.SettingsLoaded(AnyOwnSource(engines_.engines));
    ShowAdvice();
    if (!problems.empty())
        ShowMessageBox(SettingsProblemsMessage(problems));
}

// Only the first engine placed in the asked column counts. A cell with no outcome, or one whose
// generation is outside the kept lists, gets an empty note. Otherwise the note uses that
// generation's engine and the row's column-1 keyword.
std::string TfrmMain::EngineCellNote(int row, int column) const {
    for (std::size_t e = 0; e < engines_.engines.size(); ++e) {
        if (engines_.engines[e].column != column)
            continue;
        const auto outcome = cellOutcomes_.Find(Items.IdAt(row), static_cast<int>(e));
        if (!outcome || outcome->generation >= engineGenerations_.size())
            return {};
        return DescribeOutcome(engineGenerations_[outcome->generation][e], Items.GetCell(row, 1), *outcome);
    }
    return {};
}

} // namespace tw
