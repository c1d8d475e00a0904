#pragma once

#include "suggest/core/Expansion.h"
#include "suggest/core/SourceRun.h"
#include "table/core/KeywordTable.h"
#include "web/core/RunScheduler.h"
#include "web/core/ScheduledRun.h"
#include "web/core/StopState.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tw {

// What one query to a suggestion source brought: its phrases in the order
// given, or why there are none.
struct SuggestionAnswer {
    bool ok = false;
    std::vector<std::string> phrases;
    // Why the query failed: the reply's status, the network error, the
    // source's own error text, a reply that is not JSON, a charset that does
    // not decode.
    std::string reason;
    // How long the source asked to be left alone, when it did.
    std::optional<std::int64_t> waitMs;
    // A request the service refused: its status ("401 Unauthorized"), its
    // own words being in the reason; empty otherwise.
    std::string refusal{};
};

// A source of suggestions, such as a search engine's autocomplete.
class SuggestionSource {
public:
    using Ticket = std::uint64_t;
    virtual ~SuggestionSource() = default;
    // Asks about one query. done is called once with the answer, from the
    // event loop: never from inside Ask or Cut. Setting the stop state cuts
    // a request asked one at a time.
    virtual Ticket Ask(const std::string& query, std::function<void(SuggestionAnswer)> done) = 0;
    // Cuts a request under way; its done still comes.
    virtual void Cut(Ticket ticket) = 0;
};

// How a suggestion run ended.
struct ExpansionOutcome {
    // The rows it added, in order.
    std::vector<RowId> added;
    int queriesAsked = 0;
    bool capReached = false;
    // Why the query that ended the run failed, a stop during its request
    // included; empty when none did.
    std::string failure;
};

// "Gather Keywords" with a suggestion source: asks every query the plan
// holds, paced, up to the source's concurrency at once, and appends each new
// phrase as a row (numbered on from the row count, Searches empty).
//
// Answers are taken in the order of the queries, whatever order they come
// in: an answer waits for those of the queries before it. So the rows, the
// queries planned from them, the cap and the de-duplication are those of a
// run asking one query at a time. The first failed query ends the run once
// the answers before it are taken; queries after it are cut. A stop cuts
// everything under way and keeps every answer that came.
class ExpansionRun : private RunRequests {
public:
    ExpansionRun(std::string mainKeyword, const ExpansionSettings& settings, SourcePace pace, StopState& stop,
                 RunClock& clock, SuggestionSource& source, RunView& view, KeywordTable& table,
                 std::function<void()> ended);
    // Cuts what is still under way; ended is not called after this.
    ~ExpansionRun() override;
    ExpansionRun(const ExpansionRun&) = delete;
    ExpansionRun& operator=(const ExpansionRun&) = delete;

    // Asks the first queries; the rest follow as answers come. ended comes
    // from the event loop once the run is over; the run must not be
    // destroyed from inside it.
    void Start();
    const ExpansionOutcome& Outcome() const { return outcome_; }

private:
    enum class State { Open, Came, Failed, Dropped };
    // A query of the plan and what its answer brought.
    struct Asked {
        std::string text;
        int level = 1;
        State state = State::Open;
        std::vector<std::string> phrases;
        std::string reason;
    };
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    // RunRequests
    bool Wanted(std::size_t job) override;
    bool Start(std::size_t job) override;
    void Cut(std::size_t job) override;
    void Drained() override;

    void Answered(std::size_t job, SuggestionAnswer answer);
    void PlanQueries();
    void TakeInOrder();
    void AddRows(const std::vector<std::string>& phrases);
    // Asks nothing more and cuts what is under way: the run's end is known.
    void EndEarly();
    // starting: requests the scheduler is starting and does not count yet.
    void ShowProgress(int starting = 0);

    ExpansionPlan plan_;
    const SourcePace pace_;
    StopState& stop_;
    RunClock& clock_;
    SuggestionSource& source_;
    RunView& view_;
    KeywordTable& table_;
    std::function<void()> ended_;
    ScheduledRun run_;
    // One job a query, numbered alike.
    std::vector<Asked> queries_;
    // The first query whose answer is not taken yet.
    std::size_t next_ = 0;
    // The first query that failed.
    std::size_t failedAt_ = kNone;
    std::string lastAsked_;
    std::string notMade_;
    ExpansionOutcome outcome_;
    bool running_ = false;
    bool ending_ = false;
};

} // namespace tw
