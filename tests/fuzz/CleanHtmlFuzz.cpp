// libFuzzer target: make fuzz.
#include "tests/fuzz/CleanHtmlCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kCleanHtmlTarget)
