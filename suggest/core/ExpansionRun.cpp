#include "suggest/core/ExpansionRun.h"

namespace tw {

ExpansionOutcome GatherExpansion(const std::string& mainKeyword, const ExpansionSettings& settings,
                                 const Pacing& pacing, StopState& stop, SuggestionSource& source, RunView& view,
                                 KeywordTable& table) {
    ExpansionOutcome outcome;
    ExpansionPlan plan(mainKeyword, settings);
    for (int i = 0; i < table.RowCount(); ++i)
        plan.NoteExisting(table.GetCell(i, 1));
    while (!stop.IsSet()) {
        const std::optional<std::string> query = plan.NextQuery();
        if (!query || !PauseBeforeRequest(pacing, outcome.queriesAsked, stop, view))
            break;
        view.Asking(*query, plan.QueriesDone(), plan.QueriesPlanned());
        ++outcome.queriesAsked;
        const SuggestionAnswer answer = source.Ask(*query);
        if (!answer.ok) {
            outcome.failure = answer.reason;
            break;
        }
        // Rows deleted meanwhile are no reason to add a phrase twice: the
        // plan remembers what it saw, not what the table holds now.
        const std::vector<std::string> kept = plan.Take(answer.phrases);
        for (const std::string& phrase : kept) {
            table.AddKeywordRow(table.RowCount() + 1, phrase, "");
            outcome.added.push_back(table.IdAt(table.RowCount() - 1));
        }
        if (!kept.empty())
            table.UpdateRowCount(rcItemsListed);
    }
    outcome.capReached = plan.CapReached();
    return outcome;
}

} // namespace tw
