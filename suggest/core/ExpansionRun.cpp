/*
 * Runs a suggestion expansion on the scheduler: each query of the plan becomes a job with the same
 * index, jobs start while Wanted allows, and Answered stores each answer in its slot. TakeInOrder
 * then hands the answers to the plan strictly in query order, adding rows and planning new
 * queries. A failed answer, a request that could not be made, or the cap calls EndEarly; Drained,
 * reached once no job is left, completes the outcome and calls ended.
 */
#include "suggest/core/ExpansionRun.h"

namespace tw {

ExpansionRun::ExpansionRun(std::string mainKeyword, const ExpansionSettings& settings, SourcePace pace, StopState& stop,
                           RunClock& clock, SuggestionSource& source, RunView& view, KeywordTable& table,
                           std::function<void()> ended)
    : plan_(mainKeyword, settings), pace_(pace), stop_(stop), clock_(clock), source_(source), view_(view),
      table_(table), ended_(std::move(ended)),
      run_(stop, clock, [&source](ScheduledRun::Ticket ticket) { source.Cut(ticket); }) {}

ExpansionRun::~ExpansionRun() = default;

void ExpansionRun::Start() {
    // Every row already in the table is noted before any query is planned, so the run never adds a
    // phrase the table holds.
    for (int i = 0; i < table_.RowCount(); ++i)
        plan_.NoteExisting(table_.GetCell(i, 1));
    running_ = true;
    // Stop or closing the window: nothing more is asked and what is under
    // way is cut.
    run_.Begin({pace_}, RunLanes::SideBySide({pace_}), static_cast<RunRequests&>(*this));
    PlanQueries();
    run_.Scheduler().Go();
}

void ExpansionRun::PlanQueries() {
    while (const auto query = plan_.NextQuery()) {
        Asked asked;
        asked.text = std::move(query->text);
        asked.level = query->level;
        queries_.push_back(std::move(asked));
        // Jobs and queries_ grow together, so the job's index is its slot in queries_.
        run_.Scheduler().Add(0);
    }
}

bool ExpansionRun::Wanted(std::size_t job) {
    // Jobs before the first failure are still wanted, since their answers are taken before it; a
    // job not wanted is marked Dropped so TakeInOrder passes over it.
    if (!stop_.IsSet() && !ending_ && job < failedAt_ && !plan_.CapReached())
        return true;
    queries_[job].state = State::Dropped;
    return false;
}

bool ExpansionRun::Start(std::size_t job) {
    try {
        run_.Send<SuggestionAnswer>(
            job,
            [&](std::function<void(SuggestionAnswer)> done) {
                return source_.Ask(queries_[job].text, std::move(done));
            },
            [this](std::size_t answered, SuggestionAnswer answer) { Answered(answered, std::move(answer)); });
    } catch (const std::exception& e) {
        // The request could not be made (the download file): the run ends.
        queries_[job].state = State::Dropped;
        // The message is kept only as a fallback failure; Drained uses it when no answered query
        // failed.
        notMade_ = e.what();
        EndEarly();
        return false;
    }
    ++outcome_.queriesAsked;
    lastAsked_ = queries_[job].text;
    ShowProgress(1);
    return true;
}

void ExpansionRun::Cut(std::size_t job) {
    run_.Cut(job);
}

void ExpansionRun::Answered(std::size_t job, SuggestionAnswer answer) {
    Asked& query = queries_[job];
    if (!answer.ok && !ending_ && !stop_.IsSet()) {
        // A failed answer is asked again after the wait the pace, the source's waitMs and the
        // job's waits so far give; without a wait it stays failed.
        if (const auto wait = WaitBeforeAskingAgain(pace_, answer.waitMs, run_.Waits(job))) {
            run_.Requeue(job, *wait);
            ShowProgress();
            return;
        }
    }
    if (answer.ok) {
        query.state = State::Came;
        query.phrases = std::move(answer.phrases);
    } else {
        query.state = State::Failed;
        query.reason = std::move(answer.reason);
    }
    if (!ending_) {
        // Only an earlier failure moves failedAt_ back: failures at 7 and then 4 leave 4, and
        // CutAfter(4) cuts the jobs after it.
        if (query.state == State::Failed && job < failedAt_) {
            // Queries after it are not needed; those before it still are.
            failedAt_ = job;
            run_.CutAfter(job);
        }
        TakeInOrder();
    }
    run_.Scheduler().Ended(job);
    ShowProgress();
}

void ExpansionRun::TakeInOrder() {
    while (!ending_ && next_ < queries_.size()) {
        Asked& query = queries_[next_];
        // An open answer blocks all later ones: with query 0 open and query 1 come, nothing is
        // taken until 0 answers.
        if (query.state == State::Open)
            return;
        if (query.state == State::Failed) {
            outcome_.failure = query.reason;
            EndEarly();
            return;
        }
        ++next_;
        // Dropped queries are stepped over and bring nothing.
        if (query.state != State::Came)
            continue;
        AddRows(plan_.Take(query.phrases, query.level));
        query.phrases.clear();
        if (plan_.CapReached()) {
            EndEarly();
            return;
        }
        // Added during the answer, so the scheduler takes them up at its end.
        PlanQueries();
    }
}

void ExpansionRun::AddRows(const std::vector<std::string>& phrases) {
    for (const std::string& phrase : phrases) {
        // Rows are numbered on from the row count: with 5 rows the next gets 6, and its id is read
        // back from the last row.
        table_.AddKeywordRow(table_.RowCount() + 1, phrase, "");
        outcome_.added.push_back(table_.IdAt(table_.RowCount() - 1));
    }
    if (!phrases.empty())
        view_.RowsListed();
}

void ExpansionRun::EndEarly() {
    ending_ = true;
    run_.Scheduler().Stop();
}

void ExpansionRun::Drained() {
    // The gauge at its last answer.
    ShowProgress();
    running_ = false;
    // A stop's late answers are taken below at level kMaxExpansionDepth, never below the clamped
    // depth, so they plan no further queries.
    run_.Release();
    // Stopped: every answer that came is kept, in the order of its query,
    // past those the stop cut; nothing more is planned.
    if (stop_.IsSet())
        for (std::size_t i = next_; i < queries_.size() && !plan_.CapReached(); ++i)
            if (queries_[i].state == State::Came)
                AddRows(plan_.Take(queries_[i].phrases, kMaxExpansionDepth));
    // The failure of an answered query takes precedence over that of a request that could not be
    // made.
    if (outcome_.failure.empty())
        outcome_.failure = notMade_;
    outcome_.capReached = plan_.CapReached();
    // ended comes last, once the outcome is complete.
    if (ended_)
        ended_();
}

void ExpansionRun::ShowProgress(int starting) {
    // No progress is shown before Start or after Drained.
    if (running_)
        view_.Progress(ProgressOf(run_.Scheduler(), clock_, lastAsked_, starting));
}

} // namespace tw
