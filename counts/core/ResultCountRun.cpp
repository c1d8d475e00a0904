#include "counts/core/ResultCountRun.h"

#include "counts/core/CountReading.h"
#include "counts/core/ResultCounts.h"

namespace tw {

ResultCountRun::ResultCountRun(KeywordTable& table, PageSource& pages, StopState& stop, bool precise, Hooks hooks,
                               EngineProfileSet engines)
    : table_(table), pages_(pages), stop_(stop), precise_(precise), hooks_(std::move(hooks)),
      engines_(std::move(engines)) {
    previousOnRowsRemoved_ = table_.OnRowsRemoved;
    table_.OnRowsRemoved = [this] {
        if (previousOnRowsRemoved_)
            previousOnRowsRemoved_();
        RowsRemoved();
    };
}

ResultCountRun::~ResultCountRun() {
    table_.OnRowsRemoved = std::move(previousOnRowsRemoved_);
}

void ResultCountRun::Run(Cells cells) {
    // The rows are taken once: rows added during the run are not asked.
    const int n = table_.RowCount();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        rows_.push_back(table_.IdAt(i));

    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);

    for (current_ = 0; current_ < rows_.size(); ++current_) {
        if (stop_.IsSet())
            return;
        const RowId id = rows_[current_];
        for (std::size_t e = 0; e < engines_.size(); ++e) {
            const EngineProfile& engine = engines_[e];
            // The keyword is read again for every engine, from wherever the
            // row stands now.
            const auto at = table_.PositionOf(id);
            if (!at)
                break;
            if (cells == Cells::EmptyOnly && !table_.GetCell(*at, engine.column).empty())
                continue;
            PauseBefore(e);
            const auto before = table_.PositionOf(id);
            if (!before)
                break;
            const EngineRequest request = BuildEngineRequest(engine, precise_, table_.GetCell(*before, 1));
            // A stop already set makes no request, so there is no outcome.
            const bool asks = !stop_.IsSet();
            std::string page;
            const bool downloaded = pages_.GetPage(request.address, page, request.options);
            if (!downloaded && !asks)
                continue;
            const CountReading reading = ReadEngineReply(engine, downloaded, page, pages_.LastOutcome());
            if (hooks_.asked)
                hooks_.asked(id, static_cast<int>(e), reading.result, reading.reason);
            if (!downloaded)
                continue;
            // The download pumped events: the row may have moved or gone.
            if (const auto after = table_.PositionOf(id))
                table_.SetCell(*after, engine.column, reading.value);
            if (hooks_.pump)
                hooks_.pump();
            if (stop_.IsSet())
                return;
        }
    }
}

void ResultCountRun::PauseBefore(std::size_t engine) {
    const bool first = !askedBefore_[engine];
    askedBefore_[engine] = true;
    const EngineProfile& p = engines_[engine];
    if (first || !hooks_.pause || stop_.IsSet() || (p.pauseMs <= 0 && p.jitterMs <= 0))
        return;
    int ms = p.pauseMs;
    if (p.jitterMs > 0)
        ms += std::uniform_int_distribution<int>(0, p.jitterMs)(jitter_);
    hooks_.pause(ms);
}

bool ResultCountRun::AnyEmptyCell(const KeywordTable& table, const EngineProfileSet& engines) {
    for (int row = 0; row < table.RowCount(); ++row)
        for (const EngineProfile& engine : engines)
            if (table.GetCell(row, engine.column).empty())
                return true;
    return false;
}

bool ResultCountRun::AnyRowLeftToAsk() const {
    for (std::size_t i = current_; i < rows_.size(); ++i)
        if (table_.PositionOf(rows_[i]))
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

} // namespace tw
