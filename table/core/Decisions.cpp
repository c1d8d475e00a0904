/*
 * Turns table cells and service texts into the figures and words the keyword table shows:
 * competition levels, CPC texts, twelve-month trends, and the KEI and KGR ratios. Count cells pass
 * through CountOfCell, and both ratios are rounded in RatioOf with 128-bit integers, so the shown
 * text is exact; the double it also keeps serves only for sorting. Service texts are read through
 * ParseDecimal and Decimal::Scaled, so a figure such as 0.115 rounds on its written digits. The
 * readers and ratio functions report a refusal as a readable reason in problem rather than by
 * throwing.
 */
#include "table/core/Decisions.h"

#include "base/Ascii.h"
#include "table/core/Decimal.h"

namespace tw {

namespace {
using Wide = unsigned __int128;

// Counts beyond this are no service's figures; it keeps searches² exact.
constexpr std::uint64_t kLargestCount = 1000000000000000ULL;
// A ratio shows two decimals unless it is above zero yet rounds to 0.00, when RatioOf adds places.
constexpr int kShownPlaces = 2;
// A CPC is kept in cents as two-decimal text, the form CpcValue in the columns code reads back.
constexpr int kCpcPlaces = 2;
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The cell's count, or why it has none (what names the cell).
std::optional<std::uint64_t> CountOfCell(std::string_view cell, const char* what, std::string& problem) {
    // An empty cell, or one of spaces only, is reported as missing rather than as a bad number.
    if (cell.find_first_not_of(' ') == std::string_view::npos) {
        problem = std::string("no ") + what;
        return std::nullopt;
    }
    const auto n = WholeNumberOf(cell);
    // A count above kLargestCount is refused with the same message as text that is not a number.
    if (!n || *n > kLargestCount) {
        problem = std::string(what) + " \"" + std::string(cell) + "\" is not a whole number";
        return std::nullopt;
    }
    return n;
}

// num / den as a shown figure: two decimals rounded half up, or two
// significant digits below 0.01.
Ratio RatioOf(Wide num, std::uint64_t den) {
    Ratio r;
    // Sorting only: the text below is worked out from the exact integers, not from this double.
    r.value = static_cast<double>(num) / static_cast<double>(den);
    int places = kShownPlaces;
    Wide scale = 100;
    // Half up in integers: for 1 / 8, (2·1·100 + 8) / 16 = 13, so 0.125 shows as "0.13".
    Wide units = (2 * num * scale + den) / (2 * Wide{den});
    // Only a positive figure that would read 0.00 gets more places; a zero numerator stays "0.00".
    if (units == 0 && num > 0) {
        // Scale grows until num·scale reaches ten times den, so the rounded units hold two digits:
        // 13 / 10000 stops at scale 10000, places 4, units 270000 / 20000 = 13, shown "0.0013".
        while (num * scale < Wide{den} * 10) {
            scale *= 10;
            ++places;
        }
        units = (2 * num * scale + den) / (2 * Wide{den});
        // 0.00995 reads 0.010 at three places: two digits are 0.01.
        if (units == 100) {
            units = 10;
            --places;
        }
    }
    // A KEI of, say, 10^30 searches² over 1 result needs more than 64 bits of hundredths.
    if (units > UINT64_MAX) {
        r.problem = "too large a figure";
        return r;
    }
    r.text = FixedText(static_cast<std::uint64_t>(units), places);
    return r;
}
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Letters, spaces and the signs of the dollar, euro, pound and yen: what may
// stand around the number of a price.
bool IsCurrencyMark(std::string_view text) {
    // Walks bytes; empty text is accepted, so a bare number with nothing around it passes.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' || c == '$')
            continue;
        const std::string_view rest = text.substr(i);
        if (rest.rfind("\xE2\x82\xAC", 0) == 0) { // €
            // The euro sign is three UTF-8 bytes, so two more are skipped past the one the loop
            // steps over.
            i += 2;
            continue;
        }
        if (rest.rfind("\xC2\xA3", 0) == 0 || rest.rfind("\xC2\xA5", 0) == 0) { // £ ¥
            // The pound and yen signs are two UTF-8 bytes each.
            i += 1;
            continue;
        }
        return false;
    }
    return true;
}

// Whether d is above limit, exactly: 100.4 is above 100 though it rounds to it.
bool IsAbove(const Decimal& d, std::uint64_t limit) {
    // Compares digits against limit × 10^scale instead of dividing: 100.4 is 1004 at scale 1,
    // against 1000.
    std::uint64_t scaled = limit;
    for (int i = 0; i < d.scale; ++i) {
        if (scaled > UINT64_MAX / 10)
            return false;
        scaled *= 10;
    }
    std::uint64_t digits = d.digits;
    for (int i = 0; i < -d.scale; ++i) {
        if (digits > UINT64_MAX / 10)
            return true;
        digits *= 10;
    }
    return digits > scaled;
}
} // namespace

// Bounds are inclusive: 33 is Low, 34 Medium, 66 Medium, 67 High; a value outside 0 to 100 falls
// to Low or High.
CompetitionLevel LevelOfIndex(int index) {
    if (index <= 33)
        return CompetitionLevel::Low;
    if (index <= 66)
        return CompetitionLevel::Medium;
    return CompetitionLevel::High;
}

// Tries only the three real levels, so an empty word never matches Unknown's "".
std::optional<CompetitionLevel> LevelOfWord(std::string_view word) {
    for (const CompetitionLevel level : {CompetitionLevel::Low, CompetitionLevel::Medium, CompetitionLevel::High})
        if (EqualsNoCase(word, LevelName(level)))
            return level;
    return std::nullopt;
}

const char* LevelName(CompetitionLevel level) {
    switch (level) {
    case CompetitionLevel::Low:
        return "LOW";
    case CompetitionLevel::Medium:
        return "MEDIUM";
    case CompetitionLevel::High:
        return "HIGH";
    case CompetitionLevel::Unknown:
        break;
    }
    return "";
}

bool MonthlySearches::Empty() const {
    for (const auto& f : figures)
        if (f)
            return false;
    return true;
}

std::string TrendText(const MonthlySearches& months) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < kTrendMonths; ++i)
        if (months.figures[static_cast<std::size_t>(i)]) {
            if (first < 0)
                first = i;
            last = i;
        }
    // Fewer than two months with figures give no trend; gaps between the two ends are allowed.
    if (first < 0 || first == last)
        return {};
    const std::uint64_t from = *months.figures[static_cast<std::size_t>(first)];
    const std::uint64_t to = *months.figures[static_cast<std::size_t>(last)];
    const char* direction = "steady";
    // Compared ×10 against ×11 in 128 bits: from 1000, a newest of 1100 is steady and 1101 rising.
    if (Wide{to} * 10 > Wide{from} * 11)
        direction = "rising";
    else if (Wide{to} * 10 < Wide{from} * 9)
        direction = "falling";
    return std::string(direction) + ": " + WithThousands(from) + " to " + WithThousands(to) + " over " +
           std::to_string(last - first + 1) + " months";
}

// For lastYear 10, lastMonth 3 and month 0, serial is 120 + 2 − 11 = 111, read as "Apr 9", eleven
// months before March.
std::string MonthName(const MonthlySearches& months, int month) {
    if (months.lastMonth < 1 || months.lastMonth > 12 || month < 0 || month >= kTrendMonths)
        return {};
    // Months back from the last one, as a count of months since year 0.
    const int serial = months.lastYear * 12 + months.lastMonth - 1 - (kTrendMonths - 1 - month);
    return std::string(kMonthNames[serial % 12]) + " " + std::to_string(serial / 12);
}

std::string MonthlyFiguresText(const MonthlySearches& months) {
    if (months.lastMonth < 1 || months.lastMonth > 12)
        return {};
    std::string text;
    for (int i = 0; i < kTrendMonths; ++i) {
        const auto& figure = months.figures[static_cast<std::size_t>(i)];
        if (!text.empty())
            text += '\n';
        text += MonthName(months, i) + ": " + (figure ? WithThousands(*figure) : std::string("no figure"));
    }
    return text;
}

Ratio Kei(std::string_view searches, std::string_view results) {
    Ratio r;
    // Searches are checked before results, so problem names the first bad cell.
    const auto s = CountOfCell(searches, "searches", r.problem);
    if (!s)
        return r;
    const auto n = CountOfCell(results, "result count", r.problem);
    if (!n)
        return r;
    if (*n == 0) {
        r.problem = "the result count is 0";
        return r;
    }
    // The square is taken in 128 bits; counts are at most 10^15, so it stays within them.
    return RatioOf(Wide{*s} * *s, *n);
}

KgrFigure Kgr(std::string_view allintitle, std::string_view searches) {
    KgrFigure k;
    const auto a = CountOfCell(allintitle, "allintitle count", k.problem);
    if (!a)
        return k;
    const auto s = CountOfCell(searches, "searches", k.problem);
    if (!s)
        return k;
    if (*s == 0) {
        k.problem = "the searches are 0";
        return k;
    }
    // Sets only the Ratio part; band keeps Poor until it is read below.
    static_cast<Ratio&>(k) = RatioOf(*a, *s);
    if (!k.Known())
        return k;
    // The band of the figure shown: under 0.25 good, up to 1.00 fair.
    const auto shown = ParseDecimal(k.text);
    // A figure shown with more places, such as "0.0013", scales to 0 hundredths and is Good.
    const std::uint64_t hundredths = shown ? shown->Scaled(kShownPlaces).value_or(UINT64_MAX) : UINT64_MAX;
    k.band = hundredths < 25 ? KgrBand::Good : hundredths <= 100 ? KgrBand::Fair : KgrBand::Poor;
    return k;
}

const char* BandName(KgrBand band) {
    switch (band) {
    case KgrBand::Good:
        return "good";
    case KgrBand::Fair:
        return "fair";
    case KgrBand::Poor:
        break;
    }
    return "poor";
}

std::optional<std::string> ReadCpc(std::string_view text, std::string& problem) {
    const std::string_view whole = TrimAsciiSpace(text);
    // The number runs from the first digit or dot to the last digit: in "$0.18 USD" it is "0.18".
    const std::size_t begin = whole.find_first_of("0123456789.");
    const std::size_t end = whole.find_last_of("0123456789");
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin) {
        problem = "the CPC " + Quoted(text) + " is not a number";
        return std::nullopt;
    }
    const std::string_view number = whole.substr(begin, end + 1 - begin);
    // A minus sign before the number; one inside it is an exponent's (1e-05).
    if (whole.substr(0, begin).find('-') != std::string_view::npos) {
        problem = "the CPC " + Quoted(text) + " is below zero";
        return std::nullopt;
    }
    if (number.find(',') != std::string_view::npos) {
        problem = "the CPC " + Quoted(text) + " holds a comma, which may mark thousands or decimals";
        return std::nullopt;
    }
    const auto decimal = ParseDecimal(number);
    // Rounds the exact digits: "$0.115" is 12 cents, shown "0.12".
    const auto cents = decimal ? decimal->Scaled(kCpcPlaces) : std::nullopt;
    if (!cents || !IsCurrencyMark(whole.substr(0, begin)) || !IsCurrencyMark(whole.substr(end + 1))) {
        problem = "the CPC " + Quoted(text) + " is not a number";
        return std::nullopt;
    }
    return FixedText(*cents, kCpcPlaces);
}

std::optional<Competition> ReadCompetition(std::string_view text, int max, std::string& problem) {
    const std::string_view t = TrimAsciiSpace(text);
    if (const auto level = LevelOfWord(t))
        return Competition{std::nullopt, *level};
    const auto decimal = ParseDecimal(t);
    // The index as a whole number from 0 to 100: a share is scaled first.
    const auto index = decimal ? decimal->Scaled(max == 1 ? 2 : 0) : std::nullopt;
    if (!decimal) {
        problem = "the competition " + Quoted(text) + " is neither a number nor LOW, MEDIUM or HIGH";
        return std::nullopt;
    }
    // IsAbove tests the unrounded text, so 100.4 is refused though it would round to 100.
    if (!index || IsAbove(*decimal, static_cast<std::uint64_t>(max))) {
        problem = "the competition " + Quoted(text) + " is above " + std::to_string(max);
        return std::nullopt;
    }
    const int i = static_cast<int>(*index);
    return Competition{i, LevelOfIndex(i)};
}

} // namespace tw
