#include "tests/fuzz/EngineProfilesCheck.h"
#include "tests/fuzz/Replay.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, EngineProfiles) {
    ReplayCorpus(kEngineProfilesTarget);
}

} // namespace
} // namespace tw::fuzz
