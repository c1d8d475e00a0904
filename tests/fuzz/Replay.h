#pragma once

// Replays a fuzz target's seed corpus and the large inputs its check makes by
// code in the normal tests, without libFuzzer, so that every seed and every
// input that once found a fault keeps passing (also in the Windows build of
// the core tests). Time is the fuzzers' and the benchmarks' to judge: a replay
// checks results and memory, not speed.
#include "tests/fuzz/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace tw::fuzz {

inline void ReplayCorpus(const Target& target) {
    const char* source = std::getenv("TARNWICK_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path folder = std::filesystem::path(source) / "tests/fuzz/corpus" / target.corpus;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Run(target, bytes, Deadline::Ignored), "") << entry.path();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no seeds in " << folder;
    for (const MadeInput& made : target.made)
        EXPECT_EQ(Run(target, made.make(), Deadline::Ignored), "") << made.name << ", made for " << target.corpus;
}

} // namespace tw::fuzz
