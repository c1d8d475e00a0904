// libFuzzer target: make fuzz.
#include "tests/fuzz/IniFileCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kIniFileTarget)
