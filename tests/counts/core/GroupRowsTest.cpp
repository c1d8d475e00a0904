#include "counts/core/GroupRows.h"
#include "table/core/ExtraColumns.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using Texts = std::vector<std::string>;

// Addresses of pages p<first> to p<last> of a site, in several spellings of
// one page, so that grouping compares pages, not texts.
std::vector<std::string> Pages(int first, int last) {
    std::vector<std::string> out;
    for (int p = first; p <= last; ++p)
        out.push_back((p % 2 ? "https://www.site.example/p" : "http://site.example/p") + std::to_string(p) +
                      (p % 3 ? "/" : "?utm_source=x"));
    return out;
}

class GroupRowsTest : public ::testing::Test {
protected:
    void Add(const char* keyword, const char* searches, const std::vector<std::string>& links, int column = 3) {
        table.AddKeywordRow(table.RowCount() + 1, keyword, searches);
        table.Extras().SetLinks(table.IdAt(table.RowCount() - 1), column, links);
    }
    Texts GroupColumn() const {
        Texts out;
        for (int r = 0; r < table.RowCount(); ++r)
            out.push_back(ExtraCellAt(table, r, ExtraColumn::Group, {}).text);
        return out;
    }
    Texts Keywords() const {
        Texts out;
        for (int r = 0; r < table.RowCount(); ++r)
            out.emplace_back(table.GetCell(r, 1));
        return out;
    }
    KeywordTable table;
};

TEST_F(GroupRowsTest, PlantedGroupsAreFoundNamedByTheirLargestKeywordAndSortTogetherLargestFirst) {
    Add("golf balls", "900", Pages(1, 10));
    Add("tennis", "50", Pages(100, 109));
    Add("cheap golf balls", "1,200", Pages(5, 14)); // shares p5..p10 with golf balls
    Add("no results", "5000", {});
    Add("golf ball", "", Pages(3, 12));
    Add("tennis racket", "70", Pages(104, 113), 4); // its addresses from the second count column
    Add("alone", "1", Pages(200, 209));

    int changed = 0;
    struct Listener : KeywordTableListener {
        int* changed;
        explicit Listener(int* c) : changed(c) {}
        void BeforeInsert(int, int) override {}
        void AfterInsert() override {}
        void BeforeRemove(int, int) override {}
        void AfterRemove() override {}
        void BeforeReset() override {}
        void AfterReset() override {}
        void CellsChanged(int, int, int, int) override {}
        void BeforeReorder() override {}
        void AfterReorder(const std::vector<int>&) override {}
        void ExtrasChanged(int first, int last) override { *changed += last - first + 1; }
    } listener(&changed);
    table.AddListener(&listener);
    const GroupRowsOutcome outcome = GroupRowsByResults(table, 4);
    table.RemoveListener(&listener);
    EXPECT_EQ(changed, 7);
    EXPECT_EQ(outcome.groups, 3u);
    EXPECT_EQ(outcome.grouped, 5u);
    EXPECT_EQ(outcome.withoutResults, 1u);
    EXPECT_EQ(GroupColumn(), (Texts{"cheap golf balls", "tennis racket", "cheap golf balls", "", "cheap golf balls",
                                    "tennis racket", "alone"}));

    SortByExtra(table, ExtraColumn::Group, true, {});
    EXPECT_EQ(Keywords(),
              (Texts{"cheap golf balls", "golf balls", "golf ball", "tennis racket", "tennis", "alone", "no results"}));

    // Seven shared pages of ten: only the closest pair stays together.
    GroupRowsByResults(table, 7);
    SortByExtra(table, ExtraColumn::Group, true, {});
    EXPECT_EQ(Keywords()[0], "cheap golf balls");
    EXPECT_EQ(Keywords()[1], "golf ball");
}

} // namespace
} // namespace tw
