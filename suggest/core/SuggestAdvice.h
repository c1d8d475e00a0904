#pragma once

#include "sources/core/SourceAdvice.h"
#include "table/core/KeywordTable.h"
#include "web/core/DownloadOutcome.h"

#include <vector>

namespace tw {

// The free autocomplete source the info bar offers in one click when the
// built-in suggestion service is gone, and its button.
inline constexpr const char* kFreeSuggestPreset = "Google autocomplete";
inline constexpr const char* kUseFreeSuggestOffer = "Use Google autocomplete";

// After "Gather Keywords" asked the built-in suggestion service: when its
// last download shows the service gone (GoneReason), why, with the free
// source offered when its preset is at hand and the Sources dialog always;
// nothing otherwise (a stop, a lost network, an answer).
Advice BuiltInSuggestAdvice(const DownloadOutcome& lastDownload, bool freePresetAtHand);

// "Get searches": which of rows (positions in the table) to ask for, as
// their identities, in their order: every one when refresh, else only those
// whose Searches cell is empty.
std::vector<RowId> RowsToAskSearches(const KeywordTable& table, const std::vector<int>& rows, bool refresh);

// How many of rows already have a figure in their Searches cell.
int RowsWithSearches(const KeywordTable& table, const std::vector<int>& rows);

// The Yes/No question before "Get searches" asks again for rows that have
// a figure (Yes: every row chosen; No: only those without one); empty when
// none of the chosen has one, and nothing needs asking.
std::string RefreshSearchesQuestion(int withFigure, int chosen);

} // namespace tw
