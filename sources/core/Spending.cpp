/*
 * Parses prices, adds up what a run's priced requests cost per source, and writes the question
 * asked before the run. Every sum is in whole millionths of a dollar. ParseDollars turns settings
 * text into such sums, and AddSpend merges requests into one entry per source name. SpendQuestion
 * then writes each entry with DollarsText, rounded to the cent.
 */
#include "sources/core/Spending.h"

#include <algorithm>

namespace tw {

namespace {
constexpr std::int64_t kMicrosPerDollar = 1'000'000;
// Far beyond any price per request, and far from overflowing a product.
constexpr std::int64_t kMostDollars = 1'000'000;

// Inserts a comma every three digits from the right: 1250 gives "1,250".
std::string Grouped(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

// "about $4"; a sum below a cent is said as it is.
std::string About(std::int64_t micros) {
    // DollarsText already says "less than $0.01" below a cent, which reads as an estimate without
    // "about".
    const std::string dollars = DollarsText(micros);
    return dollars.starts_with("less") ? dollars : "about " + dollars;
}

std::string Counted(std::int64_t n, const char* one, const char* many) {
    return Grouped(n) + " " + (n == 1 ? one : many);
}
} // namespace

// "12.5" gives 12 × 1,000,000 plus 5 × 100,000 = 12,500,000. ".5" is taken, "12." and "-1" are
// refused, and so is an empty text.
std::optional<std::int64_t> ParseDollars(std::string_view text) {
    const auto dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view cents = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if ((whole.empty() && cents.empty()) || whole.size() > 7 || cents.size() > 6 ||
        (dot != std::string_view::npos && cents.empty()))
        return std::nullopt;
    const auto digitsOnly = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digitsOnly(whole) || !digitsOnly(cents))
        return std::nullopt;
    std::int64_t micros = 0;
    for (const char c : whole)
        micros = micros * 10 + (c - '0');
    // The whole part is capped at a million dollars before scaling, so the product stays far
    // inside int64.
    if (micros > kMostDollars)
        return std::nullopt;
    micros *= kMicrosPerDollar;
    // Each decimal digit is worth a tenth of the one before, so six digits reach single
    // millionths.
    std::int64_t scale = kMicrosPerDollar;
    for (const char c : cents) {
        scale /= 10;
        micros += (c - '0') * scale;
    }
    return micros;
}

void AddSpend(std::vector<SourceSpend>& spends, const SourceRequest& request, std::string_view fallbackName,
              std::int64_t requests, std::int64_t keywords, bool atLeast) {
    // A free source, or no requests without atLeast, adds no entry, so a run that spends nothing
    // gets an empty question.
    if ((request.pricePerRequest == 0 && request.pricePerKeyword == 0) || (requests == 0 && !atLeast))
        return;
    const std::string name = request.preset.empty() ? std::string(fallbackName) : request.preset;
    // Entries match by name, so requests of two columns with the same preset add into one line.
    auto spend = std::find_if(spends.begin(), spends.end(), [&](const SourceSpend& s) { return s.source == name; });
    if (spend == spends.end())
        spend = spends.insert(spends.end(), SourceSpend{name});
    spend->requests += requests;
    spend->keywords += keywords;
    spend->micros += requests * request.pricePerRequest + keywords * request.pricePerKeyword;
    spend->atLeast = spend->atLeast || atLeast;
}

std::string DollarsText(std::int64_t micros) {
    constexpr std::int64_t kMicrosPerCent = kMicrosPerDollar / 100;
    // Anything above zero but below a cent reads "less than $0.01"; zero reads "$0".
    if (micros > 0 && micros < kMicrosPerCent)
        return "less than $0.01";
    // Rounds half up to the cent: 4,005,000 micros gives 401 cents, "$4.01".
    const std::int64_t cents = (micros + kMicrosPerCent / 2) / kMicrosPerCent;
    // Cents matter below a hundred dollars only.
    if (cents >= 100 * 100)
        return "$" + Grouped((cents + 50) / 100);
    // From 10,000 cents up, the line above rounds to whole dollars, so 125,049 cents gives
    // "$1,250". Below that come dollars and two-digit cents: 40 cents gives "$0.40", and whole
    // dollars drop the cents.
    std::string text = "$" + Grouped(cents / 100);
    if (cents % 100 != 0)
        text += "." + std::string(cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    return text;
}

std::string SpendQuestion(const std::vector<SourceSpend>& spends) {
    std::string lines;
    std::int64_t total = 0;
    for (const SourceSpend& s : spends) {
        // One line per source, in the order the entries were added.
        lines += "\n" + std::string(s.atLeast ? "at least " : "") + Counted(s.requests, "request", "requests") +
                 " to " + s.source;
        if (s.keywords > 0)
            lines += " (" + Counted(s.keywords, "keyword", "keywords") + ")";
        lines += ", " + About(s.micros);
        total += s.micros;
    }
    if (lines.empty())
        return {};
    // The total line appears only when there is more than one source.
    return "This run asks paid sources:" + lines + (spends.size() > 1 ? "\n" + About(total) + " in all" : "") +
           "\n\nGo on?";
}

} // namespace tw
