// libFuzzer target: make fuzz.
#include "tests/fuzz/MarkerScannerCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kMarkerScannerTarget)
