/*
 * Drives the "Gather Data" commands: it checks the table, asks the search type and the spending
 * question, then starts a ResultCountRun through RunControl and holds it until the run's ended
 * hook fires. Each load of engine settings is appended as a generation, and every cell a run asks
 * is recorded in outcomes_ tagged with the generation it used. Notes and advice therefore describe
 * the settings that actually asked a cell, even after a reload. A one-second timer refreshes the
 * running run while it goes.
 */
#include "counts/GatherDataController.h"

#include "counts/FSelectSearch.h"
#include "counts/core/CountsSpending.h"
#include "sources/SpendQuestion.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"

namespace tw {

namespace {
constexpr const char* kNoKeywordsMessage = "You need add keywords to gather data from search engines.";
constexpr const char* kNoEmptyCellsMessage = "Every keyword has all its counts already.";
} // namespace

GatherDataController::GatherDataController(KeywordTable& table, PageSource& pages, StopState& stop,
                                           NetworkBusy& network, RunWindow window)
    : table_(table), pages_(pages), stop_(stop), window_(std::move(window)), control_(kGatherDataCaption, network, stop,
                                                                                      {window_.showCaption,
                                                                                       [this] {
                                                                                           // The second and third callbacks given to RunControl
                                                                                           // forward false and true to OnSortable; each does
                                                                                           // nothing when no handler is set.
                                                                                           if (OnSortable)
                                                                                               OnSortable(false);
                                                                                       },
                                                                                       [this] {
                                                                                           if (OnSortable)
                                                                                               OnSortable(true);
                                                                                       }}) {
    countdown_.setInterval(1000);
    QObject::connect(&countdown_, &QTimer::timeout, [this] {
        if (run_)
            run_->Refresh();
    });
}

GatherDataController::~GatherDataController() = default;

void GatherDataController::GatherDataClick() {
    if (table_.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    // The same button stops a run: while the control says a run can be stopped, a click stops it
    // instead of starting another.
    if (control_.Stoppable()) {
        // The request under way is cut and the run winds down.
        control_.Stop();
        return;
    }
    GatherData(ResultCountRun::Cells::All);
}

void GatherDataController::GatherEmptyCellsClick() {
    if (table_.RowCount() == 0) {
        ShowMessageBox(kNoKeywordsMessage);
        return;
    }
    // Checked before anything else is asked, so the user meets no dialog when there is nothing to
    // fetch.
    if (!ResultCountRun::AnyEmptyCell(table_, settings_.engines)) {
        ShowMessageBox(kNoEmptyCellsMessage);
        return;
    }
    GatherData(ResultCountRun::Cells::EmptyOnly);
}

void GatherDataController::GatherData(ResultCountRun::Cells cells) {
    // Also refuses a new start while a run goes or a stopped one is still
    // winding down.
    auto run = control_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    {
        TfrmSelSearch dialog(window_.dialogParent);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        // "In titles" is checked first, so it wins whatever the precise box says.
        searchType_ = dialog.InTitlesChosen() ? stInTitles : dialog.PreciseChosen() ? stPrecise : stBroad;
    }
    if (!MaySpend(CountsSpending(table_, settings_.engines, cells)))
        return;
    if (searchType_ == stInTitles && OnInTitles)
        OnInTitles();
    run->Go();
    // going_ holds the run until Ended, which is what Going() reports.
    going_.emplace(std::move(*run));
    StartRun(cells);
}

void GatherDataController::StartRun(ResultCountRun::Cells cells) {
    const bool precise = searchType_ == stPrecise;
    ResultCountRun::Hooks hooks;
    hooks.rowsGone = [this] { control_.ShowStopped(); };
    // The run is tagged with the newest generation, the one settings_ was stored with, since
    // UseSettings pushes each load as it stores it.
    const auto generation = static_cast<std::uint32_t>(generations_.size() - 1);
    runGeneration_ = generation;
    // The generation is captured by value, so cells stay tagged with this run's settings even if
    // they are reloaded mid-run.
    hooks.asked = [this, precise, generation](RowId row, int engine, CellResult result, const std::string& reason) {
        outcomes_.Record(row, engine, precise, result, reason, generation);
    };
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherDataClick", what); };
    hooks.ended = [this] { Ended(); };
    // Replaces the previous run object only now; the old one lived on because its end comes from
    // the event loop.
    run_ = std::make_unique<ResultCountRun>(
        table_, pages_, stop_, clock_, window_.status, precise, std::move(hooks), settings_.engines,
        settings_.parallelEngines ? SideBySideRoad() : OneAtATimeRoad(), settings_.proxy);
    run_->SetInTitles(searchType_ == stInTitles);
    countdown_.start();
    run_->Start(cells);
}

void GatherDataController::Ended() {
    countdown_.stop();
    going_->End();
    going_.reset();
    if (window_.ended)
        window_.ended();
}

void GatherDataController::UseSettings(EngineSettings settings) {
    settings_ = std::move(settings);
    generations_.push_back(settings_.engines);
}

Advice GatherDataController::RunAdvice() const {
    // Returns empty advice before any run, or when the tagged generation is out of range.
    if (!runGeneration_ || *runGeneration_ >= generations_.size())
        return {};
    return BuiltInEnginesAdvice(table_, outcomes_, generations_[*runGeneration_], *runGeneration_);
}

std::string GatherDataController::CellNote(int row, int column) const {
    // The first engine whose column matches decides the note; a column no engine uses gives empty.
    for (std::size_t e = 0; e < settings_.engines.size(); ++e) {
        if (settings_.engines[e].column != column)
            continue;
        const auto outcome = outcomes_.Find(table_.IdAt(row), static_cast<int>(e));
        if (!outcome || outcome->generation >= generations_.size())
            return {};
        // Describes the cell with that generation's profile for engine e and the text of column 1
        // as the keyword.
        return DescribeOutcome(generations_[outcome->generation][e], table_.GetCell(row, 1), *outcome);
    }
    return {};
}

} // namespace tw
