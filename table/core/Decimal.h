#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// A non-negative number as a service writes it, held exactly: digits ×
// 10^-scale. Figures such as a CPC of 0.115 must round as written, which a
// double (0.11499999...) would not.
struct Decimal {
    std::uint64_t digits = 0;
    int scale = 0;

    // The value × 10^places, rounded half up; nothing when that does not
    // fit 64 bits.
    std::optional<std::uint64_t> Scaled(int places) const;
};

// "12", "0.18", ".5", "1.5e-3", "2E+2": digits with an optional fraction
// and exponent, nothing else (no sign, no separator, no spaces). Digits past
// the eighteenth significant one are cut, which never changes a rounding to
// fewer places; an integer part of more than eighteen digits is refused.
std::optional<Decimal> ParseDecimal(std::string_view text);

// units / 10^places written with places decimals: (18, 2) is "0.18".
std::string FixedText(std::uint64_t units, int places);

// 1200 is "1,200".
std::string WithThousands(std::uint64_t value);

// A whole number as a table cell holds it: digits, commas between them
// allowed ("1,340,000,000"), spaces around; nothing when the text is
// anything else.
std::optional<std::uint64_t> WholeNumberOf(std::string_view text);

} // namespace tw
