// libFuzzer target: make fuzz.
#include "tests/fuzz/SecurityImageCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kSecurityImageTarget)
