#pragma once

#include "counts/core/ResultCountRun.h"
#include "sources/core/Spending.h"

#include <vector>

namespace tw {

// What a Gather Data run over these cells will spend at the priced engine
// columns: one request a row for each (a row whose cell has text is not
// asked by a run over the empty cells).
std::vector<SourceSpend> CountsSpending(const KeywordTable& table, const EngineProfileSet& engines,
                                        ResultCountRun::Cells cells);

} // namespace tw
