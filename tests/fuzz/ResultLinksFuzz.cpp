// libFuzzer target: make fuzz.
#include "tests/fuzz/ResultLinksCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kResultLinksTarget)
