// libFuzzer target: make fuzz.
#include "tests/fuzz/SkinFileCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kSkinFileTarget)
