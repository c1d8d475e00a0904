/*
 * Replays the saved fuzz corpus of the keyword-list, numbers and results-file targets as ordinary
 * tests, so their seeds run with the normal test suite.
 */
#include "tests/fuzz/KeywordListCheck.h"
#include "tests/fuzz/NumbersCheck.h"
#include "tests/fuzz/Replay.h"
#include "tests/fuzz/ResultsFileCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, KeywordList) {
    ReplayCorpus(kKeywordListTarget);
}

TEST(FuzzSeeds, Numbers) {
    ReplayCorpus(kNumbersTarget);
}

TEST(FuzzSeeds, ResultsFile) {
    ReplayCorpus(kResultsFileTarget);
}

} // namespace
} // namespace tw::fuzz
