// libFuzzer target: make fuzz.
#include "tests/fuzz/VolumeDetailsCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kVolumeDetailsTarget)
