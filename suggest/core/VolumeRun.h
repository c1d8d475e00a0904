#pragma once

#include "suggest/core/SourceRun.h"
#include "suggest/core/VolumeDetails.h"
#include "table/core/KeywordTable.h"
#include "web/core/RunScheduler.h"
#include "web/core/ScheduledRun.h"
#include "web/core/StopState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

// The column the monthly searches go to.
inline constexpr int kSearchesColumn = 2;

// [first, last) index ranges that take count items in requests of at most
// limit items each, in order; a limit below 1 counts as 1.
std::vector<std::pair<std::size_t, std::size_t>> BatchRanges(std::size_t count, std::size_t limit);

// One keyword's figure in a source's answer; no searches when the source
// names the keyword without a figure.
struct VolumeFigure {
    std::string keyword;
    std::optional<std::string> searches;
    // CPC, competition and months from the same element, when the source's
    // paths name where they stand.
    std::optional<VolumeDetails> details{};
};

// What one request to a search volume source brought, or why nothing came.
struct VolumeAnswer {
    bool ok = false;
    std::vector<VolumeFigure> figures;
    std::string reason;
    // How long the source asked to be left alone, when it did.
    std::optional<std::int64_t> waitMs;
    // A request the service refused: its status ("401 Unauthorized"), its
    // own words being in the reason; empty otherwise.
    std::string refusal{};
};

// A source of monthly searches: an advertising-data API or a webmaster tool.
class VolumeSource {
public:
    using Ticket = std::uint64_t;
    virtual ~VolumeSource() = default;
    // The most keywords one request takes; 1 for a source asked keyword by
    // keyword.
    virtual std::size_t BatchLimit() const = 0;
    // Asks about keywords. done is called once with the answer, from the
    // event loop: never from inside Ask or Cut. Setting the stop state cuts
    // a request asked one at a time.
    virtual Ticket Ask(const std::vector<std::string>& keywords, std::function<void(VolumeAnswer)> done) = 0;
    // Cuts a request under way; its done still comes.
    virtual void Cut(Ticket ticket) = 0;
};

// Why a Searches cell that a run asked about stayed empty, by row identity,
// each distinct reason stored once.
class SearchesNotes {
public:
    void Record(RowId row, std::string_view note);
    void Forget(RowId row);
    // Empty when the row has no note.
    std::string_view Find(RowId row) const;
    void Clear();

private:
    std::unordered_map<RowId, std::size_t> rows_;
    std::vector<std::string> notes_;
    std::unordered_map<std::string, std::size_t> noteIndex_;
};

struct VolumeOutcome {
    int requests = 0;
    // Rows whose Searches cell was written.
    int filled = 0;
    // Rows the source named no figure for.
    int unknown = 0;
    // Why the request that ended the run failed, a stop during it included;
    // empty when none did.
    std::string failure;
};

// "Get searches": asks source for the monthly searches of the rows, as many
// keywords a request as it takes, paced, up to the source's concurrency at
// once, and writes each figure into the Searches cell of every row with
// that keyword (compared as PhraseKey compares, so each keyword is asked
// once), whatever order the answers come in. A keyword the answer does not
// name, or names without a figure, keeps its cell and gets a note saying
// why; so do the rows of a request that failed, which ends the run and cuts
// the requests under way. Rows deleted meanwhile are skipped.
class VolumeRun : private RunRequests {
public:
    VolumeRun(std::vector<RowId> rows, std::string sourceName, SourcePace pace, StopState& stop, RunClock& clock,
              VolumeSource& source, RunView& view, KeywordTable& table, SearchesNotes& notes,
              std::function<void()> ended);
    // Cuts what is still under way; ended is not called after this.
    ~VolumeRun() override;
    VolumeRun(const VolumeRun&) = delete;
    VolumeRun& operator=(const VolumeRun&) = delete;

    // Makes the first requests; ended comes from the event loop once the
    // run is over, and the run must not be destroyed from inside it.
    void Start();
    const VolumeOutcome& Outcome() const { return outcome_; }

private:
    // RunRequests
    bool Wanted(std::size_t job) override;
    bool Start(std::size_t job) override;
    void Cut(std::size_t job) override;
    void Drained() override;

    void Answered(std::size_t job, VolumeAnswer answer);
    void Write(std::size_t job, const VolumeAnswer& answer);
    // starting: requests the scheduler is starting and does not count yet.
    void ShowProgress(int starting = 0);

    const std::vector<RowId> rows_;
    const std::string unknownNote_;
    const SourcePace pace_;
    StopState& stop_;
    RunClock& clock_;
    VolumeSource& source_;
    RunView& view_;
    KeywordTable& table_;
    SearchesNotes& notes_;
    std::function<void()> ended_;
    ScheduledRun run_;
    // The keywords to ask, each once, the rows waiting for each, and the
    // batches (one job each).
    std::vector<std::string> keywords_;
    std::vector<std::vector<RowId>> keywordRows_;
    std::vector<std::pair<std::size_t, std::size_t>> batches_;
    std::string lastAsked_;
    VolumeOutcome outcome_;
    bool running_ = false;
    // A request failed: the rest were cut because of it.
    bool ending_ = false;
};

} // namespace tw
