#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/ResultCounts.h"
#include "table/core/KeywordTable.h"
#include "web/core/PageSource.h"
#include "web/core/ProgressView.h"
#include "web/core/Proxy.h"
#include "web/core/RunScheduler.h"
#include "web/core/ScheduledRun.h"
#include "web/core/StopState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

// What an "in titles" search puts before the keyword.
inline constexpr const char* kInTitlesOperator = "allintitle:";

// How a count run's requests share the road, and what the status bar shows
// of it while it goes. One at a time: one lane with one place, each page
// through the download file, the status naming the request and its row, the
// gauge counting rows. Side by side: a lane per engine, the bodies in
// memory, a source of the user's own keeping its connections, the status
// and gauge counting answers.
class CountRoad {
public:
    // Where a run stands.
    struct Standing {
        const EngineProfileSet& engines;
        const RunScheduler& scheduler;
        std::int64_t nowMs;
        // The rows the run asks, and those whose every request has ended.
        std::size_t rows;
        std::size_t rowsDone;
        // The row (from 0) and address (keys masked) of the last request made.
        std::size_t askingRow;
        const std::string& asking;
        // The host of the last source that asked to wait, and the last
        // answer's reason.
        const std::string& waitHost;
        const std::string& lastReason;
    };
    virtual ~CountRoad() = default;
    virtual RunLanes Lanes(const std::vector<SourcePace>& paces) const = 0;
    virtual BodyGoes Body() const = 0;
    virtual bool KeepsConnection(const EngineProfile& engine) const = 0;
    virtual void Show(ProgressView& view, const Standing& standing) const = 0;
};
std::unique_ptr<CountRoad> OneAtATimeRoad();
std::unique_ptr<CountRoad> SideBySideRoad();

// One "Gather Data" run: asks every engine for every row that the table held
// when the run began, and writes each count into the row it was asked for.
//
// By default one request at a time, row after row and engine after engine,
// each request shown in the status bar as it goes. With the engines side by
// side every engine column is a queue of its own, paced on its own, with up
// to its concurrency of requests in flight; the status text and gauge then
// count the answers (the road decides). Either way a source that asks to
// wait (a 429 or 503 with Retry-After) is asked again after the wait, a
// failure ends the run, and a stop ends it as "Process aborted!".
//
// Rows are followed by identity, not by position, because the window keeps
// handling clicks during the run and answers come in any order: a row
// deleted meanwhile is skipped, a row that moved still gets its own counts,
// and rows added later are not asked. When none of the rows still to be
// asked is left, the run ends at once as the Stop button ends it, so that
// emptying the table never leaves a download hanging.
class ResultCountRun : private RunRequests, private KeywordTableListener {
public:
    struct Hooks {
        // Puts the window back as Stop does (caption, sorting) when the run
        // ends because its rows are gone. Runs inside the handler that
        // removed them.
        std::function<void()> rowsGone;
        // A request was made for the row's engine (index into the profiles)
        // and ended so, for that reason (secrets masked); called before the
        // count is written.
        std::function<void(RowId row, int engine, CellResult result, const std::string& reason)> asked;
        // A request could not be made (the download file): the run ended,
        // and this is the failure to report. Called just before ended.
        std::function<void(const std::string& what)> failed;
        // The run is over. Called from the event loop; the run must not be
        // destroyed before control has gone back to it.
        std::function<void()> ended;
    };

    // view shows the run's progress; every request goes through proxy.
    ResultCountRun(KeywordTable& table, PageSource& pages, StopState& stop, RunClock& clock, ProgressView& view,
                   bool precise, Hooks hooks, EngineProfileSet engines = BuiltInEngines(),
                   std::unique_ptr<CountRoad> road = OneAtATimeRoad(), ProxySetting proxy = {});
    // Cuts what is still under way; no hook is called after this.
    ~ResultCountRun() override;
    ResultCountRun(const ResultCountRun&) = delete;
    ResultCountRun& operator=(const ResultCountRun&) = delete;

    // Which cells a run asks for: every one, or only those still empty when
    // the run comes to them (a run that goes on where another stopped).
    enum class Cells { All, EmptyOnly };

    // "in titles": each keyword is asked as "allintitle:" and its count
    // kept for KGR beside the row (KeywordExtras), its cells left as they
    // are. Set before Start.
    void SetInTitles(bool on) { inTitles_ = on; }

    // Takes the rows and makes the first request; the rest follow as answers
    // come. Nothing is asked when a stop is requested already.
    void Start(Cells cells = Cells::All);
    bool Running() const { return running_; }
    // Shows the run again while it goes (a wait counts down).
    void Refresh() { ShowProgress(); }

    // Whether some row has an engine cell without text.
    static bool AnyEmptyCell(const KeywordTable& table, const EngineProfileSet& engines = BuiltInEngines());

    // True once the run was ended because its rows were removed.
    bool EndedByRemoval() const { return endedByRemoval_; }

private:
    // RunRequests
    bool Wanted(std::size_t job) override;
    bool Start(std::size_t job) override;
    void Cut(std::size_t job) override;
    void Drained() override;

    void Answered(std::size_t job, PageAnswer answer);
    void TakeAnswer(std::size_t job, PageAnswer answer);
    // A source asked to be left alone: true when the request goes again later.
    bool WaitsAndAsksAgain(std::size_t job, const PageAnswer& answer);
    void JobClosed(std::size_t job);
    // KeywordTableListener
    void RowsRemoved() override;
    bool AnyRowLeftToAsk() const;
    // While it runs; Show also at its end.
    void ShowProgress();
    void Show();
    void Detach();

    KeywordTable& table_;
    PageSource& pages_;
    StopState& stop_;
    RunClock& clock_;
    ProgressView& view_;
    const bool precise_;
    const std::unique_ptr<CountRoad> road_;
    const ProxySetting proxy_;
    bool inTitles_ = false;
    Cells cells_ = Cells::All;
    Hooks hooks_;
    const EngineProfileSet engines_;
    ScheduledRun run_;
    bool attached_ = false;
    std::vector<RowId> rows_;
    // Jobs of each row not yet answered or dropped, and the first row that
    // has any.
    std::vector<std::uint8_t> openJobs_;
    // "in titles": the engine whose count each row keeps so far.
    std::vector<std::uint8_t> titleFrom_;
    std::size_t firstOpenRow_ = 0;
    // The first failure's reason and status text, which ended the run, and
    // the reason of the last answer.
    std::string failure_;
    std::string failureText_;
    std::string lastReason_;
    // The last request made: its row and address; who last asked to wait.
    std::size_t askingRow_ = 0;
    std::string asking_;
    std::string waitHost_;
    // Why a request could not be made, or its answer not taken.
    std::string notMade_;
    bool running_ = false;
    bool endedByRemoval_ = false;
};

// The status text while engines go side by side, as "Getting URLs: Google 4,
// Yahoo waits 118 s, Msn 4 (37 of 900 answered)".
std::string SideBySideStatus(const EngineProfileSet& engines, const RunScheduler& scheduler, std::int64_t nowMs);

} // namespace tw
