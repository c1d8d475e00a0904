#pragma once

#include "suggest/core/Expansion.h"
#include "suggest/core/SourceRun.h"
#include "table/core/KeywordTable.h"

#include <string>
#include <vector>

namespace tw {

// What one query to a suggestion source brought: its phrases in the order
// given, or why there are none.
struct SuggestionAnswer {
    bool ok = false;
    std::vector<std::string> phrases;
    // Why the query failed: the reply's status, the network error, the
    // source's own error text, a reply that is not JSON, a charset that does
    // not decode.
    std::string reason;
};

// A source of suggestions, such as a search engine's autocomplete.
class SuggestionSource {
public:
    virtual ~SuggestionSource() = default;
    // Asks about one query; setting the stop state cuts the request.
    virtual SuggestionAnswer Ask(const std::string& query) = 0;
};

// How a suggestion run ended.
struct ExpansionOutcome {
    // The rows it added, in order.
    std::vector<RowId> added;
    int queriesAsked = 0;
    bool capReached = false;
    // Why the last query failed, a stop during its request included; empty
    // when none did.
    std::string failure;
};

// "Gather Keywords" with a suggestion source: asks every query the plan
// holds, one paced request at a time, and appends each new phrase as a row
// (numbered on from the row count, Searches empty) as soon as its answer
// comes. The first failed query ends the run, as does a stop; what came
// before stays.
ExpansionOutcome GatherExpansion(const std::string& mainKeyword, const ExpansionSettings& settings,
                                 const Pacing& pacing, StopState& stop, SuggestionSource& source, RunView& view,
                                 KeywordTable& table);

} // namespace tw
