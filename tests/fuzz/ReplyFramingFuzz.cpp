// libFuzzer target: make fuzz.
#include "tests/fuzz/ReplyFramingCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kReplyFramingTarget)
