#include "counts/core/ResultCountRun.h"

#include "counts/core/CountReading.h"
#include "counts/core/ResultCounts.h"
#include "web/core/Secrets.h"

#include <algorithm>
#include <stdexcept>

namespace tw {

namespace {
std::vector<SourcePace> PacesOf(const EngineProfileSet& engines) {
    std::vector<SourcePace> paces;
    for (const EngineProfile& engine : engines)
        paces.push_back({engine.request.pauseMs, engine.request.jitterMs, engine.request.concurrency});
    return paces;
}
} // namespace

ResultCountRun::ResultCountRun(KeywordTable& table, PageSource& pages, StopState& stop, RunClock& clock,
                               FetchView& view, bool precise, Hooks hooks, EngineProfileSet engines, bool sideBySide)
    : table_(table), pages_(pages), stop_(stop), clock_(clock), view_(view), precise_(precise), sideBySide_(sideBySide),
      hooks_(std::move(hooks)), engines_(std::move(engines)),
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

    previousOnRowsRemoved_ = table_.OnRowsRemoved;
    table_.OnRowsRemoved = [this] {
        if (previousOnRowsRemoved_)
            previousOnRowsRemoved_();
        RowsRemoved();
    };
    attached_ = true;
    running_ = true;
    const std::vector<SourcePace> paces = PacesOf(engines_);
    RunLanes lanes = sideBySide_ ? RunLanes::SideBySide(paces) : RunLanes::OneAtATime(paces.size());
    // Stop, closing the window or the rows' end: nothing more is asked and
    // what is under way is cut (the page asked in the open cuts itself).
    RunScheduler& scheduler = run_.Begin(paces, std::move(lanes), static_cast<RunRequests&>(*this));
    for (std::size_t row = 0; row < rows_.size(); ++row)
        for (std::size_t e = 0; e < engines_.size(); ++e)
            scheduler.Add(e);
    if (sideBySide_) {
        view_.SetStatusReason({});
        view_.SetGaugeMax(scheduler.Planned());
    }
    scheduler.Go();
    ShowProgress();
}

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
    PageRequest request{std::move(asked.address), std::move(asked.options), sideBySide_};
    // Side by side, a source of the user's own keeps its connections for the
    // requests after: no new TLS handshake for each. The built-in engines
    // keep one new connection per request.
    request.options.keepConnection = sideBySide_ && !engine.request.host;
    try {
        // Nothing goes out that the service could only refuse.
        if (!asked.unfilled.empty())
            throw std::runtime_error(asked.unfilled);
        run_.Send<PageAnswer>(
            job,
            [&](std::function<void(PageAnswer)> done) { return pages_.Fetch(std::move(request), std::move(done)); },
            [this](std::size_t answered, PageAnswer answer) { Answered(answered, std::move(answer)); });
    } catch (const std::exception& e) {
        // Reported once the run is over: a report may wait for the user.
        JobClosed(job);
        notMade_ = e.what();
        run_.Scheduler().Stop();
        return false;
    }
    return true;
}

void ResultCountRun::Cut(std::size_t job) {
    run_.Cut(job);
}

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
    const CountReading reading = ReadEngineReply(engine, answer.ok, answer.page, answer.outcome);
    lastReason_ = MaskSecrets(answer.outcome.Describe(), engine.request.Secrets());
    // An "in titles" request says nothing of how the cell's count was asked.
    if (hooks_.asked && !inTitles_)
        hooks_.asked(id, static_cast<int>(e), reading.result, reading.reason);
    if (!answer.ok) {
        // Side by side the first failure ends the run, cutting the others;
        // the page asked in the open has set the stop already.
        if (sideBySide_ && !stop_.IsSet()) {
            failure_ = lastReason_;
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
        if (reading.result == CellResult::Counted && e < from) {
            from = static_cast<std::uint8_t>(e);
            extras.SetTitleCount(id, reading.value);
            table_.ExtrasChanged(*position, *position);
        }
        return;
    }
    if (!engine.resultLinks.links.empty()) {
        std::vector<std::string> addresses;
        addresses.reserve(reading.links.links.size());
        for (const ResultLink& link : reading.links.links)
            addresses.push_back(link.address);
        extras.SetLinks(id, engine.column, addresses);
    }
    table_.SetCell(*position, engine.column, reading.value);
}

bool ResultCountRun::WaitsAndAsksAgain(std::size_t job, const PageAnswer& answer) {
    // One request at a time, a source that asks to wait ends the run as any
    // failure does.
    if (!sideBySide_ || answer.ok || !answer.waitMs || stop_.IsSet())
        return false;
    int& waits = run_.Waits(job);
    if (waits >= kMostWaitsPerRequest || *answer.waitMs > kLongestWaitMs)
        return false;
    ++waits;
    lastReason_ = MaskSecrets(answer.outcome.Describe(), engines_[job % engines_.size()].request.Secrets());
    run_.Requeue(job, std::max(kShortestWaitMs, *answer.waitMs));
    ShowProgress();
    return true;
}

void ResultCountRun::JobClosed(std::size_t job) {
    const std::size_t row = job / engines_.size();
    if (openJobs_[row] > 0)
        --openJobs_[row];
    while (firstOpenRow_ < openJobs_.size() && openJobs_[firstOpenRow_] == 0)
        ++firstOpenRow_;
}

void ResultCountRun::Drained() {
    running_ = false;
    Detach();
    if (!notMade_.empty() && hooks_.failed)
        hooks_.failed(notMade_);
    if (sideBySide_) {
        view_.SetGaugeValue(run_.Scheduler().Answered());
        if (!failure_.empty()) {
            view_.SetStatusText(kStatusConnectionError);
            view_.SetStatusReason(failure_);
        } else {
            view_.SetStatusText(stop_.IsSet() ? kStatusAborted : kStatusCompleted);
            view_.SetStatusReason(lastReason_);
        }
    }
    if (hooks_.ended)
        hooks_.ended();
}

void ResultCountRun::Detach() {
    run_.Release();
    if (attached_) {
        table_.OnRowsRemoved = std::move(previousOnRowsRemoved_);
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

bool ResultCountRun::AnyRowLeftToAsk() const {
    for (std::size_t i = firstOpenRow_; i < rows_.size(); ++i)
        if (openJobs_[i] > 0 && table_.PositionOf(rows_[i]))
            return true;
    return false;
}

void ResultCountRun::RowsRemoved() {
    if (!running_ || endedByRemoval_ || stop_.IsSet() || AnyRowLeftToAsk())
        return;
    endedByRemoval_ = true;
    stop_.Set();
    if (hooks_.rowsGone)
        hooks_.rowsGone();
}

void ResultCountRun::ShowProgress() {
    if (!sideBySide_ || !running_)
        return;
    const RunScheduler& scheduler = run_.Scheduler();
    view_.SetStatusText(SideBySideStatus(engines_, scheduler, clock_.NowMs()));
    view_.SetGaugeMax(scheduler.Planned());
    view_.SetGaugeValue(scheduler.Answered());
}

std::string SideBySideStatus(const EngineProfileSet& engines, const RunScheduler& scheduler, std::int64_t nowMs) {
    std::string text = "Getting URLs: ";
    for (std::size_t e = 0; e < engines.size(); ++e) {
        if (e > 0)
            text += ", ";
        text += engines[e].name;
        if (const auto until = scheduler.WaitingUntil(e))
            text += " waits " + std::to_string((*until - nowMs + 999) / 1000) + " s";
        else
            text += " " + std::to_string(scheduler.InFlight(e));
    }
    return text + " (" + std::to_string(scheduler.Answered()) + " of " + std::to_string(scheduler.Planned()) +
           " answered)";
}

} // namespace tw
