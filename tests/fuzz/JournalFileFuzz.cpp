// libFuzzer target: make fuzz.
#include "tests/fuzz/JournalFileCheck.h"

TW_FUZZ_TARGET(tw::fuzz::kJournalFileTarget)
