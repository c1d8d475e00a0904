#pragma once

#include "table/core/KeywordTable.h"

#include <optional>
#include <string>
#include <vector>

namespace tw {

// The columns a user may show after the six, in the order they stand when
// shown.
enum class ExtraColumn { Cpc, Competition, Trend, Kei, Kgr, Group };
inline constexpr int kExtraColumnCount = 6;

// "CPC", "Competition", "Trend", "KEI", "KGR", "Group".
const char* ExtraColumnCaption(ExtraColumn column);
// The column of a caption, letter case aside; nothing for another text.
std::optional<ExtraColumn> ExtraColumnNamed(std::string_view caption);

// The choices the figures are worked out with.
struct ExtraOptions {
    // The count column (3 to 5) whose counts are KEI's results.
    int keiResultsColumn = 3;
};

// What a row shows in an extra column: its text, and the tooltip that says
// what the figure is made of or why there is none.
struct ExtraCell {
    std::string text;
    std::string note;
};

ExtraCell ExtraCellAt(const KeywordTable& table, int row, ExtraColumn column, const ExtraOptions& options);

// Sorts the rows by an extra column: figures as numbers, rows without a
// figure below every figure; a competition given as a word by its level;
// Trend by how far the newest month stands from the oldest; Group with
// each group together, largest first, its keyword with the most searches
// first. Stable, and the check marks go with their rows.
void SortByExtra(KeywordTable& table, ExtraColumn column, bool ascending, const ExtraOptions& options);
// The same for the rows at the given positions (ascending) only: they are
// sorted among the places they hold, and the other rows stay where they are.
void SortByExtra(KeywordTable& table, ExtraColumn column, bool ascending, const ExtraOptions& options,
                 const std::vector<int>& rows);

// The shown extra columns as a settings text ("CPC,Trend"), and back; a
// name that is no column is left out.
std::string ExtraColumnsText(const std::vector<ExtraColumn>& columns);
std::vector<ExtraColumn> ExtraColumnsOf(std::string_view text);

} // namespace tw
