#include "tests/fuzz/EngineProfilesCheck.h"
#include "tests/fuzz/Replay.h"
#include "tests/fuzz/ResultLinksCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, EngineProfiles) {
    ReplayCorpus(kEngineProfilesTarget);
}

TEST(FuzzSeeds, ResultLinks) {
    ReplayCorpus(kResultLinksTarget);
}

} // namespace
} // namespace tw::fuzz
