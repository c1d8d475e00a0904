// libFuzzer target: make fuzz.
#include "tests/fuzz/SuggestionsCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kSuggestionsTarget)
