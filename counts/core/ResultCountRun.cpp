/*
 * Drives one count run: every row the table holds at Start is asked of every engine through a
 * ScheduledRun, and each answer is written into the row found again by its id. A job is numbered
 * row times engine count plus engine, which Wanted, Start and TakeAnswer decode with / and %. The
 * scheduler calls Wanted and Start for each job; Answered either requeues a wait or takes the
 * answer and closes the job, and openJobs_ with firstOpenRow_ feed the gauge and the end on row
 * removal. A CountRoad picks lanes, bodies, connections and status, and Drained reports how the
 * run ended.
 */
#include "counts/core/ResultCountRun.h"

#include "counts/core/CountReading.h"
#include "counts/core/ResultCounts.h"
#include "web/core/Secrets.h"

#include <algorithm>
#include <stdexcept>

namespace tw {

namespace {
// Shown from 1: askingRow 4 of 10 rows reads "(row 5 of 10)".
std::string RowOf(const CountRoad::Standing& standing) {
    return "(row " + std::to_string(standing.askingRow + 1) + " of " + std::to_string(standing.rows) + ")";
}

class OneAtATime : public CountRoad {
public:
    RunLanes Lanes(const std::vector<SourcePace>& paces) const override { return RunLanes::OneAtATime(paces.size()); }
    BodyGoes Body() const override { return BodyGoes::DownloadFile; }
    bool KeepsConnection(const EngineProfile&) const override { return false; }
    // In turn: a request in flight names its masked address and row; else the first engine found
    // waiting shows its seconds left under the host that last asked to wait; else, once anything
    // was answered, the last reason. Before any of these the status stays as it was.
    void Show(ProgressView& view, const Standing& standing) const override {
        const RunScheduler& scheduler = standing.scheduler;
        view.ShowGaugeMax(static_cast<int>(standing.rows));
        // rowsDone is firstOpenRow_, the rows before the first with an open job, so a finished row
        // behind an open one does not move the gauge yet.
        view.ShowGaugeValue(static_cast<int>(standing.rowsDone));
        if (scheduler.InFlight() > 0) {
            view.ShowStatus(kStatusGettingUrl + standing.asking + "... " + RowOf(standing));
            view.ShowReason({});
            return;
        }
        for (std::size_t e = 0; e < standing.engines.size(); ++e) {
            if (const auto until = scheduler.WaitingUntil(e)) {
                view.ShowStatus(standing.waitHost + " asks to wait " +
                                std::to_string((*until - standing.nowMs + 999) / 1000) + " s " + RowOf(standing));
                view.ShowReason(standing.lastReason);
                return;
            }
        }
        // Between two requests: how the last one went.
        if (scheduler.Answered() > 0) {
            view.ShowStatus(kStatusCompleted);
            view.ShowReason(standing.lastReason);
        }
    }
};

class SideBySide : public CountRoad {
public:
    RunLanes Lanes(const std::vector<SourcePace>& paces) const override { return RunLanes::SideBySide(paces); }
    BodyGoes Body() const override { return BodyGoes::Memory; }
    // A source of the user's own keeps its connections for the requests
    // after: no new TLS handshake for each. The built-in engines keep one
    // new connection per request.
    bool KeepsConnection(const EngineProfile& engine) const override { return !engine.request.host; }
    void Show(ProgressView& view, const Standing& standing) const override {
        view.ShowStatus(SideBySideStatus(standing.engines, standing.scheduler, standing.nowMs));
        view.ShowGaugeMax(standing.scheduler.Planned());
        view.ShowGaugeValue(standing.scheduler.Answered());
    }
};

// One pace per engine in profile order, so scheduler lane e is engines_[e], the same index job %
// engines_.size() gives.
std::vector<SourcePace> PacesOf(const EngineProfileSet& engines) {
    std::vector<SourcePace> paces;
    for (const EngineProfile& engine : engines)
        paces.push_back({engine.request.pauseMs, engine.request.jitterMs, engine.request.concurrency});
    return paces;
}
} // namespace

std::unique_ptr<CountRoad> OneAtATimeRoad() {
    return std::make_unique<OneAtATime>();
}

std::unique_ptr<CountRoad> SideBySideRoad() {
    return std::make_unique<SideBySide>();
}

ResultCountRun::ResultCountRun(KeywordTable& table, PageSource& pages, StopState& stop, RunClock& clock,
                               ProgressView& view, bool precise, Hooks hooks, EngineProfileSet engines,
                               std::unique_ptr<CountRoad> road, ProxySetting proxy)
    : table_(table), pages_(pages), stop_(stop), clock_(clock), view_(view), precise_(precise), road_(std::move(road)),
      proxy_(std::move(proxy)), hooks_(std::move(hooks)), engines_(std::move(engines)),
      run_(stop, clock, [&pages](ScheduledRun::Ticket ticket) { pages.Cut(ticket); }) {}

ResultCountRun::~ResultCountRun() {
    Detach();
}

void ResultCountRun::Start(Cells cells) {
    cells_ = cells;
    // The rows are taken once: rows added during the run are not asked.
    const int n = table_.RowCount();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows_.push_back(table_.IdAt(i));
    openJobs_.assign(rows_.size(), static_cast<std::uint8_t>(engines_.size()));
    if (inTitles_)
        titleFrom_.assign(rows_.size(), static_cast<std::uint8_t>(engines_.size()));
    firstOpenRow_ = 0;

    table_.AddListener(static_cast<KeywordTableListener*>(this));
    attached_ = true;
    running_ = true;
    const std::vector<SourcePace> paces = PacesOf(engines_);
    // Stop, closing the window or the rows' end: nothing more is asked and
    // what is under way is cut.
    RunScheduler& scheduler = run_.Begin(paces, road_->Lanes(paces), static_cast<RunRequests&>(*this));
    // Added row by row, engine by engine, matching how Wanted and Start read a job: with 3 engines
    // job 7 is row 2, engine 1.
    for (std::size_t row = 0; row < rows_.size(); ++row)
        for (std::size_t e = 0; e < engines_.size(); ++e)
            scheduler.Add(e);
    view_.ShowReason({});
    scheduler.Go();
    ShowProgress();
}

// Decides when the scheduler reaches a job whether it is still asked: never after a stop or for a
// row deleted since Start, and with Cells::EmptyOnly only when the cell (in titles, the title
// count) is still empty then. A dropped job is closed here so its row's open count still reaches
// zero.
bool ResultCountRun::Wanted(std::size_t job) {
    if (!stop_.IsSet()) {
        if (const auto position = table_.PositionOf(rows_[job / engines_.size()])) {
            const int column = engines_[job % engines_.size()].column;
            const bool empty = inTitles_ ? table_.Extras().TitleCount(table_.IdAt(*position)).empty()
                                         : table_.GetCell(*position, column).empty();
            if (cells_ == Cells::All || empty)
                return true;
        }
    }
    JobClosed(job);
    return false;
}

bool ResultCountRun::Start(std::size_t job) {
    const std::size_t e = job % engines_.size();
    const EngineProfile& engine = engines_[e];
    // The keyword is read again for every engine, from wherever the row
    // stands now.
    const auto position = table_.PositionOf(rows_[job / engines_.size()]);
    const std::string_view keyword = table_.GetCell(*position, 1);
    FilledRequest asked = inTitles_
                              ? BuildSourceRequest(engine.request, false, kInTitlesOperator + std::string(keyword))
                              : BuildSourceRequest(engine.request, precise_, keyword);
    PageRequest request{std::move(asked.address), std::move(asked.options)};
    request.body = road_->Body();
    request.options.keepConnection = road_->KeepsConnection(engine);
    request.options.proxy = proxy_;
    askingRow_ = job / engines_.size();
    asking_ = MaskSecrets(request.address, request.options.secrets);
    try {
        // Nothing goes out that the service could only refuse.
        if (!asked.unfilled.empty())
            throw std::runtime_error(asked.unfilled);
        // The fetch lambda moves request into the page source; the answer reaches Answered with
        // this job number, in whatever order answers arrive.
        run_.Send<PageAnswer>(
            job,
            [&](std::function<void(PageAnswer)> done) { return pages_.Fetch(std::move(request), std::move(done)); },
            [this](std::size_t answered, PageAnswer answer) { Answered(answered, std::move(answer)); });
    } catch (const std::exception& e) {
        // Reported once the run is over: a report may wait for the user.
        JobClosed(job);
        // Closed first so the row's open count stays right; in Drained notMade_ goes before any
        // answer failure.
        notMade_ = e.what();
        run_.Scheduler().Stop();
        return false;
    }
    ShowProgress();
    return true;
}

void ResultCountRun::Cut(std::size_t job) {
    run_.Cut(job);
}

// A requeued wait returns before JobClosed because the job stays open; any other answer, failed or
// throwing, closes the job and is reported ended.
void ResultCountRun::Answered(std::size_t job, PageAnswer answer) {
    try {
        if (WaitsAndAsksAgain(job, answer))
            return;
        TakeAnswer(job, std::move(answer));
    } catch (const std::exception& e) {
        // Reported once the run is over, as a request that could not be made.
        notMade_ = e.what();
        run_.Scheduler().Stop();
    }
    JobClosed(job);
    if (stop_.IsSet())
        run_.Scheduler().Stop();
    run_.Scheduler().Ended(job);
    ShowProgress();
}

void ResultCountRun::TakeAnswer(std::size_t job, PageAnswer answer) {
    const RowId id = rows_[job / engines_.size()];
    const std::size_t e = job % engines_.size();
    const EngineProfile& engine = engines_[e];
    // The reply is read even when the answer failed, so the hook still gets a result and a reason.
    const CountReading reading = ReadEngineReply(engine, answer.ok, answer.page, answer.outcome);
    lastReason_ = MaskSecrets(answer.outcome.Describe(), engine.request.Secrets());
    // An "in titles" request says nothing of how the cell's count was asked.
    if (hooks_.asked && !inTitles_)
        hooks_.asked(id, static_cast<int>(e), reading.result, reading.reason);
    if (!answer.ok) {
        // The first failure ends the run, cutting the others. A stop set
        // before it came is the user's (or the window's), no failure.
        if (!stop_.IsSet()) {
            // Only the first failure is kept: it sets the stop, and later failures find it set.
            failure_ = lastReason_;
            // The built-in engines keep the program's words; a source of
            // the user's own names what went wrong.
            failureText_ =
                engine.request.host ? std::string(kStatusConnectionError) : engine.name + " failed: " + reading.reason;
            stop_.Set();
        }
        return;
    }
    const auto position = table_.PositionOf(id);
    if (!position)
        return;
    KeywordExtras& extras = table_.Extras();
    if (inTitles_) {
        // The first engine in the columns' order that counts gives KGR its
        // count, whichever answers first.
        std::uint8_t& from = titleFrom_[job / engines_.size()];
        // With three engines from starts at 3: Yahoo (1) answering first sets 1, Google (0) later
        // replaces it, Msn (2) later is ignored.
        if (reading.result == CellResult::Counted && e < from) {
            from = static_cast<std::uint8_t>(e);
            extras.SetTitleCount(id, reading.value);
            table_.ExtrasChanged(*position, *position);
        }
        return;
    }
    // Links are kept only for an engine with result link paths, and before the cell is set.
    if (!engine.resultLinks.links.empty()) {
        std::vector<std::string> addresses;
        addresses.reserve(reading.links.links.size());
        for (const ResultLink& link : reading.links.links)
            addresses.push_back(link.address);
        extras.SetLinks(id, engine.column, addresses);
    }
    table_.SetCell(*position, engine.column, reading.value);
}

// Requeues only a failed answer naming a wait, with no stop set, fewer than kMostWaitsPerRequest
// waits so far and a wait of at most kLongestWaitMs; any other goes on to TakeAnswer as a failure
// that ends the run.
bool ResultCountRun::WaitsAndAsksAgain(std::size_t job, const PageAnswer& answer) {
    if (answer.ok || !answer.waitMs || stop_.IsSet())
        return false;
    int& waits = run_.Waits(job);
    if (waits >= kMostWaitsPerRequest || *answer.waitMs > kLongestWaitMs)
        return false;
    ++waits;
    waitHost_ = answer.outcome.host;
    // The cell tells of the wait until it is asked again.
    const std::size_t e = job % engines_.size();
    const CountReading reading = ReadEngineReply(engines_[e], answer.ok, answer.page, answer.outcome);
    if (hooks_.asked)
        hooks_.asked(rows_[job / engines_.size()], static_cast<int>(e), reading.result, reading.reason);
    lastReason_ = MaskSecrets(answer.outcome.Describe(), engines_[job % engines_.size()].request.Secrets());
    run_.Requeue(job, std::max(kShortestWaitMs, *answer.waitMs));
    ShowProgress();
    return true;
}

// The guard keeps a repeated close from wrapping the row's count below zero. firstOpenRow_ only
// moves forward: with open counts 0, 0, 2, 3 it stops at row 2.
void ResultCountRun::JobClosed(std::size_t job) {
    const std::size_t row = job / engines_.size();
    if (openJobs_[row] > 0)
        --openJobs_[row];
    while (firstOpenRow_ < openJobs_.size() && openJobs_[firstOpenRow_] == 0)
        ++firstOpenRow_;
}

// running_ goes false first so ShowProgress stops drawing, then one last Show. The status comes
// from the first of: a request not made (through the failed hook), an answer failure, or stopped
// against completed; ended is called last.
void ResultCountRun::Drained() {
    running_ = false;
    Detach();
    Show();
    if (!notMade_.empty()) {
        // What could not be asked is reported as a failure of its own.
        if (hooks_.failed)
            hooks_.failed(notMade_);
    } else if (!failure_.empty()) {
        view_.ShowStatus(failureText_);
        view_.ShowReason(failure_);
    } else {
        view_.ShowStatus(stop_.IsSet() ? kStatusAborted : kStatusCompleted);
        view_.ShowReason(lastReason_);
    }
    if (hooks_.ended)
        hooks_.ended();
}

// Called from Drained and the destructor; attached_ keeps the listener from being removed twice.
void ResultCountRun::Detach() {
    run_.Release();
    if (attached_) {
        table_.RemoveListener(static_cast<KeywordTableListener*>(this));
        attached_ = false;
    }
}

bool ResultCountRun::AnyEmptyCell(const KeywordTable& table, const EngineProfileSet& engines) {
    for (int row = 0; row < table.RowCount(); ++row)
        for (const EngineProfile& engine : engines)
            if (table.GetCell(row, engine.column).empty())
                return true;
    return false;
}

// Rows before firstOpenRow_ have no open job, so the search starts there; a row counts only while
// it has an open job and is still in the table.
bool ResultCountRun::AnyRowLeftToAsk() const {
    for (std::size_t i = firstOpenRow_; i < rows_.size(); ++i)
        if (openJobs_[i] > 0 && table_.PositionOf(rows_[i]))
            return true;
    return false;
}

// Ends the run once, and only when no row is left to ask; the shared stop then makes Wanted drop
// each job the scheduler reaches.
void ResultCountRun::RowsRemoved() {
    if (!running_ || endedByRemoval_ || stop_.IsSet() || AnyRowLeftToAsk())
        return;
    endedByRemoval_ = true;
    stop_.Set();
    if (hooks_.rowsGone)
        hooks_.rowsGone();
}

void ResultCountRun::ShowProgress() {
    if (running_)
        Show();
}

void ResultCountRun::Show() {
    // The clock is read on each Show, so a wait's seconds count down whenever Refresh is called.
    road_->Show(view_, {engines_, run_.Scheduler(), clock_.NowMs(), rows_.size(), firstOpenRow_, askingRow_, asking_,
                        waitHost_, lastReason_});
}

std::string SideBySideStatus(const EngineProfileSet& engines, const RunScheduler& scheduler, std::int64_t nowMs) {
    std::string text = "Getting URLs: ";
    for (std::size_t e = 0; e < engines.size(); ++e) {
        if (e > 0)
            text += ", ";
        text += engines[e].name;
        // Rounded up: 117001 ms left shows 118 s, and 1 ms shows 1 s.
        if (const auto until = scheduler.WaitingUntil(e))
            text += " waits " + std::to_string((*until - nowMs + 999) / 1000) + " s";
        else
            text += " " + std::to_string(scheduler.InFlight(e));
    }
    return text + " (" + std::to_string(scheduler.Answered()) + " of " + std::to_string(scheduler.Planned()) +
           " answered)";
}

} // namespace tw
