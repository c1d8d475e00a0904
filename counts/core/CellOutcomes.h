#pragma once

#include "counts/core/ResultCounts.h"
#include "table/core/KeywordTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

inline constexpr const char* kNoCountBetweenMarkers = "no count between the markers";

// How the request of one engine cell ended.
enum class CellResult { Failed, NoCount, Counted };

// What the last request of every engine cell that a run asked brought, for
// the cell's tooltip. Kept beside the table, by row identity, and cheap
// enough for a million rows: four bytes per engine for each row from the
// first asked to the last, and each distinct reason stored once. The address
// is not stored: it is built again from the row's keyword, with the
// settings of the cell's generation, when asked for.
class CellOutcomes {
public:
    struct Outcome {
        bool precise = false;
        CellResult result = CellResult::Failed;
        std::string_view reason;
        // Which engine settings asked (they change when the Sources dialog
        // applies new ones); the caller keeps them by this number.
        std::uint32_t generation = 0;
    };

    // reason: the status line and host of the reply, or why no reply came,
    // and why the page held no count (CountReading).
    void Record(RowId row, int engine, bool precise, CellResult result, std::string_view reason,
                std::uint32_t generation = 0);
    std::optional<Outcome> Find(RowId row, int engine) const;
    void Clear();

private:
    using Cells = std::array<std::uint32_t, kEngineCount>;
    std::uint32_t ReasonIndex(std::string_view reason, std::uint32_t generation);

    RowId first_ = 0;
    std::vector<Cells> cells_;
    // Each distinct reason of each generation, once.
    std::vector<std::pair<std::uint32_t, std::string>> reasons_;
    std::unordered_map<std::string, std::uint32_t> reasonIndex_;
};

// The tooltip of an asked cell: the address asked (its secrets masked) and
// the reason.
std::string DescribeOutcome(const EngineProfile& engine, std::string_view keyword,
                            const CellOutcomes::Outcome& outcome);

} // namespace tw
