// The main window's handlers for: Result count gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "base/Paths.h"
#include "counts/EngineFiles.h"
#include "counts/FSelectSearch.h"
#include "counts/core/ResultCountRun.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/Pump.h"
#include "ui/QtText.h"
#include "ui_FMain.h"
#include "web/Pause.h"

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
        // Stop: the run notices the flag when control comes back to it.
        StopRequested.Set();
        RestoreGatherDataButton();
        PumpMessages();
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
    // A failure that ends the run still goes on to the failure report, but
    // must not leave the button reading "Stop" or sorting switched off.
    struct RestoreOnExit {
        TfrmMain& window;
        ~RestoreOnExit() { window.RestoreGatherDataButton(); }
    } restore{*this};
    GatherSearchData();
    ui_->btnGatherData->setText(ToQ(kGatherDataCaption));
    PumpMessages();
    Items.SetColumnClick(true);
}

void TfrmMain::GatherSearchData() {
    const bool precise = SearchType == stPrecise;
    ResultCountRun::Hooks hooks;
    hooks.pump = [] { PumpMessages(); };
    hooks.rowsGone = [this] { RestoreGatherDataButton(); };
    hooks.pause = [this](int ms) { PauseWithEvents(StopRequested, ms); };
    const auto generation = static_cast<std::uint32_t>(engineGenerations_.size() - 1);
    hooks.asked = [this, precise, generation](RowId row, int engine, CellResult result, const std::string& reason) {
        cellOutcomes_.Record(row, engine, precise, result, reason, generation);
    };
    ResultCountRun run(Items, (*fetcher_), StopRequested, precise, std::move(hooks), engines_.engines);
    run.Run();
}

void TfrmMain::LoadEngineProfiles() {
    engines_ = LoadEngineSettings(ProgramFolder());
    // Cells asked before keep the settings that asked them, for their notes.
    engineGenerations_.push_back(engines_.engines);
    IdHTTP1->SetProxy(engines_.proxy);
    if (!engines_.problems.empty())
        ShowMessageBox(EngineProblemsMessage(engines_.problems));
}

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

void TfrmMain::RestoreGatherDataButton() {
    ui_->btnGatherData->setText(ToQ(kGatherDataCaption));
    Items.SetColumnClick(true);
}

} // namespace tw
