// libFuzzer target: make fuzz.
#include "tests/fuzz/PageTextCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kPageTextTarget)
