#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Google Ads' competition levels, each a range of its competition index.
enum class CompetitionLevel { Unknown, Low, Medium, High };

// How contested the ads for a keyword are: the index from 0 to 100 when the
// source gives one, and its level. A source that answers with a word alone
// gives the level only: a word is a range, never a number.
struct Competition {
    std::optional<int> index;
    CompetitionLevel level = CompetitionLevel::Unknown;
};

// LOW is 0 to 33, MEDIUM 34 to 66, HIGH 67 to 100 (Google Ads' ranges).
CompetitionLevel LevelOfIndex(int index);
// "LOW", "Medium", "high": letter case aside; nothing for any other word.
std::optional<CompetitionLevel> LevelOfWord(std::string_view word);
// "LOW", "MEDIUM", "HIGH", or "" for Unknown.
const char* LevelName(CompetitionLevel level);

// A CPC as a service writes it: a number, or a text with a currency sign or
// code around it ("$0.18", "0.18 USD"): two decimals rounded half up, or
// nothing with why in problem. A comma is refused, since it marks
// thousands in one country and decimals in another.
std::optional<std::string> ReadCpc(std::string_view text, std::string& problem);

// A competition as a service writes it: a word (a level only), or a number
// from 0 to max (100 or 1) scaled to a whole index from 0 to 100, rounded
// half up.
std::optional<Competition> ReadCompetition(std::string_view text, int max, std::string& problem);

inline constexpr int kTrendMonths = 12;

// A keyword's monthly searches over the twelve months that end with the
// last month the source gave, oldest first: figures[11] is lastYear's
// lastMonth. A month the source gave no figure for is empty.
struct MonthlySearches {
    int lastYear = 0;
    int lastMonth = 0;
    std::array<std::optional<std::uint64_t>, kTrendMonths> figures;

    bool Empty() const;
};

// "rising: 1,200 to 2,900 over 12 months": the oldest and the newest figure
// and the months from one to the other. Rising when the newest is more
// than a tenth above the oldest, falling when more than a tenth below,
// otherwise steady. Empty when fewer than two months have figures.
std::string TrendText(const MonthlySearches& months);

// "Jan 2026": the name of figures[month]; empty when the months have no
// last month.
std::string MonthName(const MonthlySearches& months, int month);

// One line a month, oldest first: "Jan 2026: 1,200", "Feb 2026: no figure".
std::string MonthlyFiguresText(const MonthlySearches& months);

// A figure worked out from two cells: its text, its exact value for
// sorting, or why there is none.
struct Ratio {
    std::string text;
    double value = 0;
    std::string problem;

    bool Known() const { return problem.empty(); }
};

// KEI = searches² / results, with two decimals rounded half up; a figure
// above zero that would show as 0.00 shows two significant digits
// (0.0013). Empty when either cell is not a whole number, or results are
// 0. Cells are as the table holds them ("1,340,000,000").
Ratio Kei(std::string_view searches, std::string_view results);

// The usual reading of KGR: under 0.25 a page is worth writing, up to 1
// perhaps, above 1 hardly.
enum class KgrBand { Good, Fair, Poor };

struct KgrFigure : Ratio {
    KgrBand band = KgrBand::Poor;
};

// KGR = the "allintitle:" count / searches, rounded as KEI; the band is
// read from the figure as shown, so that a reader comparing the two is
// never surprised. Empty when either cell is not a whole number, or
// searches are 0.
KgrFigure Kgr(std::string_view allintitle, std::string_view searches);

// "good", "fair", "poor".
const char* BandName(KgrBand band);

} // namespace tw
