/*
 * Tests reading search-volume details from JSON replies through configured paths: CPC, competition
 * and up to twelve months of searches. ReadVolumeDetails walks the items path and takes each
 * item's keyword, leaving out items without one. It reads the paths held in a VolumeDetailPaths
 * and adds a note naming the concrete path for each figure it cannot read. SetVolumeDetailKey
 * fills those paths from ini-style keys and returns problem text. Smaller tests pin ReadCpc,
 * ReadCompetition and ReadMonth, and the last test reads sample replies through the paths set by
 * the presets in the test source folder.
 */
#include "suggest/core/VolumeDetails.h"

#include "sources/core/Presets.h"
#include "suggest/core/SourceProfiles.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tw {
namespace {

using Figures = std::array<std::optional<std::uint64_t>, kTrendMonths>;

JsonPath Path(const char* text) {
    // A failed parse is flagged in the test, and an empty path is returned so the test can carry
    // on.
    auto path = ParseJsonPath(text);
    EXPECT_TRUE(path) << text;
    return path ? *path : JsonPath{};
}

VolumeDetailPaths DataForSeoPaths() {
    // Paths for replies whose CPC is a plain number, whose competition is an index and whose
    // months form a list. Each key must be accepted with an empty problem.
    VolumeDetailPaths p;
    for (const auto& [key, value] : {std::pair{"CpcPath", "cpc"}, std::pair{"CompetitionPath", "competition_index"},
                                     std::pair{"MonthlyPath", "monthly_searches[]"}})
        EXPECT_EQ(SetVolumeDetailKey(p, key, value), "");
    return p;
}

VolumeDetailPaths KeywordsEverywherePaths() {
    // Here the CPC sits inside an object, competition is a share of 1, and each month's searches
    // are under "value" inside trend[].
    VolumeDetailPaths p;
    for (const auto& [key, value] : {std::pair{"CpcPath", "cpc.value"}, std::pair{"CompetitionPath", "competition"},
                                     std::pair{"CompetitionMax", "1"}, std::pair{"MonthlyPath", "trend[]"},
                                     std::pair{"MonthSearchesPath", "value"}})
        EXPECT_EQ(SetVolumeDetailKey(p, key, value), "");
    return p;
}

// DataForSEO lists the months newest first.
std::string DataForSeoMonths(int fromYear, int fromMonth, int count, std::uint64_t first) {
    // Writes the list newest first. serial counts months from year 0, so from 2025/11 with count
    // 12 the first entry has serial 24321: year 2026, month 10, figure 1200+1100=2300.
    std::string text = "[";
    for (int i = count - 1; i >= 0; --i) {
        const int serial = fromYear * 12 + fromMonth - 1 + i;
        text += std::string(i == count - 1 ? "" : ",") + R"({"year":)" + std::to_string(serial / 12) + R"(,"month":)" +
                std::to_string(serial % 12 + 1) + R"(,"search_volume":)" +
                std::to_string(first + static_cast<std::uint64_t>(i) * 100) + "}";
    }
    return text + "]";
}

TEST(ReadVolumeDetails, DataForSeoSearchVolumeAnswer) {
    // Three items: one complete, one with every detail null, and one without a keyword.
    const std::string reply = R"({"status_message":"Ok.","tasks":[{"status_message":"Ok.","result":[
        {"keyword":"golf clubs","competition":"HIGH","competition_index":100,"search_volume":90500,"cpc":1.67,
         "monthly_searches":)" +
                              DataForSeoMonths(2025, 11, 12, 1200) +
                              R"(},
        {"keyword":"golf tees","competition":null,"competition_index":null,"search_volume":null,"cpc":null,
         "monthly_searches":null},
        {"search_volume":5}]}]})";
    const auto details =
        ReadVolumeDetails(JsonReply(reply), Path("tasks[0].result[]"), Path("keyword"), DataForSeoPaths());
    ASSERT_EQ(details.size(), 2u); // the element without a keyword is left out, as its searches are
    const VolumeDetails& clubs = details[0];
    EXPECT_EQ(clubs.keyword, "golf clubs");
    EXPECT_EQ(clubs.cpc, "1.67");
    EXPECT_EQ(clubs.competition.index, 100);
    EXPECT_EQ(clubs.competition.level, CompetitionLevel::High);
    // Figures run oldest to newest even though the reply lists newest first: front is Nov 2025's
    // 1200 and back is Oct 2026's 2300.
    EXPECT_EQ(clubs.months.lastYear, 2026);
    EXPECT_EQ(clubs.months.lastMonth, 10);
    EXPECT_EQ(clubs.months.figures.front(), 1200u);
    EXPECT_EQ(clubs.months.figures.back(), 2300u);
    EXPECT_EQ(TrendText(clubs.months), "rising: 1,200 to 2,300 over 12 months");
    EXPECT_TRUE(clubs.notes.empty()) << clubs.notes.front();

    const VolumeDetails& tees = details[1];
    EXPECT_EQ(tees.cpc, "");
    EXPECT_FALSE(tees.competition.index);
    EXPECT_TRUE(tees.months.Empty());
    // Each null gives its own note, with the item's index 1 put in place of [] in the path.
    ASSERT_EQ(tees.notes.size(), 3u);
    EXPECT_EQ(tees.notes[0], "no CPC: tasks[0].result[1].cpc is null");
    EXPECT_EQ(tees.notes[1], "no competition: tasks[0].result[1].competition_index is null");
    EXPECT_EQ(tees.notes[2], "no monthly searches: tasks[0].result[1].monthly_searches is null");
}

TEST(ReadVolumeDetails, KeywordsEverywhereAnswer) {
    const std::string reply = R"({"data":[{"vol":90500,"keyword":"golf clubs","cpc":{"currency":"$","value":"0.18"},
        "competition":0.455,"trend":[{"month":"January","year":2026,"value":100},{"month":"February","year":2026,
        "value":80},{"month":"March","year":2026,"value":60}]}],"credits":1000})";
    const auto details =
        ReadVolumeDetails(JsonReply(reply), Path("data[]"), Path("keyword"), KeywordsEverywherePaths());
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].cpc, "0.18");
    EXPECT_EQ(details[0].competition.index, 46); // 0.455 of 1 is 45.5, rounded half up
    EXPECT_EQ(details[0].competition.level, CompetitionLevel::Medium);
    EXPECT_EQ(details[0].months.lastMonth, 3);
    EXPECT_EQ(TrendText(details[0].months), "falling: 100 to 60 over 3 months");
    ASSERT_EQ(details[0].notes.size(), 1u);
    // Only 3 months have figures, so 9 of the twelve up to March 2026, the latest month read, are
    // noted as missing. Month names such as "January" are read as months.
    EXPECT_EQ(details[0].notes[0], "no figure for 9 of the twelve months up to Mar 2026");
}

TEST(ReadVolumeDetails, MonthListsThatAreShortLongOutOfOrderOrConflicting) {
    struct Case {
        const char* name;
        std::string months;
        int lastYear;
        int lastMonth;
        Figures figures;
        std::vector<std::string> notes;
    };
    const auto m = [](int year, int month, const char* figure) {
        return R"({"year":)" + std::to_string(year) + R"(,"month":)" + std::to_string(month) + R"(,"search_volume":)" +
               figure + "}";
    };
    // Fourteen months from May 2025 to June 2026 with figures 1 to 14. Only the latest twelve are
    // kept, so June 2026 is last and the figures are 3 to 14.
    std::string fourteen = "[";
    for (int i = 0; i < 14; ++i)
        fourteen += (i ? "," : "") + m(2025 + (i + 4) / 12, (i + 4) % 12 + 1, std::to_string(i + 1).c_str());
    fourteen += "]";
    Figures lastTwelve;
    for (std::size_t i = 0; i < lastTwelve.size(); ++i)
        lastTwelve[i] = i + 3;
    const Case cases[] = {
        {"more than twelve: the latest twelve",
         fourteen,
         2026,
         6,
         lastTwelve,
         {"2 months before the last twelve left out"}},
        {"out of order, with a gap",
         "[" + m(2026, 3, "30") + "," + m(2026, 1, "10") + "," + m(2025, 12, "5") + "]",
         2026,
         3,
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, 5, 10, std::nullopt, 30},
         {"no figure for 9 of the twelve months up to Mar 2026"}},
        {"a month twice with two figures is left empty, twice with one figure is read",
         "[" + m(2026, 2, "20") + "," + m(2026, 2, "21") + "," + m(2026, 1, "10") + "," + m(2026, 1, "10") + "]",
         2026,
         2,
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          std::nullopt, std::nullopt, std::nullopt, 10, std::nullopt},
         {"two figures for Feb 2026 (20 and 21): left empty", "no figure for 11 of the twelve months up to Feb 2026"}},
        {"null, negative and fractional figures are no figures; unreadable months are left out",
         "[" + m(2026, 1, "null") + "," + m(2026, 2, "-5") + "," + m(2026, 3, "2.5") + "," + m(2026, 13, "7") + "," +
             m(1800, 1, "7") + R"(,{"month":4,"search_volume":9}])",
         2026,
         3,
         {},
         {"3 months without a year and month that can be read left out",
          "no figure for 12 of the twelve months up to Mar 2026"}},
        {"an empty list", "[]", 0, 0, {}, {"no monthly searches: the list of months is empty"}},
        {"not a list",
         R"({"year":2026})",
         0,
         0,
         {},
         {"no monthly searches: monthly_searches[]: the reply is an object, not an array"}},
    };
    for (const Case& c : cases) {
        // Each case wraps its month list in a one-item array, read with items path [] and only the
        // monthly path set.
        const std::string reply = R"([{"keyword":"k","monthly_searches":)" + c.months + "}]";
        VolumeDetailPaths monthsOnly;
        monthsOnly.monthly = "monthly_searches[]";
        const auto details = ReadVolumeDetails(JsonReply(reply), Path("[]"), Path("keyword"), monthsOnly);
        ASSERT_EQ(details.size(), 1u) << c.name;
        const MonthlySearches& got = details[0].months;
        EXPECT_EQ(got.lastYear, c.lastYear) << c.name;
        EXPECT_EQ(got.lastMonth, c.lastMonth) << c.name;
        EXPECT_EQ(got.figures, c.figures) << c.name;
        EXPECT_EQ(details[0].notes, c.notes) << c.name;
    }
}

// Amounts are rounded to two places (1.675 to 1.68, 3 to 3.00) and currency signs or codes around
// the number are dropped. A comma, a value below zero or any other trailing text is refused with a
// problem.
TEST(ReadCpc, NumbersAndPricesReadOrRefused) {
    struct Case {
        const char* text;
        const char* cpc; // nullptr: refused
        const char* problem;
    };
    const Case cases[] = {
        {"0.18", "0.18", ""},
        {"1.675", "1.68", ""},
        {"3", "3.00", ""},
        {"$0.18", "0.18", ""},
        {"US$ 0.18", "0.18", ""},
        {"0.18 USD", "0.18", ""},
        {"\xE2\x82\xAC"
         "0.18",
         "0.18", ""},
        {"\xC2\xA3"
         "2",
         "2.00", ""},
        {"1e-05", "0.00", ""},
        {"0,18", nullptr, "holds a comma"},
        {"1,234.50", nullptr, "holds a comma"},
        {"-0.18", nullptr, "below zero"},
        {"$-0.18", nullptr, "below zero"},
        {"", nullptr, "not a number"},
        {"free", nullptr, "not a number"},
        {"0.18/click", nullptr, "not a number"},
        {"0.1.8", nullptr, "not a number"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto cpc = ReadCpc(c.text, problem);
        EXPECT_EQ(cpc.has_value(), c.cpc != nullptr) << c.text;
        if (cpc && c.cpc) {
            EXPECT_EQ(*cpc, c.cpc) << c.text;
        }
        // The find of an empty expected problem always succeeds, so the next check ties an empty
        // problem to a read value.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
        EXPECT_EQ(problem.empty(), c.cpc != nullptr) << c.text;
    }
}

// Words map to a level with no index. Numbers are scaled by max to 0–100 and rounded half up:
// 0.335 of 1 gives 34, which reads Medium while 33 reads Low. A value above max is refused even
// when rounding would reach max.
TEST(ReadCompetition, WordsAreLevelsAndNumbersAreScaledExactly) {
    struct Case {
        const char* text;
        int max;
        std::optional<int> index;
        CompetitionLevel level;
        bool refused;
    };
    const Case cases[] = {
        {"LOW", 100, std::nullopt, CompetitionLevel::Low, false},
        {"medium", 1, std::nullopt, CompetitionLevel::Medium, false},
        {"45", 100, 45, CompetitionLevel::Medium, false},
        {"33.5", 100, 34, CompetitionLevel::Medium, false},
        {"100", 100, 100, CompetitionLevel::High, false},
        {"0", 100, 0, CompetitionLevel::Low, false},
        {"0.33", 1, 33, CompetitionLevel::Low, false},
        {"0.335", 1, 34, CompetitionLevel::Medium, false},
        {"1", 1, 100, CompetitionLevel::High, false},
        {"100.4", 100, std::nullopt, CompetitionLevel::Unknown, true}, // rounds to 100, but is above it
        {"1.001", 1, std::nullopt, CompetitionLevel::Unknown, true},
        {"45", 1, std::nullopt, CompetitionLevel::Unknown, true}, // an index where a share is expected
        {"-1", 100, std::nullopt, CompetitionLevel::Unknown, true},
        {"UNKNOWN", 100, std::nullopt, CompetitionLevel::Unknown, true},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto got = ReadCompetition(c.text, c.max, problem);
        EXPECT_EQ(!got, c.refused) << c.text;
        EXPECT_EQ(problem.empty(), !c.refused) << c.text << ": " << problem;
        if (got) {
            EXPECT_EQ(got->index, c.index) << c.text;
            EXPECT_EQ(got->level, c.level) << c.text;
        }
    }
}

// Numbers 1 to 12 (a leading zero allowed) and English names, full or in three letters, are read
// in any case. Other spellings, 0, 13 and decimals are refused.
TEST(ReadMonth, NumbersAndEnglishNames) {
    EXPECT_EQ(ReadMonth("1"), 1);
    EXPECT_EQ(ReadMonth("03"), 3);
    EXPECT_EQ(ReadMonth("12"), 12);
    EXPECT_EQ(ReadMonth("September"), 9);
    EXPECT_EQ(ReadMonth("sep"), 9);
    EXPECT_EQ(ReadMonth("MAY"), 5);
    for (const char* refused : {"0", "13", "", "Sept", "1,2", "2.0", "Januar"})
        EXPECT_FALSE(ReadMonth(refused)) << refused;
}

// An empty result means accepted, non-empty text means refused, and no value means the key is not
// its own. Key names ignore case, and an empty CpcPath clears the path.
TEST(SetVolumeDetailKey, KeysAreCheckedAndOthersAreNotItsOwn) {
    VolumeDetailPaths p;
    EXPECT_FALSE(SetVolumeDetailKey(p, "SearchesPath", "x"));
    EXPECT_EQ(SetVolumeDetailKey(p, "cpcpath", "cpc.value"), "");
    EXPECT_EQ(p.cpc, "cpc.value");
    EXPECT_EQ(SetVolumeDetailKey(p, "CpcPath", ""), "");
    EXPECT_EQ(p.cpc, "");
    EXPECT_NE(SetVolumeDetailKey(p, "CpcPath", "cpc..value")->find("is not a path"), std::string::npos);
    EXPECT_NE(SetVolumeDetailKey(p, "CompetitionMax", "10")->find("neither 1 nor 100"), std::string::npos);
    // A monthly path must be a name ending in a single []: no [], a field after [], two lists or a
    // bare [] are all refused.
    for (const char* monthly : {"monthly_searches", "months[].x", "a[].b[]", "[]"})
        EXPECT_NE(SetVolumeDetailKey(p, "MonthlyPath", monthly)->find("must name one list"), std::string::npos)
            << monthly;
    EXPECT_EQ(SetVolumeDetailKey(p, "MonthlyPath", "data.trend[]"), "");
    // MonthPath cannot be emptied, and the refusal leaves it at "month".
    EXPECT_NE(SetVolumeDetailKey(p, "MonthPath", "")->find("every month needs it"), std::string::npos);
    EXPECT_EQ(p.month, "month");
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The presets beside the program read as a user's file names them: their
// new keys cause no problem, and their paths read the services' shapes.
TEST(VolumeDetailPresets, DataForSeoAndKeywordsEverywhereNameTheirPaths) {
    // The presets are read from the folder named by this variable, so the test fails when it is
    // unset.
    const char* source = std::getenv("TARNWICK_TEST_SOURCE");
    ASSERT_NE(source, nullptr);
    const PresetLibrary presets = LoadPresetFolder(std::string(source) + "/presets");
    struct Case {
        const char* preset;
        std::string reply;
        const char* cpc;
        int competition;
    };
    const Case cases[] = {
        {"DataForSEO search volume",
         R"({"tasks":[{"result":[{"keyword":"golf clubs","search_volume":90500,"cpc":1.67,"competition":"HIGH",)"
         R"("competition_index":88,"monthly_searches":[{"year":2026,"month":10,"search_volume":74000},)"
         R"({"year":2026,"month":9,"search_volume":60000}]}]}]})",
         "1.67", 88},
        {"Keywords Everywhere",
         R"({"data":[{"keyword":"golf clubs","vol":90500,"cpc":{"currency":"$","value":"1.67"},"competition":0.88,)"
         R"("trend":[{"month":"September","year":2026,"value":60000},{"month":"October","year":2026,"value":74000}]}]})",
         "1.67", 88},
    };
    for (const Case& c : cases) {
        SourceSettings settings;
        // A file naming only the preset and a key must raise no problems, and the volume profile's
        // paths then come from the preset.
        ApplySourceFile(settings, "engines.ini", std::string("[Volume]\nPreset=") + c.preset + "\nApiKey=k\n", presets);
        EXPECT_TRUE(settings.problems.empty()) << c.preset << ": " << settings.problems.front().what;
        const VolumeProfile& v = settings.volume;
        const auto details =
            ReadVolumeDetails(JsonReply(c.reply), Path(v.itemsPath.c_str()), Path(v.keywordPath.c_str()), v.details);
        ASSERT_EQ(details.size(), 1u) << c.preset;
        EXPECT_EQ(details[0].keyword, "golf clubs");
        EXPECT_EQ(details[0].cpc, c.cpc) << c.preset;
        EXPECT_EQ(details[0].competition.index, c.competition) << c.preset;
        // One reply lists October first and the other September first, and both must give the same
        // rising trend.
        EXPECT_EQ(TrendText(details[0].months), "rising: 60,000 to 74,000 over 2 months") << c.preset;
    }
}

} // namespace
} // namespace tw
