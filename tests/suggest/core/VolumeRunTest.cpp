#include "suggest/core/VolumeRun.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace tw {
namespace {

using Strings = std::vector<std::string>;

TEST(BatchRanges, TakeAtMostTheLimitEach) {
    struct Case {
        std::size_t count, limit, calls, largest;
    };
    const Case cases[] = {
        {2500, 1000, 3, 1000}, {2500, 99, 26, 99}, {1000, 1000, 1, 1000}, {1001, 1000, 2, 1000},
        {3, 1, 3, 1},          {3, 0, 3, 1},       {0, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        const auto ranges = BatchRanges(c.count, c.limit);
        EXPECT_EQ(ranges.size(), c.calls) << c.count << " by " << c.limit;
        std::size_t next = 0, largest = 0;
        for (const auto& [first, last] : ranges) {
            EXPECT_EQ(first, next);
            EXPECT_LT(first, last);
            largest = std::max(largest, last - first);
            next = last;
        }
        EXPECT_EQ(next, c.count);
        EXPECT_EQ(largest, c.largest);
    }
}

// Knows the figures of a map; keywords outside it are left out of the answer.
class MapSource : public VolumeSource {
public:
    explicit MapSource(std::size_t limit) : limit_(limit) {}
    std::map<std::string, std::optional<std::string>> known;
    std::vector<Strings> calls;
    std::function<VolumeAnswer(const Strings&)> override_;

    std::size_t BatchLimit() const override { return limit_; }
    VolumeAnswer Ask(const Strings& keywords) override {
        calls.push_back(keywords);
        if (override_)
            return override_(keywords);
        VolumeAnswer a{true, {}, {}};
        for (const std::string& k : keywords)
            if (const auto it = known.find(k); it != known.end())
                a.figures.push_back({k, it->second});
        return a;
    }

private:
    std::size_t limit_;
};

class NullView : public RunView {
public:
    std::vector<std::string> asking;
    std::function<void()> duringPause;
    void Asking(const std::string& what, int done, int planned) override {
        asking.push_back(what + " " + std::to_string(done) + "/" + std::to_string(planned));
    }
    void Pause(int) override {
        if (duringPause)
            duringPause();
    }
};

class VolumeRunTest : public ::testing::Test {
protected:
    std::vector<RowId> AddRows(const Strings& keywords) {
        std::vector<RowId> ids;
        for (const std::string& k : keywords) {
            table.AddKeywordRow(table.RowCount() + 1, k, "");
            ids.push_back(table.IdAt(table.RowCount() - 1));
        }
        return ids;
    }
    VolumeOutcome Run(const std::vector<RowId>& rows, VolumeSource& source, Pacing pacing = {}) {
        return GatherVolumes(rows, "DataForSEO", pacing, stop, source, view, table, notes);
    }
    StopState stop;
    NullView view;
    KeywordTable table;
    SearchesNotes notes;
};

TEST_F(VolumeRunTest, TwentyFiveHundredKeywordsInBatchesOfTheSourcesLimit) {
    Strings keywords;
    for (int i = 0; i < 2500; ++i)
        keywords.push_back("keyword " + std::to_string(i));
    const std::vector<RowId> rows = AddRows(keywords);
    for (const std::size_t limit : {std::size_t{1000}, std::size_t{99}}) {
        MapSource source(limit);
        for (const std::string& k : keywords)
            source.known[k] = std::to_string(k.size());
        const VolumeOutcome outcome = Run(rows, source);
        EXPECT_EQ(source.calls.size(), limit == 1000 ? 3u : 26u);
        std::size_t asked = 0;
        for (const Strings& call : source.calls) {
            EXPECT_LE(call.size(), limit);
            asked += call.size();
        }
        EXPECT_EQ(asked, 2500u);
        EXPECT_EQ(outcome.filled, 2500);
        EXPECT_EQ(table.GetCell(2499, kSearchesColumn), "12");
    }
}

TEST_F(VolumeRunTest, UnknownKeywordsKeepTheirCellAndSayWhy) {
    const std::vector<RowId> rows = AddRows({"golf clubs", "golf zzz", "Golf  Clubs", "golf null", ""});
    table.SetCell(1, kSearchesColumn, "old");
    MapSource source(1000);
    source.known["golf clubs"] = "90500";
    source.known["golf null"] = std::nullopt;
    const VolumeOutcome outcome = Run(rows, source);
    // One keyword asked once for both of its rows; the empty keyword not at all.
    ASSERT_EQ(source.calls.size(), 1u);
    EXPECT_EQ(source.calls[0], (Strings{"golf clubs", "golf zzz", "golf null"}));
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "90500");
    EXPECT_EQ(table.GetCell(2, kSearchesColumn), "90500");
    EXPECT_EQ(table.GetCell(1, kSearchesColumn), "old");
    EXPECT_EQ(table.GetCell(3, kSearchesColumn), "");
    EXPECT_EQ(notes.Find(rows[1]), "DataForSEO has no figure for this keyword");
    EXPECT_EQ(notes.Find(rows[3]), "DataForSEO has no figure for this keyword");
    EXPECT_EQ(notes.Find(rows[0]), "");
    EXPECT_EQ(outcome.filled, 2);
    EXPECT_EQ(outcome.unknown, 2);

    // A later figure clears the note.
    source.known["golf zzz"] = "10";
    Run({rows[1]}, source);
    EXPECT_EQ(table.GetCell(1, kSearchesColumn), "10");
    EXPECT_EQ(notes.Find(rows[1]), "");
}

TEST_F(VolumeRunTest, OneKeywordSourcesMayAnswerWithoutNamingIt) {
    const std::vector<RowId> rows = AddRows({"golf", "tennis"});
    MapSource source(1);
    source.override_ = [](const Strings& k) {
        return VolumeAnswer{true, {{"", k[0] == "golf" ? std::optional<std::string>("7") : std::nullopt}}, {}};
    };
    Run(rows, source, {100, 0});
    EXPECT_EQ(source.calls.size(), 2u);
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "7");
    EXPECT_EQ(notes.Find(rows[1]), "DataForSEO has no figure for this keyword");
}

TEST_F(VolumeRunTest, AFailedRequestEndsTheRunAndItsRowsSayWhy) {
    const std::vector<RowId> rows = AddRows({"a", "b", "c"});
    MapSource source(2);
    source.override_ = [](const Strings&) { return VolumeAnswer{false, {}, "Invalid API key."}; };
    const VolumeOutcome outcome = Run(rows, source);
    EXPECT_EQ(source.calls.size(), 1u);
    EXPECT_EQ(outcome.failure, "Invalid API key.");
    EXPECT_EQ(notes.Find(rows[0]), "Invalid API key.");
    EXPECT_EQ(notes.Find(rows[1]), "Invalid API key.");
    EXPECT_EQ(notes.Find(rows[2]), "");
}

TEST_F(VolumeRunTest, StopDuringAPauseAndDeletedRows) {
    const std::vector<RowId> rows = AddRows({"a", "b", "c"});
    MapSource source(1);
    source.known = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    view.duringPause = [this] {
        table.DeleteRow(0);
        if (table.RowCount() == 1)
            stop.Set();
    };
    Run(rows, source, {50, 0});
    EXPECT_EQ(source.calls, (std::vector<Strings>{{"a"}, {"b"}}));
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.GetCell(0, kSearchesColumn), "");
}

} // namespace
} // namespace tw
