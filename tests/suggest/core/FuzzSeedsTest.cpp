#include "tests/fuzz/Replay.h"
#include "tests/fuzz/SecurityImageCheck.h"
#include "tests/fuzz/SuggestionsCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, Suggestions) {
    ReplayCorpus(kSuggestionsTarget);
}

TEST(FuzzSeeds, SecurityImage) {
    ReplayCorpus(kSecurityImageTarget);
}

} // namespace
} // namespace tw::fuzz
