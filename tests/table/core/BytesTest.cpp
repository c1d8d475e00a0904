/*
 * Checks the byte helpers against the standard library: CountByte against std::count, FindAnyOf
 * against std::find_first_of and std::find, and MoveBytes against memmove. The inputs come from a
 * generator with a fixed seed, so every run sees the same bytes.
 */
#include "table/core/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

namespace tw {
namespace {

// Random bytes with the searched ones sprinkled in, long enough to cross
// every step the scanners take (16, 32 and the counters' 255 steps).
std::string Sample(std::mt19937& random, std::size_t size) {
    std::string text(size, '\0');
    for (auto& c : text) {
        // Newline, carriage return and quote are each forced with chance 1/64, beside random bytes
        // that may equal them too.
        const unsigned r = random() % 64;
        c = r == 0 ? '\n' : r == 1 ? '\r' : r == 2 ? '"' : static_cast<char>(random());
    }
    return text;
}

TEST(Bytes, ScansAndCountsAsTheStandardLibraryDoes) {
    std::mt19937 random(5);
    // The sizes include empty input and sit on both sides of 16 and 32, so wide steps and the
    // bytes left over after them are both reached.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 4095u, 4096u, 4097u, 9000u}) {
        const std::string text = Sample(random, size);
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        EXPECT_EQ(CountByte(begin, end, '\n'), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')))
            << size;
        // Start offsets up to 70 shift alignment against the buffer; a miss must return end, as
        // the standard algorithms do.
        for (std::size_t from = 0; from < std::min<std::size_t>(size, 70); ++from) {
            const std::string_view any = "\n\r";
            const auto expected = std::find_first_of(begin + from, end, any.begin(), any.end());
            EXPECT_EQ((FindAnyOf<'\n', '\r'>(begin + from, end)), expected) << size << " " << from;
            EXPECT_EQ(FindAnyOf<'"'>(begin + from, end), std::find(begin + from, end, '"')) << size << " " << from;
        }
    }
}

// Short moves load before they store: overlapping either way they give
// what memmove gives.
TEST(Bytes, MovesOverlappingBytesAsMemmoveDoes) {
    // With lengths 0 to 40 and shifts of ±1 and ±9, source and target overlap whenever n exceeds
    // the shift's size.
    for (std::size_t n = 0; n <= 40; ++n) {
        for (int shift : {-9, -1, 1, 9}) {
            std::string expected(100, '\0');
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = static_cast<char>('a' + i % 26);
            std::string actual = expected;
            const std::size_t from = 40;
            // From 40 with these shifts, to runs from 31 to 49, so to + n stays inside the 100
            // bytes.
            const std::size_t to = static_cast<std::size_t>(static_cast<int>(from) + shift);
            std::memmove(expected.data() + to, expected.data() + from, n);
            MoveBytes(actual.data() + to, actual.data() + from, n);
            EXPECT_EQ(actual, expected) << n << " " << shift;
        }
    }
}

} // namespace
} // namespace tw
