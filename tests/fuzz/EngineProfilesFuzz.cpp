// libFuzzer target: make fuzz.
#include "tests/fuzz/EngineProfilesCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kEngineProfilesTarget)
