/*
 * Runs ReplayCorpus once for each of three targets (suggestions, security image and volume
 * details), each as its own gtest case.
 */
#include "tests/fuzz/Replay.h"
#include "tests/fuzz/SecurityImageCheck.h"
#include "tests/fuzz/SuggestionsCheck.h"
#include "tests/fuzz/VolumeDetailsCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, Suggestions) {
    ReplayCorpus(kSuggestionsTarget);
}

TEST(FuzzSeeds, SecurityImage) {
    ReplayCorpus(kSecurityImageTarget);
}

TEST(FuzzSeeds, VolumeDetails) {
    ReplayCorpus(kVolumeDetailsTarget);
}

} // namespace
} // namespace tw::fuzz
