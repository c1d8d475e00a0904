/*
 * Checks the number conversion behind the count columns' sort against a reference that decides
 * overflow by comparing digit strings. CheckNumbers cuts the input at its first NUL, then, inside
 * the measured scope, runs TextToInt32 on the first text, CountValue on both and CompareNumbers on
 * the pair. Each result must equal the reference, and the order must follow the two counts.
 */
#pragma once

// The number conversion behind the count columns' sort, beside a plain
// reading of its rules (strings compared instead of overflow arithmetic).
#include "table/core/Numbers.h"
#include "tests/fuzz/Harness.h"

#include <optional>
#include <string>

namespace tw::fuzz {

namespace reference {
inline bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "007" gives "7", while "000" gives an empty string that callers read as zero.
inline std::string WithoutLeadingZeros(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

// Only spaces are skipped, and only in front; one sign may follow, then a hex prefix of "0x",
// "0X", "$", "x" or "X". Any other byte, a trailing space included, refuses the text.
inline std::optional<std::int32_t> TextToInt32(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    std::string_view rest = start == std::string_view::npos ? std::string_view() : text.substr(start);
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    std::string_view hex;
    bool isHex = true;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        hex = rest.substr(2);
    else if (rest.starts_with("$") || rest.starts_with("x") || rest.starts_with("X"))
        hex = rest.substr(1);
    else
        isHex = false;
    if (isHex) {
        if (hex.empty())
            return std::nullopt;
        for (char c : hex)
            if (!IsHex(c))
                return std::nullopt;
        const std::string significant = WithoutLeadingZeros(hex);
        // More than eight significant hex digits cannot fit 32 bits; eight that set the top bit
        // wrap, so "xFFFFFFFF" gives -1.
        if (significant.size() > 8)
            return std::nullopt;
        const auto bits = significant.empty() ? 0u : static_cast<std::uint32_t>(std::stoul(significant, nullptr, 16));
        // A negative hex value is taken by unsigned wrap: "-x1" gives 0xFFFFFFFF, read as -1.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    if (rest.empty())
        return std::nullopt;
    for (char c : rest)
        if (c < '0' || c > '9')
            return std::nullopt;
    const std::string significant = WithoutLeadingZeros(rest);
    const std::string limit = negative ? "2147483648" : "2147483647";
    // Without leading zeros, equal-length digit strings order like their numbers, so "-2147483648"
    // passes and "2147483648" is refused.
    if (significant.size() > limit.size() || (significant.size() == limit.size() && significant > limit))
        return std::nullopt;
    const long long magnitude = significant.empty() ? 0 : std::stoll(significant);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Every comma is dropped, wherever it stands, so "1,2,3" reads 123; a refused text counts as 0, so
// "abc" ties with "0".
inline std::int32_t CountValue(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c != ',')
            digits += c;
    return TextToInt32(digits).value_or(0);
}
} // namespace reference

inline std::string Show(std::optional<std::int32_t> v) {
    return v ? std::to_string(*v) : "none";
}

// Two texts, cut at the first NUL: each converted alone, and compared.
inline std::string CheckNumbers(std::string_view input, Meter& meter) {
    const auto parts = SplitAtNul(input, 2);
    const std::string_view a = parts.front();
    const std::string_view b = parts.back();
    std::optional<std::int32_t> value;
    std::int32_t countA = 0, countB = 0;
    int order = 0;
    {
        auto scope = meter.Measure();
        value = TextToInt32(a);
        countA = CountValue(a);
        countB = CountValue(b);
        order = CompareNumbers(a, b);
    }
    if (const auto expected = reference::TextToInt32(a); value != expected)
        return "TextToInt32 gave " + Show(value) + ", the rules give " + Show(expected);
    if (const auto expected = reference::CountValue(a); countA != expected)
        return "CountValue gave " + std::to_string(countA) + ", the rules give " + std::to_string(expected);
    if (const auto expected = reference::CountValue(b); countB != expected)
        return "CountValue of the second text gave " + std::to_string(countB) + ", the rules give " +
               std::to_string(expected);
    // Texts that both fail to convert compare equal, because both count as 0.
    const int expectedOrder = countA > countB ? 1 : (countA < countB ? -1 : 0);
    if (order != expectedOrder)
        return "CompareNumbers gave " + std::to_string(order) + " for " + std::to_string(countA) + " and " +
               std::to_string(countB);
    return {};
}

inline const Target kNumbersTarget{"numbers", CheckNumbers, {}};

} // namespace tw::fuzz
