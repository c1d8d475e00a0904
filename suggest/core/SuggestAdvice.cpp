/*
 * Builds the advice and questions around gathering suggestions and asking for search volumes.
 * BuiltInSuggestAdvice turns the built-in service's last download into a message with offers.
 * RowsToAskSearches and RowsWithSearches read the Searches cells of the chosen rows, and
 * RefreshSearchesQuestion words its question from those two counts.
 */
#include "suggest/core/SuggestAdvice.h"

#include "suggest/core/VolumeRun.h"

#include <algorithm>

namespace tw {

namespace {
bool HasSearches(const KeywordTable& table, int row) {
    return !table.GetCell(row, kSearchesColumn).empty();
}
} // namespace

Advice BuiltInSuggestAdvice(const DownloadOutcome& lastDownload, bool freePresetAtHand) {
    const auto why = GoneReason(lastDownload.Describe());
    if (!why)
        return {};
    Advice advice;
    advice.text = BuiltInGoneText(*why, "suggestion service");
    if (freePresetAtHand) {
        advice.text += std::string(" ") + kFreeSuggestPreset + " is free and needs no key.";
        advice.offers.push_back(Advice::Offer::UseFreeSuggest);
    }
    // Always offered, after the free preset when that one is offered.
    advice.offers.push_back(Advice::Offer::ChooseSources);
    return advice;
}

std::vector<RowId> RowsToAskSearches(const KeywordTable& table, const std::vector<int>& rows, bool refresh) {
    std::vector<RowId> ids;
    ids.reserve(rows.size());
    // Positions outside the table are skipped, so fewer ids than rows can come back.
    for (const int row : rows)
        if (row >= 0 && row < table.RowCount() && (refresh || !HasSearches(table, row)))
            ids.push_back(table.IdAt(row));
    return ids;
}

int RowsWithSearches(const KeywordTable& table, const std::vector<int>& rows) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&table](int row) {
        return row >= 0 && row < table.RowCount() && HasSearches(table, row);
    }));
}

std::string RefreshSearchesQuestion(int withFigure, int chosen) {
    if (withFigure <= 0)
        return {};
    // withFigure at or above chosen counts as every chosen row having a figure.
    if (withFigure >= chosen)
        return chosen == 1 ? "This keyword already has its monthly searches. Ask for them again?"
                           : "All " + std::to_string(chosen) +
                                 " keywords already have their monthly searches. Ask for them again?";
    // For example, 3 of 10 gives "3 of the 10 keywords…" and "No only for the 7 without."
    const int without = chosen - withFigure;
    return std::to_string(withFigure) + " of the " + std::to_string(chosen) +
           " keywords already have their monthly searches. Ask for theirs again too?\n\nYes asks for all " +
           std::to_string(chosen) + ", No only for the " + std::to_string(without) + " without.";
}

} // namespace tw
