/*
 * Replays the stored seed inputs of the INI and skin fuzz targets as ordinary unit tests, one test
 * per target.
 */
#include "tests/fuzz/IniFileCheck.h"
#include "tests/fuzz/Replay.h"
#include "tests/fuzz/SkinFileCheck.h"

namespace tw::fuzz {
namespace {

TEST(FuzzSeeds, IniFile) {
    ReplayCorpus(kIniFileTarget);
}

TEST(FuzzSeeds, SkinFile) {
    ReplayCorpus(kSkinFileTarget);
}

} // namespace
} // namespace tw::fuzz
