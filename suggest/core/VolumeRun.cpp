/*
 * Asks a volume source for the searches of a set of table rows and writes the answers back, with
 * notes for the rows left empty. Start groups the rows by PhraseKey so that each keyword is asked
 * once, cuts the keywords into batches with BatchRanges, and adds one scheduler job per batch. The
 * scheduler calls Wanted and Start(job). Each answer comes back through Answered, which may
 * requeue the job, and Write fills cells, extras and SearchesNotes. A failed answer sets ending_
 * and stops the scheduler; Drained ends the run and calls ended_ when one was given.
 */
#include "suggest/core/VolumeRun.h"

#include "suggest/core/PhraseKey.h"

#include <algorithm>

namespace tw {

namespace {
VolumeExtras ExtrasOf(const VolumeDetails& details) {
    VolumeExtras extras{details.cpc, details.competition, details.months, {}};
    for (const std::string& note : details.notes)
        extras.notes += (extras.notes.empty() ? "" : "\n") + note;
    return extras;
}
} // namespace

std::vector<std::pair<std::size_t, std::size_t>> BatchRanges(std::size_t count, std::size_t limit) {
    // Count 5 with limit 2 gives [0,2), [2,4) and [4,5); count 0 gives no ranges and so no jobs.
    limit = std::max<std::size_t>(limit, 1);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    ranges.reserve(count / limit + 1);
    for (std::size_t first = 0; first < count; first += limit)
        ranges.emplace_back(first, std::min(count, first + limit));
    return ranges;
}

void SearchesNotes::Record(RowId row, std::string_view note) {
    // Each distinct text is stored once and rows hold its index. Recording a row again replaces
    // its note, and the old text stays stored until Clear.
    auto [it, added] = noteIndex_.try_emplace(std::string(note), notes_.size());
    if (added)
        notes_.emplace_back(note);
    rows_[row] = it->second;
}

void SearchesNotes::Forget(RowId row) {
    rows_.erase(row);
}

std::string_view SearchesNotes::Find(RowId row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? std::string_view() : std::string_view(notes_[it->second]);
}

void SearchesNotes::Clear() {
    rows_.clear();
    notes_.clear();
    noteIndex_.clear();
}

VolumeRun::VolumeRun(std::vector<RowId> rows, std::string sourceName, SourcePace pace, StopState& stop, RunClock& clock,
                     VolumeSource& source, RunView& view, KeywordTable& table, SearchesNotes& notes,
                     std::function<void()> ended)
    : rows_(std::move(rows)), unknownNote_(std::move(sourceName) + " has no figure for this keyword"), pace_(pace),
      stop_(stop), clock_(clock), source_(source), view_(view), table_(table), notes_(notes), ended_(std::move(ended)),
      run_(stop, clock, [&source](ScheduledRun::Ticket ticket) { source.Cut(ticket); }) {}

VolumeRun::~VolumeRun() = default;

void VolumeRun::Start() {
    std::unordered_map<std::string, std::size_t> byKey;
    for (const RowId id : rows_) {
        const auto position = table_.PositionOf(id);
        if (!position)
            continue;
        std::string keyword = TidyPhrase(table_.GetCell(*position, 1));
        if (keyword.empty())
            continue;
        // Rows whose keywords PhraseKey treats as the same share one entry, which is asked in the
        // text of the first such row. keywords_ and keywordRows_ stay parallel by index.
        const auto [it, added] = byKey.try_emplace(PhraseKey(keyword), keywords_.size());
        if (added) {
            keywords_.push_back(std::move(keyword));
            keywordRows_.emplace_back();
        }
        keywordRows_[it->second].push_back(id);
    }
    batches_ = BatchRanges(keywords_.size(), source_.BatchLimit());
    running_ = true;
    RunScheduler& scheduler = run_.Begin({pace_}, RunLanes::SideBySide({pace_}), static_cast<RunRequests&>(*this));
    for (std::size_t b = 0; b < batches_.size(); ++b)
        scheduler.Add(0);
    scheduler.Go();
}

bool VolumeRun::Wanted(std::size_t) {
    return !stop_.IsSet() && !ending_;
}

bool VolumeRun::Start(std::size_t job) {
    const auto [first, last] = batches_[job];
    // Copies the batch's keywords, because the lambda given to Send reads them by reference.
    const std::vector<std::string> keywords(keywords_.begin() + static_cast<std::ptrdiff_t>(first),
                                            keywords_.begin() + static_cast<std::ptrdiff_t>(last));
    try {
        run_.Send<VolumeAnswer>(
            job, [&](std::function<void(VolumeAnswer)> done) { return source_.Ask(keywords, std::move(done)); },
            [this](std::size_t answered, VolumeAnswer answer) { Answered(answered, std::move(answer)); });
    } catch (const std::exception& e) {
        // The request could not be made (the download file): the run ends.
        outcome_.failure = e.what();
        // Unlike a failed answer, this sets failure outright. ending_ then makes Wanted refuse
        // every later job.
        ending_ = true;
        run_.Scheduler().Stop();
        return false;
    }
    ++outcome_.requests;
    lastAsked_ = keywords.size() == 1 ? keywords.front()
                                      : keywords.front() + " and " + std::to_string(keywords.size() - 1) + " more";
    // Counts this request into the gauge, since the scheduler does not count it yet.
    ShowProgress(1);
    return true;
}

void VolumeRun::Cut(std::size_t job) {
    run_.Cut(job);
}

void VolumeRun::Answered(std::size_t job, VolumeAnswer answer) {
    if (!answer.ok && !ending_ && !stop_.IsSet()) {
        // A failed answer is asked again after the wait WaitBeforeAskingAgain derives from the
        // source's wait and the waits this job has already had. The job then stays open, so Ended
        // is not called for it yet.
        if (const auto wait = WaitBeforeAskingAgain(pace_, answer.waitMs, run_.Waits(job))) {
            run_.Requeue(job, *wait);
            ShowProgress();
            return;
        }
    }
    // A request cut because another failed says nothing of its rows.
    if (!ending_)
        Write(job, answer);
    run_.Scheduler().Ended(job);
    ShowProgress();
}

void VolumeRun::Write(std::size_t job, const VolumeAnswer& answer) {
    const auto [first, last] = batches_[job];
    if (!answer.ok) {
        // Only the first failure is kept as the run's, but every row of the batch gets this
        // answer's reason as its note.
        if (outcome_.failure.empty())
            outcome_.failure = answer.reason;
        for (std::size_t k = first; k < last; ++k)
            for (const RowId id : keywordRows_[k])
                notes_.Record(id, answer.reason);
        // A failure during a user stop does not set ending_, so the answers of other requests
        // still under way are still written.
        if (!stop_.IsSet()) {
            ending_ = true;
            run_.Scheduler().Stop();
        }
        return;
    }
    std::unordered_map<std::string, const VolumeFigure*> figures;
    for (const VolumeFigure& figure : answer.figures)
        figures.try_emplace(PhraseKey(figure.keyword), &figure);
    for (std::size_t k = first; k < last; ++k) {
        auto it = figures.find(PhraseKey(keywords_[k]));
        // A source asked about one keyword may answer without naming it.
        if (it == figures.end() && last - first == 1 && answer.figures.size() == 1 &&
            answer.figures.front().keyword.empty())
            it = figures.begin();
        // A figure named without searches counts its rows as unknown, but its details are still
        // written.
        const bool known = it != figures.end() && it->second->searches;
        const VolumeDetails* details = it != figures.end() && it->second->details ? &*it->second->details : nullptr;
        // Every row with this keyword gets the same figure. A row deleted since Start is skipped
        // and counted as neither filled nor unknown.
        for (const RowId id : keywordRows_[k]) {
            const auto position = table_.PositionOf(id);
            if (!position)
                continue;
            if (details) {
                table_.Extras().SetVolume(id, ExtrasOf(*details));
                table_.ExtrasChanged(*position, *position);
            }
            if (known) {
                table_.SetCell(*position, kSearchesColumn, *it->second->searches);
                notes_.Forget(id);
                ++outcome_.filled;
            } else {
                notes_.Record(id, unknownNote_);
                ++outcome_.unknown;
            }
        }
    }
}

void VolumeRun::Drained() {
    // The gauge at its last answer.
    ShowProgress();
    running_ = false;
    run_.Release();
    if (ended_)
        ended_();
}

void VolumeRun::ShowProgress(int starting) {
    if (running_)
        view_.Progress(ProgressOf(run_.Scheduler(), clock_, lastAsked_, starting));
}

} // namespace tw
