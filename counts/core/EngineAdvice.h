#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/ResultCounts.h"
#include "sources/core/SourceAdvice.h"
#include "table/core/KeywordTable.h"

#include <cstdint>

namespace tw {

// Whether an engine column asks a source of the user's own: any address
// but its built-in one (a built-in address whose host a variable replaces
// is still the built-in engine).
bool AsksOwnSource(const EngineProfile& engine);
bool AnyOwnSource(const EngineProfileSet& engines);

// What the cells that the settings of generation asked tell of the
// built-in engines: for each built-in column no cell of which got a count,
// and a failure of which shows the engine gone or walled (GoneReason), the
// sentence that says so, offering to choose sources; nothing when no such
// column is found.
Advice BuiltInEnginesAdvice(const KeywordTable& table, const CellOutcomes& outcomes, const EngineProfileSet& engines,
                            std::uint32_t generation);

} // namespace tw
