/*
 * Tests the number rules behind the table's figures: exact decimal parsing with half-up rounding,
 * whole numbers with thousands commas, competition levels, KEI, KGR with its bands, and the trend
 * of monthly searches. Each test runs a table of cases through one function. It checks the text
 * shown and, where no figure can be worked out, the reason given.
 */
#include "table/core/Decisions.h"
#include "table/core/Decimal.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// ParseDecimal keeps the written digits instead of a double, so 0.115 and 1.005 round up. Scaled
// gives whole units at the given places and nothing when the value is too large for them, as for
// 1e400 or a 19-digit whole number.
TEST(Decimal, ReadsNumbersAsWrittenAndRoundsHalfUp) {
    struct Case {
        const char* text;
        int places;
        const char* shown; // nullptr: refused or too large
    };
    // Only digits with an optional point and exponent are taken; an empty text, a lone point,
    // signs, commas, spaces, a bare e and hex are refused.
    const Case cases[] = {
        {"0.18", 2, "0.18"},
        {"0.115", 2, "0.12"}, // a double holds 0.11499...; the text does not
        {"0.114999", 2, "0.11"},
        {"1.005", 2, "1.01"},
        {"2", 2, "2.00"},
        {".5", 0, "1"},
        {"0.49", 0, "0"},
        {"1e-05", 2, "0.00"},
        {"1.5E+2", 2, "150.00"},
        {"0.00500000000000000000001", 2, "0.01"}, // digits past the eighteenth are cut
        {"0.00499999999999999999999", 2, "0.00"},
        {"000012.50", 1, "12.5"},
        {"1e400", 2, nullptr},
        {"1e-400", 2, "0.00"},
        {"1234567890123456789", 0, nullptr},
        {"", 2, nullptr},
        {".", 2, nullptr},
        {"-1", 2, nullptr},
        {"1,5", 2, nullptr},
        {" 1", 2, nullptr},
        {"1e", 2, nullptr},
        {"0x10", 2, nullptr},
    };
    for (const Case& c : cases) {
        const auto d = ParseDecimal(c.text);
        const auto units = d ? d->Scaled(c.places) : std::nullopt;
        EXPECT_EQ(units.has_value(), c.shown != nullptr) << c.text;
        if (units && c.shown) {
            EXPECT_EQ(FixedText(*units, c.places), c.shown) << c.text;
        }
    }
}

TEST(Decimal, WholeNumbersOfCellsAndThousands) {
    // WholeNumberOf trims outer spaces and takes commas only between digit groups; decimals, signs
    // and a 20-digit value are refused.
    EXPECT_EQ(WholeNumberOf("1,340,000,000"), 1340000000u);
    EXPECT_EQ(WholeNumberOf(" 90500 "), 90500u);
    EXPECT_EQ(WholeNumberOf("0"), 0u);
    for (const char* refused : {"", " ", "About 12 results", "12.5", ",12", "12,", "-3", "99999999999999999999"})
        EXPECT_FALSE(WholeNumberOf(refused)) << refused;
    EXPECT_EQ(WithThousands(0), "0");
    EXPECT_EQ(WithThousands(999), "999");
    EXPECT_EQ(WithThousands(1200), "1,200");
    EXPECT_EQ(WithThousands(1234567), "1,234,567");
}

// Index 0 to 33 is Low, 34 to 66 Medium and 67 to 100 High. Words match without regard to case,
// and Unknown has an empty name.
TEST(Competition, LevelsAreGoogleAdsRanges) {
    const std::pair<int, CompetitionLevel> cases[] = {{0, CompetitionLevel::Low},     {33, CompetitionLevel::Low},
                                                      {34, CompetitionLevel::Medium}, {66, CompetitionLevel::Medium},
                                                      {67, CompetitionLevel::High},   {100, CompetitionLevel::High}};
    for (const auto& [index, level] : cases)
        EXPECT_EQ(LevelOfIndex(index), level) << index;
    EXPECT_EQ(LevelOfWord("low"), CompetitionLevel::Low);
    EXPECT_EQ(LevelOfWord("Medium"), CompetitionLevel::Medium);
    EXPECT_EQ(LevelOfWord("HIGH"), CompetitionLevel::High);
    EXPECT_FALSE(LevelOfWord("UNSPECIFIED"));
    EXPECT_FALSE(LevelOfWord(""));
    EXPECT_STREQ(LevelName(CompetitionLevel::Unknown), "");
}

TEST(Kei, SearchesSquaredOverResultsWithTheDocumentedRounding) {
    struct Case {
        const char* searches;
        const char* results;
        const char* text;    // "" when empty
        const char* problem; // part of the reason when empty
    };
    // Below 0.01 the text keeps two significant digits: 50² / 2,000,000 = 0.00125 shows as 0.0013.
    // Likewise 1 / 1005 = 0.000995 rounds to 0.00100 at five places and shows as 0.0010.
    const Case cases[] = {
        {"1000", "1000000", "1.00", ""},
        {"90,500", "1,340,000,000", "6.11", ""}, // 6.112...
        {"3", "8", "1.13", ""},                  // 1.125 rounds up
        {"50", "2,000,000", "0.0013", ""},       // 0.00125: two significant digits
        {"1", "1005", "0.0010", ""},             // 0.000995: 0.00100 at five places
        {"0", "100", "0.00", ""},
        {"1000000", "1", "1000000000000.00", ""},
        {"", "100", "", "no searches"},
        {"100", " ", "", "no result count"},
        {"100", "0", "", "the result count is 0"},
        {"100", "About 12 results", "", "not a whole number"},
        {"12.5", "100", "", "searches \"12.5\" is not a whole number"},
    };
    for (const Case& c : cases) {
        const Ratio r = Kei(c.searches, c.results);
        EXPECT_EQ(r.text, c.text) << c.searches << " / " << c.results;
        // A case counts as known exactly when it expects no problem; an empty expected part is
        // found in any problem text.
        EXPECT_EQ(r.Known(), *c.problem == '\0') << c.searches << " / " << c.results << ": " << r.problem;
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    }
    // Sorting takes the exact value, not the two decimals shown.
    EXPECT_LT(Kei("50", "2,000,000").value, Kei("51", "2,000,000").value);
    EXPECT_DOUBLE_EQ(Kei("90500", "1340000000").value, 90500.0 * 90500.0 / 1340000000.0);
}

TEST(Kgr, AllintitleOverSearchesWithBandsOfTheShownFigure) {
    struct Case {
        const char* allintitle;
        const char* searches;
        const char* text;
        KgrBand band;
    };
    // The band follows the shown text: 0.2496 shows as 0.25 and is Fair, and 1.004 shows as 1.00
    // and is Fair, while 1.005 shows as 1.01 and is Poor.
    const Case cases[] = {
        {"24", "100", "0.24", KgrBand::Good},
        {"2496", "10000", "0.25", KgrBand::Fair}, // 0.2496 shows 0.25, and is read as shown
        {"25", "100", "0.25", KgrBand::Fair},
        {"100", "100", "1.00", KgrBand::Fair},
        {"1004", "1000", "1.00", KgrBand::Fair},
        {"1005", "1000", "1.01", KgrBand::Poor},
        {"3", "10,000", "0.00030", KgrBand::Good},
        {"0", "10", "0.00", KgrBand::Good},
    };
    for (const Case& c : cases) {
        const KgrFigure k = Kgr(c.allintitle, c.searches);
        EXPECT_TRUE(k.Known()) << k.problem;
        EXPECT_EQ(k.text, c.text) << c.allintitle << " / " << c.searches;
        EXPECT_EQ(k.band, c.band) << c.allintitle << " / " << c.searches;
    }
    EXPECT_EQ(Kgr("5", "0").problem, "the searches are 0");
    EXPECT_EQ(Kgr("", "100").problem, "no allintitle count");
    EXPECT_FALSE(Kgr("5", "").Known());
    EXPECT_STREQ(BandName(KgrBand::Good), "good");
    EXPECT_STREQ(BandName(KgrBand::Poor), "poor");
}

MonthlySearches Months(int lastYear, int lastMonth, std::vector<std::optional<std::uint64_t>> figures) {
    MonthlySearches m;
    m.lastYear = lastYear;
    m.lastMonth = lastMonth;
    for (std::size_t i = 0; i < figures.size() && i < m.figures.size(); ++i)
        m.figures[m.figures.size() - figures.size() + i] = figures[i];
    return m;
}

TEST(Trend, TextFromTheOldestToTheNewestFigure) {
    using F = std::vector<std::optional<std::uint64_t>>;
    struct Case {
        F figures; // the last months, oldest first
        const char* text;
    };
    // Only the first and last known figures count, and a change of a tenth or less is steady:
    // 1,100 against 1,000 is steady, 1,101 rises. Fewer than two known figures give no text. The
    // months are counted from the first known figure to the last, so the gaps case spans 3.
    const Case cases[] = {
        {{1200, 1300, 1250, 1500, 1700, 1600, 1900, 2100, 2300, 2500, 2700, 2900},
         "rising: 1,200 to 2,900 over 12 months"},
        {{2900, 1200}, "falling: 2,900 to 1,200 over 2 months"},
        {{1000, 5000, 1100}, "steady: 1,000 to 1,100 over 3 months"}, // a tenth above is still steady
        {{1000, 1101}, "rising: 1,000 to 1,101 over 2 months"},
        {{1000, 899}, "falling: 1,000 to 899 over 2 months"},
        {{0, 10}, "rising: 0 to 10 over 2 months"},
        {{0, 0}, "steady: 0 to 0 over 2 months"},
        {{std::nullopt, 100, std::nullopt, 300, std::nullopt}, "rising: 100 to 300 over 3 months"},
        {{500}, ""},
        {{std::nullopt, 500, std::nullopt}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrendText(Months(2026, 11, c.figures)), c.text);
}

TEST(Trend, FiguresTextNamesEveryMonthAcrossTheYear) {
    // With February 2026 as the last of twelve months, the list starts at March 2025; the figures
    // sit in December, January and February.
    const MonthlySearches m = Months(2026, 2, {1200, std::nullopt, 2900});
    const std::string text = MonthlyFiguresText(m);
    EXPECT_EQ(text.substr(0, text.find('\n')), "Mar 2025: no figure");
    EXPECT_NE(text.find("Dec 2025: 1,200\nJan 2026: no figure\nFeb 2026: 2,900"), std::string::npos) << text;
    // The last 15 characters are exactly the last line, so the text has no trailing newline.
    EXPECT_EQ(text.substr(text.size() - 15), "Feb 2026: 2,900");
    EXPECT_TRUE(MonthlySearches{}.Empty());
    EXPECT_EQ(MonthlyFiguresText(MonthlySearches{}), "");
}

} // namespace
} // namespace tw
