/*
 * Tests the optional columns that CSV export adds after the six fixed ones, and how ReadResults
 * reads them back. Figures builds a three-row table with CPC, competition, monthly searches, a
 * title count and groups. CsvText writes that table, and the expected text is assembled with
 * Fields, which quotes every field and ends each record with CRLF. The reading tests give
 * ReadResults whole strings, or pieces through ReadResultsInPieces. They compare the VolumeExtras
 * it returns for each row, printing months on one line with MonthsText.
 */
#include "table/core/CsvExtras.h"
#include "table/core/CsvExport.h"
#include "table/core/ResultsReader.h"
#include "tests/support/PieceReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw {
namespace {

// Listed in an order other than the table's (CPC, Competition, Trend, KEI, KGR, Group), to show
// the output order does not follow this list.
const std::vector<ExtraColumn> kAll{ExtraColumn::Cpc, ExtraColumn::Kei,   ExtraColumn::Trend,
                                    ExtraColumn::Kgr, ExtraColumn::Group, ExtraColumn::Competition};

// Twelve months ending with year-month; 0 is a month without a figure.
MonthlySearches Months(int year, int month, std::vector<std::uint64_t> figures) {
    MonthlySearches m;
    m.lastYear = year;
    m.lastMonth = month;
    // Fills slots from the first, oldest first, so only a list of twelve ends exactly at
    // year-month; a zero stays unset, so no real figure of 0 can be given here.
    for (std::size_t i = 0; i < figures.size() && i < m.figures.size(); ++i)
        if (figures[i] != 0)
            m.figures[i] = figures[i];
    return m;
}

VolumeExtras Volume(std::string cpc, Competition competition, MonthlySearches months = {}) {
    VolumeExtras v;
    v.cpc = std::move(cpc);
    v.competition = competition;
    v.months = months;
    return v;
}

std::string Fields(const std::vector<std::string>& texts) {
    std::string line;
    for (const std::string& t : texts)
        line += (line.empty() ? "\"" : ",\"") + t + "\"";
    return line + "\r\n";
}

std::string MonthsText(const MonthlySearches& m) {
    // An empty MonthlySearches prints as "0-0:" followed by a dash for each slot.
    std::string text = std::to_string(m.lastYear) + "-" + std::to_string(m.lastMonth) + ":";
    for (const auto& f : m.figures)
        text += " " + (f ? std::to_string(*f) : std::string("-"));
    return text;
}

// golf with every figure, golf shoes with a competition word alone, polo
// with none; golf and golf shoes one group.
KeywordTable Figures() {
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "90,500");
    table.AddKeywordRow(2, "golf shoes", "");
    table.AddKeywordRow(3, "polo", "");
    table.SetCell(0, 3, "1,340,000,000");
    // golf gets CPC 0.18, index 46 (Medium) and twelve months from April 2025 to March 2026, with
    // September 2025 unset.
    table.Extras().SetVolume(
        table.IdAt(0), Volume("0.18", {46, CompetitionLevel::Medium},
                              Months(2026, 3, {1200, 1300, 1400, 1500, 1600, 0, 1800, 1900, 2000, 2100, 2200, 2900})));
    // golf shoes has only a competition level: no CPC and no index.
    table.Extras().SetVolume(table.IdAt(1), Volume("", {std::nullopt, CompetitionLevel::Low}));
    // The title count feeds golf's KGR: 9,050 over 90,500 searches gives 0.10.
    table.Extras().SetTitleCount(table.IdAt(0), "9,050");
    // golf and golf shoes go into the one group named "golf"; polo is in none.
    table.Extras().SetGroups({"golf"}, {{table.IdAt(0), {0, 0}}, {table.IdAt(1), {0, 1}}});
    return table;
}

TEST(CsvExtras, ShownColumnsFollowTheSixAndTrendTakesAColumnAMonth) {
    const KeywordTable table = Figures();
    std::vector<std::string> heading{"No", "Keywords", "Searches", "Google", "Yahoo", "Msn", "CPC", "Competition"};
    // Trend takes one column per month, named Trend YYYY-MM, spanning golf's twelve months from
    // 2025-04 to 2026-03.
    for (int m = 4; m <= 12; ++m)
        heading.push_back("Trend 2025-" + std::string(m < 10 ? "0" : "") + std::to_string(m));
    for (int m = 1; m <= 3; ++m)
        heading.push_back("Trend 2026-0" + std::to_string(m));
    heading.insert(heading.end(), {"KEI", "KGR", "Group"});
    // KEI 6.11 is 90,500 squared over 1,340,000,000 (6.112...); the empty field after 1600 is the
    // unset September.
    const std::vector<std::string> golf{"1",    "golf", "90,500", "1,340,000,000", "",     "",     "0.18", "46",
                                        "1200", "1300", "1400",   "1500",          "1600", "",     "1800", "1900",
                                        "2000", "2100", "2200",   "2900",          "6.11", "0.10", "golf"};
    // golf shoes: empty CPC, LOW from the level alone, then twelve empty months and empty KEI and
    // KGR before its group.
    std::vector<std::string> shoes{"2", "golf shoes", "", "", "", "", "", "LOW"};
    shoes.resize(shoes.size() + 12 + 2);
    shoes.push_back("golf");
    std::vector<std::string> polo{"3", "polo"};
    // polo has no extras, so every field after its keyword is empty.
    polo.resize(heading.size());
    // The columns stand in the table's order, whatever order they are given in.
    EXPECT_EQ(CsvText(table, kAll), Fields(heading) + Fields(golf) + Fields(shoes) + Fields(polo));

    // Without extra columns, the six alone, whatever the rows hold beside them.
    KeywordTable plain;
    plain.AddKeywordRow(1, "golf", "90,500");
    plain.AddKeywordRow(2, "golf shoes", "");
    plain.AddKeywordRow(3, "polo", "");
    plain.SetCell(0, 3, "1,340,000,000");
    EXPECT_EQ(CsvText(table), CsvText(plain));
    EXPECT_EQ(CsvText(table, {}), CsvText(plain));

    // Trend shown while no row has months: one empty column.
    EXPECT_EQ(CsvText(plain, {ExtraColumn::Trend}),
              Fields({"No", "Keywords", "Searches", "Google", "Yahoo", "Msn", "Trend"}) +
                  Fields({"1", "golf", "90,500", "1,340,000,000", "", "", ""}) +
                  Fields({"2", "golf shoes", "", "", "", "", ""}) + Fields({"3", "polo", "", "", "", "", ""}));
}

// Every CPC, competition and month comes back to its row, also where rows
// end their twelve months at different months; KEI is worked out again from
// the six cells.
TEST(CsvExtras, ReadBackGivesEveryFigureToItsRow) {
    KeywordTable table = Figures();
    table.AddKeywordRow(4, "chess", "12");
    // Quotes and a comma in the keyword test CSV quoting on the way back in.
    table.AddKeywordRow(5, "golf \"carts\", new", "");
    // A row of an older run, its months two months earlier, with gaps and
    // no figure for its last month.
    table.Extras().SetVolume(table.IdAt(3), Volume("1.05", {100, CompetitionLevel::High},
                                                   Months(2026, 1, {5, 0, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0})));
    // Row 4's index 0 and CPC 0.00 are real figures. Its third figure goes in slot 2, June 2025,
    // and the slots after it up to March 2026 stay empty.
    table.Extras().SetVolume(table.IdAt(4), Volume("0.00", {0, CompetitionLevel::Low}, Months(2026, 3, {0, 0, 3})));

    const std::string csv = CsvText(table, kAll);
    ResultsReading read = ReadResults(csv);
    ASSERT_TRUE(read.Ok()) << read.badLine << " " << read.problem;
    ASSERT_EQ(read.rows.size(), 5u);
    // Only the columns a file can carry back are reported, in the table's order; KGR and Group are
    // written but not read.
    EXPECT_EQ(read.columns, (std::vector<ExtraColumn>{ExtraColumn::Cpc, ExtraColumn::Competition, ExtraColumn::Trend,
                                                      ExtraColumn::Kei}));
    EXPECT_EQ(read.rows[4].Cell(1), "golf \"carts\", new");

    KeywordTable opened;
    opened.AppendRows(std::move(read.rows));
    // Four of the five rows have volume extras; polo has none and gets no entry.
    ASSERT_EQ(read.extras.size(), 4u);
    for (const RowVolumeRead& r : read.extras) {
        ASSERT_LT(r.row, 5u);
        const VolumeExtras* was = table.Extras().Volume(table.IdAt(static_cast<int>(r.row)));
        ASSERT_NE(was, nullptr) << r.row;
        EXPECT_EQ(r.volume.cpc, was->cpc) << r.row;
        EXPECT_EQ(r.volume.competition.index, was->competition.index) << r.row;
        EXPECT_EQ(r.volume.competition.level, was->competition.level) << r.row;
        // Months are compared as text, so the last month and every slot must match, also for
        // chess, whose months end in January.
        EXPECT_EQ(MonthsText(r.volume.months), MonthsText(was->months)) << r.row;
        EXPECT_EQ(r.volume.notes, "") << r.row;
        opened.Extras().SetVolume(opened.IdAt(static_cast<int>(r.row)), r.volume);
    }
    // Saved again, the file is the same but for what it cannot hold: the
    // "in titles" count behind KGR and the groups.
    EXPECT_EQ(CsvText(opened, {ExtraColumn::Cpc, ExtraColumn::Competition, ExtraColumn::Trend, ExtraColumn::Kei}),
              CsvText(table, {ExtraColumn::Cpc, ExtraColumn::Competition, ExtraColumn::Trend, ExtraColumn::Kei}));

    // Reading the same bytes in pieces of 1, 7, 64 and 100 must give the same extras, even where a
    // record or quoted field is cut across piece ends.
    for (const std::size_t piece : {1u, 7u, 64u, 100u}) {
        const ResultsReading pieces = test::ReadResultsInPieces(csv, piece);
        ASSERT_TRUE(pieces.Ok()) << piece;
        ASSERT_EQ(pieces.extras.size(), read.extras.size()) << piece;
        for (std::size_t i = 0; i < read.extras.size(); ++i) {
            EXPECT_EQ(pieces.extras[i].row, read.extras[i].row);
            EXPECT_EQ(MonthsText(pieces.extras[i].volume.months), MonthsText(read.extras[i].volume.months));
            EXPECT_EQ(pieces.extras[i].volume.cpc, read.extras[i].volume.cpc);
        }
    }
}

// Figures a person or a spreadsheet wrote: read where they say one thing,
// else left empty with why, never a wrong number. The six cells stay whole.
TEST(CsvExtras, FiguresThatCannotBeReadAreLeftEmptyWithAReason) {
    // Names match without regard to case. The Notes field x never reaches v.notes, which holds
    // only the reasons found while reading.
    const std::string heading = "No,Keywords,Searches,Google,Yahoo,Msn,Notes,cpc,COMPETITION,"
                                "Trend 2026-01,Trend 2026-02,Trend 2026-03,KGR,Group\r\n";
    // Whenever any month figure is read, months end with the last Trend heading, March 2026. Case
    // 2 shows a leading $ dropped from a CPC. Case 3 keeps January's 1,200 although February's and
    // March's fields are refused.
    const struct {
        const char* extras; // the fields after the six
        const char* cpc;
        std::optional<int> index;
        CompetitionLevel level;
        const char* months; // as MonthsText gives them
        const char* notes;
    } cases[] = {
        {"x,0.18,46,1,2,3,0.5,golf", "0.18", 46, CompetitionLevel::Medium, "2026-3: - - - - - - - - - 1 2 3", ""},
        {",$0.18,LOW,,,,,", "0.18", std::nullopt, CompetitionLevel::Low, "0-0: - - - - - - - - - - - -", ""},
        {",\"0,18\",0.45,\"1,200\",\"1,2\",-5,,", "", std::nullopt, CompetitionLevel::Unknown,
         "2026-3: - - - - - - - - - 1200 - -",
         "the CPC \"0,18\" holds a comma, which may mark thousands or decimals: left empty\n"
         "the competition \"0.45\" is neither a whole number from 0 to 100 nor LOW, MEDIUM or HIGH: left empty\n"
         "the searches \"1,2\" of Feb 2026 are not a whole number: left empty\n"
         "the searches \"-5\" of Mar 2026 are not a whole number: left empty"},
        {",null,101,null,,,,", "", std::nullopt, CompetitionLevel::Unknown, "0-0: - - - - - - - - - - - -",
         "the CPC \"null\" is not a number: left empty\n"
         "the competition \"101\" is above 100: left empty\n"
         "the searches \"null\" of Jan 2026 are not a whole number: left empty"},
        // A figure for the first month alone: its twelve months end with the file's.
        {",,,40,,,,", "", std::nullopt, CompetitionLevel::Unknown, "2026-3: - - - - - - - - - 40 - -", ""},
        {"x,,,,,,0.5,golf", "", std::nullopt, CompetitionLevel::Unknown, "0-0: - - - - - - - - - - - -", ""},
    };
    for (const auto& c : cases) {
        // The keyword holds a comma and doubled quotes, and Msn holds 7, to show the six cells
        // come through whole whatever the extras hold.
        const std::string row = std::string("1,\"golf, \"\"best\"\"\",880,,,7,") + c.extras + "\r\n";
        const ResultsReading read = ReadResults(heading + row);
        ASSERT_TRUE(read.Ok()) << c.extras << ": " << read.problem;
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0].Cell(1), "golf, \"best\"");
        EXPECT_EQ(read.rows[0].Cell(5), "7");
        // A case that expects nothing must give no extras entry at all, not an empty one.
        if (std::string(c.months) == "0-0: - - - - - - - - - - - -" && c.cpc[0] == '\0' && !c.index &&
            c.level == CompetitionLevel::Unknown && c.notes[0] == '\0') {
            EXPECT_TRUE(read.extras.empty()) << c.extras;
            continue;
        }
        ASSERT_EQ(read.extras.size(), 1u) << c.extras;
        const VolumeExtras& v = read.extras[0].volume;
        EXPECT_EQ(v.cpc, c.cpc) << c.extras;
        EXPECT_EQ(v.competition.index, c.index) << c.extras;
        EXPECT_EQ(v.competition.level, c.level) << c.extras;
        EXPECT_EQ(MonthsText(v.months), c.months) << c.extras;
        EXPECT_EQ(v.notes, c.notes) << c.extras;
    }
}

TEST(CsvExtras, MonthsBeyondTwelveKeepTheNewestAndFewerEndWithTheFile) {
    std::string heading = "No,Keywords,Searches,Google,Yahoo,Msn";
    std::string row = "1,golf,,,,";
    // Fourteen months, Feb 2025 to Mar 2026, given out of order.
    for (const int month : {14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        // serial is year × 12 + month − 1, so loop value 1 is February 2025 and 14 is 2025 × 12 +
        // 14 = 2026 × 12 + 2, March 2026.
        const int serial = 2025 * 12 + month;
        heading += "," + TrendMonthHeading(serial);
        // Each figure is ten times its loop value, so the output shows which months were kept.
        row += "," + std::to_string(month * 10);
    }
    const ResultsReading read = ReadResults(heading + "\n" + row + "\n");
    ASSERT_TRUE(read.Ok()) << read.problem;
    ASSERT_EQ(read.extras.size(), 1u);
    // The newest twelve, April 2025 to March 2026, are loop values 3 to 14, so 30 to 140 come out
    // in date order though the columns were not; February and March 2025 are dropped and noted.
    EXPECT_EQ(MonthsText(read.extras[0].volume.months), "2026-3: 30 40 50 60 70 80 90 100 110 120 130 140");
    EXPECT_EQ(read.extras[0].volume.notes, "2 months before the last twelve left out");

    // A month named twice: the first column counts.
    const ResultsReading twice =
        ReadResults("No,Keywords,Searches,Google,Yahoo,Msn,Trend 2026-01,trend 2026-01\n1,golf,,,,,5,6\n");
    ASSERT_TRUE(twice.Ok()) << twice.problem;
    ASSERT_EQ(twice.extras.size(), 1u);
    EXPECT_EQ(MonthsText(twice.extras[0].volume.months), "2026-1: - - - - - - - - - - - 5");

    // Each of these is refused: a one-digit month, the year 1899, month 13, a slash for the dash,
    // and Trend with no month.
    for (const char* heading : {"Trend 2026-1", "Trend 1899-12", "Trend 2026-13", "Trend 2026/01", "Trend"})
        EXPECT_FALSE(TrendMonthOf(heading)) << heading;
    EXPECT_EQ(TrendMonthOf("TREND 2026-01"), 2026 * 12);
}

// A heading with columns after the six sets how many fields every record
// has; without one, records have six, as before.
TEST(CsvExtras, RecordsHaveAsManyFieldsAsTheHeading) {
    const struct {
        std::string bytes;
        long long badLine;
        const char* problem;
        std::size_t rows;
    } cases[] = {
        {"No,Keywords,Searches,Google,Yahoo,Msn,CPC,Other\r\n1,golf,,,,,0.18,x\r\n", 0, "", 1},
        {"No,Keywords,Searches,Google,Yahoo,Msn,CPC,Other\r\n1,golf,,,,,0.18\r\n", 2, "has 7 fields, not 8", 0},
        {"No,Keywords,Searches,Google,Yahoo,Msn,CPC\r\n1,golf,,,,\r\n", 2, "has 6 fields, not 7", 0},
        {"1,golf,,,,,0.18\r\n", 1, "has 7 fields, not 6", 0},
        {"No,Keywords,Searches,Google,Yahoo,Other,CPC\r\n1,golf,,,,,0.18\r\n", 1, "has 7 fields, not 6", 0},
        {"\"No\",\"Keywords\",\"Searches\",\"Google\",\"Yahoo\",\"Msn\",\"a \"\"b\"\"\"\r\n"
         "\"1\",\"golf\",\"\",\"\",\"\",\"\",\"\"\"\"\r\n",
         0, "", 1},
    };
    for (const auto& c : cases) {
        const ResultsReading read = ReadResults(c.bytes);
        EXPECT_EQ(read.badLine, c.badLine) << c.bytes;
        EXPECT_EQ(read.problem, c.problem) << c.bytes;
        EXPECT_EQ(read.rows.size(), c.rows) << c.bytes;
    }
}

} // namespace
} // namespace tw
