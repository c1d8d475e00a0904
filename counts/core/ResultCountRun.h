#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/ResultCounts.h"
#include "table/core/KeywordTable.h"
#include "web/core/PageSource.h"
#include "web/core/StopState.h"

#include <cstddef>
#include <functional>
#include <random>
#include <vector>

namespace tw {

// One "Gather Data" run: asks every engine for every row that the table held
// when the run began, and writes each count into the row it was asked for.
//
// Rows are followed by identity, not by position, because the window keeps
// handling clicks during the run: a row deleted meanwhile is skipped, a row
// that moved still gets its own counts, and rows added later are not asked.
// When none of the rows still to be asked is left, the run ends at once as
// the Stop button ends it, so that emptying the table never leaves a
// download hanging.
class ResultCountRun {
public:
    struct Hooks {
        // Lets the window handle waiting events; called after every page.
        std::function<void()> pump;
        // Puts the window back as Stop does (caption, sorting) when the run
        // ends because its rows are gone. Runs inside the handler that
        // removed them, so it must not pump.
        std::function<void()> rowsGone;
        // Waits ms milliseconds while the window handles events; a stop ends
        // the wait at once. Without it there is no pause.
        std::function<void(int ms)> pause;
        // A request was made for the row's engine (index into the profiles)
        // and ended so, for that reason (secrets masked); called before the
        // count is written.
        std::function<void(RowId row, int engine, CellResult result, const std::string& reason)> asked;
    };

    ResultCountRun(KeywordTable& table, PageSource& pages, StopState& stop, bool precise, Hooks hooks,
                   EngineProfileSet engines = BuiltInEngines());
    ~ResultCountRun();
    ResultCountRun(const ResultCountRun&) = delete;
    ResultCountRun& operator=(const ResultCountRun&) = delete;

    // Which cells a run asks for: every one, or only those still empty when
    // the run comes to them (a run that goes on where another stopped).
    enum class Cells { All, EmptyOnly };

    // Walks the rows; returns when every row is done or a stop is requested.
    // A failure of the page source passes out unchanged.
    void Run(Cells cells = Cells::All);

    // Whether some row has an engine cell without text.
    static bool AnyEmptyCell(const KeywordTable& table, const EngineProfileSet& engines = BuiltInEngines());

    // True once the run was ended because its rows were removed.
    bool EndedByRemoval() const { return endedByRemoval_; }

private:
    void RowsRemoved();
    bool AnyRowLeftToAsk() const;
    // The pause before a request to an engine asked before in this run.
    void PauseBefore(std::size_t engine);

    KeywordTable& table_;
    PageSource& pages_;
    StopState& stop_;
    const bool precise_;
    Hooks hooks_;
    const EngineProfileSet engines_;
    std::function<void()> previousOnRowsRemoved_;
    std::vector<RowId> rows_;
    std::size_t current_ = 0;
    bool running_ = false;
    bool endedByRemoval_ = false;
    std::array<bool, kEngineCount> askedBefore_{};
    std::minstd_rand jitter_{std::random_device{}()};
};

} // namespace tw
