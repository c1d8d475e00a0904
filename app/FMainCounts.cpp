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
} // namespace

RunControl TfrmMain::MakeGatherDataRun() {
    RunControl::Hooks hooks;
    hooks.showCaption = [this](const std::string& caption) { ui_->btnGatherData->setText(ToQ(caption)); };
    // No sort may reorder the rows under the run.
    hooks.runStarts = [this] { Items.SetColumnClick(false); };
    hooks.runEnds = [this] { Items.SetColumnClick(true); };
    hooks.pump = [] { PumpMessages(); };
    return RunControl(kGatherDataCaption, NetworkActions, StopRequested, std::move(hooks));
}

void TfrmMain::btnGatherDataClick() {
    if (Items.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    if (gatherDataRun_.Stoppable()) {
        // The run notices the stop when control comes back to it.
        gatherDataRun_.Stop();
        return;
    }
    // Also refuses a new start while a stopped run is still winding down.
    auto run = gatherDataRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    {
        TfrmSelSearch dialog(this);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        SearchType = dialog.PreciseChosen() ? stPrecise : stBroad;
    }
    run->Go();
    GatherSearchData();
    run->End();
}

void TfrmMain::GatherSearchData() {
    const bool precise = SearchType == stPrecise;
    ResultCountRun::Hooks hooks;
    hooks.pump = [] { PumpMessages(); };
    hooks.rowsGone = [this] { gatherDataRun_.ShowStopped(); };
    hooks.pause = [this](int ms) { PauseWithEvents(StopRequested, ms); };
    hooks.asked = [this, precise](RowId row, int engine, CellResult result) {
        cellOutcomes_.Record(row, engine, precise, result, (*fetcher_).LastOutcome().Describe());
    };
    ResultCountRun run(Items, (*fetcher_), StopRequested, precise, std::move(hooks), engines_.engines);
    run.Run();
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

} // namespace tw
