/*
 * Moves row extras between the keyword table and journal batches. AddAllExtras and AddRowExtras
 * copy values out under their row ids, and RestoreExtras writes saved values back by position,
 * reinstating the group names and places. MonthFiguresText and ReadMonthFigures carry twelve
 * monthly figures as comma-separated text and back.
 */
#include "table/core/JournalExtras.h"

#include <charconv>

namespace tw {

void AddAllExtras(const KeywordTable& table, JournalBatch& batch) {
    const KeywordExtras& extras = table.Extras();
    // Copied before the emptiness check, so a batch carries the group names even when no row has
    // values.
    batch.groupNames = extras.GroupNames();
    if (extras.Empty())
        return;
    // Deleted rows keep their values for Undo, which writes them again when
    // it puts the rows back; the file holds the rows that are there.
    for (const RowId id : extras.Rows())
        if (table.PositionOf(id))
            batch.extras.emplace_back(id, extras.Of(id));
}

void AddRowExtras(const KeywordTable& table, const std::vector<int>& positions, JournalBatch& batch) {
    batch.extras.reserve(batch.extras.size() + positions.size());
    for (const int at : positions) {
        const RowId id = table.IdAt(at);
        // One entry per given position; a position listed twice is written twice.
        batch.extras.emplace_back(id, table.Extras().Of(id));
    }
}

void RestoreExtras(KeywordTable& table, SavedExtras saved) {
    if (saved.rows.empty() && saved.groupNames.empty())
        return;
    KeywordExtras& extras = table.Extras();
    const auto rows = static_cast<std::size_t>(table.RowCount());
    std::unordered_map<RowId, GroupPlace> places;
    for (auto& [at, row] : saved.rows) {
        // A saved position past the table's end is skipped.
        if (at >= rows)
            continue;
        const RowId id = table.IdAt(static_cast<int>(at));
        // A group place is kept only when its group has a saved name; the row's values are stored
        // anyway.
        if (row.group && row.group->group < saved.groupNames.size())
            places.emplace(id, *row.group);
        extras.Put(id, std::move(row));
    }
    if (!saved.groupNames.empty())
        extras.SetGroups(std::move(saved.groupNames), std::move(places));
    if (rows > 0)
        table.ExtrasChanged(0, static_cast<int>(rows) - 1);
}

// No figure at all gives empty text; otherwise twelve fields and eleven commas, a month without a
// figure left blank, as in "1200,,1500".
std::string MonthFiguresText(const MonthlySearches& months) {
    if (months.Empty())
        return {};
    std::string text;
    for (std::size_t m = 0; m < months.figures.size(); ++m) {
        if (m > 0)
            text += ',';
        if (months.figures[m])
            text += std::to_string(*months.figures[m]);
    }
    return text;
}

// All or nothing: exactly twelve fields, each blank or a whole decimal number; on any fault, into
// is left as it was.
void ReadMonthFigures(long long lastYear, long long lastMonth, std::string_view text, MonthlySearches& into) {
    if (lastYear < 1 || lastYear > 9999 || lastMonth < 1 || lastMonth > 12)
        return;
    MonthlySearches read;
    read.lastYear = static_cast<int>(lastYear);
    read.lastMonth = static_cast<int>(lastMonth);
    std::size_t at = 0;
    for (std::size_t m = 0; m < read.figures.size(); ++m) {
        std::size_t end = text.find(',', at);
        // Each field but the last must end with a comma, and the last must have none after it.
        if ((end == std::string_view::npos) != (m + 1 == read.figures.size()))
            return;
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view field = text.substr(at, end - at);
        if (!field.empty()) {
            std::uint64_t figure = 0;
            const auto [next, error] = std::from_chars(field.data(), field.data() + field.size(), figure);
            if (error != std::errc() || next != field.data() + field.size())
                return;
            read.figures[m] = figure;
        }
        at = end + 1;
    }
    into = read;
}

} // namespace tw
