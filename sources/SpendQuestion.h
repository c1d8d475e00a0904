#pragma once

#include "sources/core/Spending.h"

#include <vector>

namespace tw {

// Where "Don't ask again" is kept among the program's preferences.
inline constexpr const char* kSpendWithoutAskingPreference = "Sources/SpendWithoutAsking";
inline constexpr const char* kDontAskAgain = "Don't ask again";

// Before a run that asks priced sources: whether it may go. Nothing priced,
// or "Don't ask again" ticked with a Yes before: it goes without a word;
// else the one question (SpendQuestion) decides, and a Yes with the box
// ticked is remembered.
bool MaySpend(const std::vector<SourceSpend>& spends);

} // namespace tw
