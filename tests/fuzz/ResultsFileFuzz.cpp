// libFuzzer target: make fuzz.
#include "tests/fuzz/ResultsFileCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kResultsFileTarget)
