// libFuzzer target: make fuzz.
#include "tests/fuzz/NumbersCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kNumbersTarget)
