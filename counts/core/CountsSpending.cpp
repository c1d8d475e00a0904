/*
 * Counts, for each engine profile, the rows a run over the given cells would ask, and passes that
 * count to AddSpend with the engine's request and name.
 */
#include "counts/core/CountsSpending.h"

namespace tw {

std::vector<SourceSpend> CountsSpending(const KeywordTable& table, const EngineProfileSet& engines,
                                        ResultCountRun::Cells cells) {
    std::vector<SourceSpend> spends;
    for (const EngineProfile& engine : engines) {
        std::int64_t asked = 0;
        // Over the empty cells only, 10 rows with 3 filled cells in the engine's column give 7.
        for (int row = 0; row < table.RowCount(); ++row)
            if (cells == ResultCountRun::Cells::All || table.GetCell(row, engine.column).empty())
                ++asked;
        AddSpend(spends, engine.request, engine.name, asked);
    }
    return spends;
}

} // namespace tw
