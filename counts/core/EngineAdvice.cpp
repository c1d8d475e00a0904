/*
 * Tells built-in engine columns from those asking their own source, and turns the recorded cell
 * outcomes of one settings generation into advice. A column whose request has no host value counts
 * as its own source. The advice names each built-in engine that never counted and failed in a way
 * GoneReason reads.
 */
#include "counts/core/EngineAdvice.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tw {

bool AsksOwnSource(const EngineProfile& engine) {
    return !engine.request.host.has_value();
}

bool AnyOwnSource(const EngineProfileSet& engines) {
    return std::any_of(engines.begin(), engines.end(), AsksOwnSource);
}

Advice BuiltInEnginesAdvice(const KeywordTable& table, const CellOutcomes& outcomes, const EngineProfileSet& engines,
                            std::uint32_t generation) {
    std::array<bool, kEngineCount> counted{};
    std::array<std::optional<std::string>, kEngineCount> gone;
    for (int row = 0; row < table.RowCount(); ++row) {
        for (std::size_t e = 0; e < engines.size(); ++e) {
            const auto outcome = outcomes.Find(table.IdAt(row), static_cast<int>(e));
            // Outcomes of another generation are skipped, and an engine's failures go to
            // GoneReason only until a reason is held.
            if (!outcome || outcome->generation != generation)
                continue;
            if (outcome->result == CellResult::Counted)
                counted[e] = true;
            else if (!gone[e])
                gone[e] = GoneReason(outcome->reason);
        }
    }
    Advice advice;
    for (std::size_t e = 0; e < engines.size(); ++e) {
        if (AsksOwnSource(engines[e]) || counted[e] || !gone[e])
            continue;
        if (!advice.text.empty())
            advice.text += " ";
        advice.text += BuiltInGoneText(*gone[e], engines[e].name + " engine");
    }
    if (!advice.text.empty())
        advice.offers = {Advice::Offer::ChooseSources};
    return advice;
}

} // namespace tw
