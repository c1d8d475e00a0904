// libFuzzer target: make fuzz.
#include "tests/fuzz/JsonReplyCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kJsonReplyTarget)
