// The main window's handlers for: Result count gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "base/Paths.h"
#include "counts/EngineFiles.h"
#include "counts/FSelectSearch.h"
#include "counts/core/ResultCountRun.h"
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
constexpr const char* kStopCaption = "Stop";
} // namespace

void TfrmMain::btnGatherDataClick() {
    if (Items.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    if (FromQ(ui_->btnGatherData->text()) != kGatherDataCaption) {
        // Stop: the request under way is cut and the run winds down.
        StopRequested.Set();
        RestoreGatherDataButton();
        return;
    }
    // Also refuses a new start while a stopped run is still winding down.
    auto scope = NetworkActions.TryBegin();
    if (!scope) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    {
        TfrmSelSearch dialog(this);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        SearchType = dialog.PreciseChosen() ? stPrecise : stBroad;
    }
    Items.SetColumnClick(false);
    StopRequested.Clear();
    ui_->btnGatherData->setText(ToQ(kStopCaption));
    runHoldsNetwork_.emplace(std::move(*scope));
    GatherSearchData();
}

void TfrmMain::GatherSearchData() {
    const bool precise = SearchType == stPrecise;
    ResultCountRun::Hooks hooks;
    hooks.rowsGone = [this] { RestoreGatherDataButton(); };
    hooks.asked = [this, precise](RowId row, int engine, CellResult result, const std::string& reason) {
        cellOutcomes_.Record(row, engine, precise, result, reason);
    };
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherDataClick", what); };
    hooks.ended = [this] { GatherDataEnded(); };
    countRun_ =
        std::make_unique<ResultCountRun>(Items, *fetcher_, StopRequested, runClock_, static_cast<FetchView&>(*this),
                                         precise, std::move(hooks), engines_.engines, engines_.parallelEngines);
    countRun_->Start();
}

void TfrmMain::GatherDataEnded() {
    RestoreGatherDataButton();
    runHoldsNetwork_.reset();
    CloseIfAsked();
}

void TfrmMain::LoadEngineProfiles() {
    engines_ = LoadEngineSettings(ProgramFolder());
    IdHTTP1->SetProxy(engines_.proxy);
    if (!engines_.problems.empty())
        ShowMessageBox(EngineProblemsMessage(engines_.problems));
}

std::string TfrmMain::EngineCellNote(int row, int column) const {
    for (std::size_t e = 0; e < engines_.engines.size(); ++e) {
        const EngineProfile& engine = engines_.engines[e];
        if (engine.column != column)
            continue;
        const auto outcome = cellOutcomes_.Find(Items.IdAt(row), static_cast<int>(e));
        return outcome ? DescribeOutcome(engine, Items.GetCell(row, 1), *outcome) : std::string();
    }
    return {};
}

void TfrmMain::RestoreGatherDataButton() {
    ui_->btnGatherData->setText(ToQ(kGatherDataCaption));
    Items.SetColumnClick(true);
}

} // namespace tw
