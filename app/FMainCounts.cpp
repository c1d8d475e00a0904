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
    hooks.asked = [this, precise](RowId row, int engine, CellResult result) {
        cellOutcomes_.Record(row, engine, precise, result, (*fetcher_).LastOutcome().Describe());
    };
    ResultCountRun run(Items, (*fetcher_), StopRequested, precise, std::move(hooks), engines_.engines);
    run.Run();
}

void TfrmMain::LoadEngineProfiles() {
    sources_ = SourceSettings{};
    engines_ = LoadEngineSettings(ProgramFolder(), [this](const std::string& path, std::string_view text) {
        ApplySourceFile(sources_, path, text);
    });
    IdHTTP1->SetProxy(engines_.proxy);
    std::vector<ProfileProblem> problems = engines_.problems;
    problems.insert(problems.end(), sources_.problems.begin(), sources_.problems.end());
    if (!problems.empty())
        ShowMessageBox(EngineProblemsMessage(problems));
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
