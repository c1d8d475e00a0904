#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/EngineAdvice.h"
#include "counts/core/EngineProfiles.h"
#include "counts/core/ResultCountRun.h"
#include "table/core/KeywordTable.h"
#include "web/RunTimer.h"
#include "web/RunWindow.h"
#include "web/core/NetworkBusy.h"
#include "web/core/PageSource.h"
#include "web/core/ProgressView.h"
#include "web/core/RunControl.h"
#include "web/core/StopState.h"

#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

enum SearchTypes : std::int32_t { stPrecise = 0, stBroad = 1, stInTitles = 2 };

inline constexpr const char* kGatherDataCaption = "Gather Data";

// "Gather Data" and "Gather Data for empty cells…": the search type
// question, the run and its Stop, the engine settings it asks with, and the
// outcome of every engine cell a run asked, for the cells' notes.
//
// A run goes on after the click that started it, holding the network until
// it ends; the window hears of its end through ended.
class GatherDataController {
public:
    GatherDataController(KeywordTable& table, PageSource& pages, StopState& stop, NetworkBusy& network,
                         RunWindow window);
    ~GatherDataController();
    GatherDataController(const GatherDataController&) = delete;
    GatherDataController& operator=(const GatherDataController&) = delete;

    // "Gather Data": Stop while a run goes, else a run over every cell.
    void GatherDataClick();
    // "Gather Data for empty cells…": a run over the cells still empty.
    void GatherEmptyCellsClick();

    // The settings of this load; cells asked before keep the settings that
    // asked them, for their notes.
    void UseSettings(EngineSettings settings);
    const EngineSettings& Settings() const { return settings_; }
    // What the engine cell's tooltip tells of how it was asked; empty for a
    // cell no run asked.
    std::string CellNote(int row, int column) const;
    // What the cells the last run asked tell of the built-in engines, with
    // the settings that asked them; empty before any run.
    Advice RunAdvice() const;
    // The table has been emptied: the outcomes go with its rows.
    void ForgetOutcomes() { outcomes_.Clear(); }

    // Whether a run goes or winds down.
    bool Going() const { return going_.has_value(); }
    RunControl& Control() { return control_; }
    std::int32_t SearchType() const { return searchType_; }
    // A run starts (false) or has ended (true): no sort may reorder the
    // rows under it.
    std::function<void(bool sortable)> OnSortable;
    // An "in titles" run is about to start: the window shows KGR.
    std::function<void()> OnInTitles;
    void SetSearchType(std::int32_t type) { searchType_ = type; }

private:
    void GatherData(ResultCountRun::Cells cells);
    void StartRun(ResultCountRun::Cells cells);
    void Ended();

    KeywordTable& table_;
    PageSource& pages_;
    StopState& stop_;
    RunWindow window_;
    RunControl control_;
    std::int32_t searchType_ = stPrecise;
    EngineSettings settings_;
    // The profiles of every load of the settings this session, oldest first.
    std::vector<EngineProfileSet> generations_;
    CellOutcomes outcomes_;
    // The generation of the settings the last run asked with.
    std::optional<std::uint32_t> runGeneration_;
    std::optional<RunControl::Run> going_;
    RunTimer clock_;
    // A wait asked by a source counts down in the status bar.
    QTimer countdown_;
    // Kept until the next run: it ends from the event loop.
    std::unique_ptr<ResultCountRun> run_;
};

} // namespace tw
