#include "tests/fuzz/KeywordListCheck.h"
#include "tests/fuzz/NumbersCheck.h"
#include "tests/fuzz/Replay.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, KeywordList) {
    ReplayCorpus(kKeywordListTarget);
}

TEST(FuzzSeeds, Numbers) {
    ReplayCorpus(kNumbersTarget);
}

} // namespace
} // namespace tw::fuzz
