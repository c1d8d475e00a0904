/*
 * Keeps, for each row and engine, how a cell was last asked, packed into one 32-bit word per cell,
 * with each reason text stored once per settings generation. Rows live in a vector that starts at
 * first_ and grows at either end as rows arrive, so a lookup is an offset from the lowest row
 * recorded. A stored word of 0 means never asked, so Find can tell empty slots apart.
 */
#include "counts/core/CellOutcomes.h"

#include "web/core/Secrets.h"

namespace tw {

namespace {
// A cell: 0 when never asked; else the reason's index plus one in the low
// bits, the result above them and the search type on top.
constexpr std::uint32_t kPrecise = 1u << 31;
// Bit 31 holds precise, bits 29–30 the result, and bits 0–28 the reason index plus one. For
// example, reason index 4 with result 2, precise, gives 0x80000000 | 0x40000000 | 5 = 0xC0000005.
constexpr int kResultShift = 29;
constexpr std::uint32_t kReasonMask = (1u << kResultShift) - 1;
} // namespace

std::uint32_t CellOutcomes::ReasonIndex(std::string_view reason, std::uint32_t generation) {
    // The NUL separator keeps generation 1 with reason "2x" apart from generation 12 with reason
    // "x".
    std::string key = std::to_string(generation);
    key.push_back('\0');
    key += reason;
    if (const auto found = reasonIndex_.find(key); found != reasonIndex_.end())
        return found->second;
    const auto index = static_cast<std::uint32_t>(reasons_.size());
    reasons_.emplace_back(generation, std::string(reason));
    reasonIndex_.emplace(std::move(key), index);
    return index;
}

void CellOutcomes::Record(RowId row, int engine, bool precise, CellResult result, std::string_view reason,
                          std::uint32_t generation) {
    if (engine < 0 || engine >= kEngineCount)
        return;
    if (cells_.empty()) {
        first_ = row;
    } else if (row < first_) {
        cells_.insert(cells_.begin(), static_cast<std::size_t>(first_ - row), Cells{});
        first_ = row;
    }
    const auto slot = static_cast<std::size_t>(row - first_);
    if (slot >= cells_.size())
        cells_.resize(slot + 1);
    // The index is stored plus one so that 0 stays free to mean never asked.
    std::uint32_t value = (ReasonIndex(reason, generation) + 1) & kReasonMask;
    if (precise)
        value |= kPrecise;
    value |= static_cast<std::uint32_t>(result) << kResultShift;
    cells_[slot][static_cast<std::size_t>(engine)] = value;
}

std::optional<CellOutcomes::Outcome> CellOutcomes::Find(RowId row, int engine) const {
    if (engine < 0 || engine >= kEngineCount || row < first_ || row - first_ >= cells_.size())
        return std::nullopt;
    const std::uint32_t value = cells_[static_cast<std::size_t>(row - first_)][static_cast<std::size_t>(engine)];
    if (value == 0)
        return std::nullopt;
    const auto& [generation, reason] = reasons_[(value & kReasonMask) - 1];
    // The result is read back from its two bits, the same ones that Record shifted it into.
    return Outcome{(value & kPrecise) != 0, static_cast<CellResult>((value >> kResultShift) & 3u), reason, generation};
}

void CellOutcomes::Clear() {
    cells_ = {};
    reasons_.clear();
    reasonIndex_.clear();
}

std::string DescribeOutcome(const EngineProfile& engine, std::string_view keyword,
                            const CellOutcomes::Outcome& outcome) {
    std::string text = MaskSecrets(RequestAddress(engine.request, outcome.precise, keyword), engine.request.Secrets());
    if (!outcome.reason.empty())
        text += "\n" + std::string(outcome.reason);
    return text;
}

} // namespace tw
