/*
 * Reads and writes decimal numbers exactly, with no floating point. ParseDecimal keeps a number as
 * up to eighteen significant digits and a scale, the count of places after the point. Scaled then
 * turns that into a whole count of units at a chosen number of places. FixedText, WithThousands
 * and WholeNumberOf write and read whole numbers.
 */
#include "table/core/Decimal.h"

#include "base/Ascii.h"

namespace tw {

namespace {
// Eighteen decimal digits stay below 10^18, so digits never overflows its 64 bits.
constexpr int kMostDigits = 18;

// 10^19 is the largest power of ten a uint64_t holds.
std::optional<std::uint64_t> PowerOfTen(int n) {
    if (n < 0 || n > 19)
        return std::nullopt;
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

std::optional<std::uint64_t> Decimal::Scaled(int places) const {
    if (digits == 0)
        return 0;
    // "0.45" (45, scale 2) at 4 places gives shift 2 and 4500.
    const int shift = places - scale;
    if (shift >= 0) {
        const auto p = PowerOfTen(shift);
        if (!p || digits > UINT64_MAX / *p)
            return std::nullopt;
        return digits * *p;
    }
    // Fewer places than written: divide, rounding half up.
    const auto p = PowerOfTen(-shift);
    // A shift past nineteen places divides an under-10^18 value by at least 10^20, which always
    // rounds to 0.
    if (!p)
        return 0;
    const std::uint64_t quotient = digits / *p;
    const std::uint64_t rest = digits % *p;
    // rest >= p - rest is 2 * rest >= p without overflow: 1.25 at one place is 12 with rest 5 of
    // 10, so 13.
    return quotient + (rest >= *p - rest ? 1 : 0);
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    int significant = 0;
    bool anyDigit = false;
    const auto take = [&](char c, bool fraction) {
        anyDigit = true;
        // Leading zeros add no significant digit; in the fraction they still move the point, so
        // "0.045" becomes 45 with scale 3.
        if (d.digits == 0 && c == '0') {
            if (fraction)
                ++d.scale;
            return true;
        }
        if (significant == kMostDigits) {
            // Past the eighteenth digit a fraction digit is cut; an integer
            // digit makes the number too large.
            return fraction;
        }
        d.digits = d.digits * 10 + static_cast<std::uint64_t>(c - '0');
        ++significant;
        if (fraction)
            ++d.scale;
        return true;
    };
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (!take(text[i], false))
            return std::nullopt;
    // Digits past the eighteenth in the fraction are dropped, not rounded.
    if (i < text.size() && text[i] == '.') {
        ++i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            take(text[i], true);
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negative = text[i++] == '-';
        if (i == text.size())
            return std::nullopt;
        int exponent = 0;
        // The exponent stops growing once it reaches 1000, keeping scale within int range.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (exponent < 1000)
                exponent = exponent * 10 + (text[i] - '0');
        // A positive exponent lowers the scale: "1.5e3" is 15 with scale -2, which is 1500.
        d.scale += negative ? exponent : -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // Zero always has scale 0, however it was written.
    if (d.digits == 0)
        d.scale = 0;
    return d;
}

std::string FixedText(std::uint64_t units, int places) {
    std::string digits = std::to_string(units);
    if (places <= 0)
        return digits;
    const auto width = static_cast<std::size_t>(places);
    // 5 at two places is padded to "005", and the point then gives "0.05".
    if (digits.size() <= width)
        digits.insert(0, width + 1 - digits.size(), '0');
    digits.insert(digits.size() - width, 1, '.');
    return digits;
}

std::string WithThousands(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each group of three counted from the right: 1234567 gives
        // "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::optional<std::uint64_t> WholeNumberOf(std::string_view text) {
    text = TrimAsciiSpace(text);
    // Commas inside are skipped without checking their grouping; only a comma at either end is
    // refused.
    if (text.empty() || text.front() == ',' || text.back() == ',')
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c == ',')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Refuses a value past UINT64_MAX before the multiply and add could wrap.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace tw
