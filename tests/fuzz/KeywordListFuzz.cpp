// libFuzzer target: make fuzz.
#include "tests/fuzz/KeywordListCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kKeywordListTarget)
