/*
 * Checks GroupByResults, which gathers keywords whose result pages overlap into groups, each led
 * by a head keyword. Three helpers build keywords and page lists and reduce a Grouping to its
 * member lists for comparison. The tests use planted and hand-made data to pin down several rules:
 * groups come largest first, and a head is its group's keyword of most searches. They also settle
 * where a keyword within reach of two heads goes, and how the least number of shared pages
 * decides. A last test compares results on random data with the pair-by-pair reference over every
 * allowed least number.
 */
#include "counts/core/ResultGroups.h"
#include "tests/support/NaiveGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace tw {
namespace {

GroupedKeyword Keyword(std::optional<std::uint64_t> searches, std::vector<std::string> pages) {
    return {searches, std::move(pages)};
}

// Pages("s", {1, 2}) gives "s/1" and "s/2"; numbers are not made unique, so a repeated number
// gives a repeated page.
std::vector<std::string> Pages(const std::string& site, std::initializer_list<int> numbers) {
    std::vector<std::string> pages;
    for (const int n : numbers)
        pages.push_back(site + "/" + std::to_string(n));
    return pages;
}

// Only the member lists, in group order, so expectations can be written as nested index lists
// whose first entry is the head.
std::vector<std::vector<std::size_t>> MembersOf(const Grouping& g) {
    std::vector<std::vector<std::size_t>> members;
    for (const ResultGroup& group : g.groups)
        members.push_back(group.members);
    return members;
}

// Planted topics: every keyword of a topic takes six of its topic's eight
// pages (any two such share at least four) and four pages of its own.
TEST(GroupByResults, FindsExactlyThePlantedGroupsNamedByTheirLargestKeyword) {
    // Given out of order, so the expected order by size (bySize below) differs from the order of
    // planting.
    const std::size_t sizes[] = {3, 7, 1, 5, 2};
    // A fixed seed keeps the planted data, and with it every expectation, the same on each run.
    std::mt19937 random(7);
    std::vector<GroupedKeyword> keywords;
    std::vector<std::size_t> topicOf;
    for (std::size_t topic = 0; topic < std::size(sizes); ++topic)
        for (std::size_t k = 0; k < sizes[topic]; ++k) {
            std::vector<int> pool{0, 1, 2, 3, 4, 5, 6, 7};
            std::shuffle(pool.begin(), pool.end(), random);
            // Every keyword gets a figure below 10000, so heads are decided by searches and never
            // by a missing figure.
            GroupedKeyword kw{random() % 10000, {}};
            for (int i = 0; i < 6; ++i)
                kw.pages.push_back("topic" + std::to_string(topic) + ".example/" + std::to_string(pool[i]));
            // Own pages carry the keyword's running index, so no two keywords share them and only
            // topic pages link keywords.
            for (int i = 0; i < 4; ++i)
                kw.pages.push_back("own.example/" + std::to_string(keywords.size()) + "/" + std::to_string(i));
            // Shuffled so that grouping cannot depend on where the shared pages sit in a keyword's
            // list.
            std::shuffle(kw.pages.begin(), kw.pages.end(), random);
            keywords.push_back(std::move(kw));
            topicOf.push_back(topic);
        }
    // Interleaved, as a table holds them.
    std::vector<std::size_t> order(keywords.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), random);
    std::vector<GroupedKeyword> shuffled;
    std::vector<std::size_t> shuffledTopic;
    // topicOf follows the same shuffle, so shuffledTopic[i] is the topic of shuffled[i].
    for (const std::size_t i : order) {
        shuffled.push_back(keywords[i]);
        shuffledTopic.push_back(topicOf[i]);
    }

    const Grouping g = GroupByResults(shuffled);
    // The planted sizes 3, 7, 1, 5, 2 sorted down: groups must come largest first.
    const std::size_t bySize[] = {7, 5, 3, 2, 1};
    ASSERT_EQ(g.groups.size(), std::size(bySize));
    for (std::size_t place = 0; place < g.groups.size(); ++place) {
        const ResultGroup& group = g.groups[place];
        ASSERT_EQ(group.members.size(), bySize[place]);
        // The head's topic tells which keywords belong here; each keyword of that topic must map
        // to this place through groupOf.
        const std::size_t topic = shuffledTopic[group.head];
        // Because the comparison below is strict, on equal searches the expected head stays the
        // one the grouping chose.
        std::size_t largest = group.head;
        for (std::size_t i = 0; i < shuffled.size(); ++i)
            if (shuffledTopic[i] == topic) {
                EXPECT_EQ(g.groupOf[i], place) << "keyword " << i;
                if (*shuffled[i].searches > *shuffled[largest].searches)
                    largest = i;
            }
        EXPECT_EQ(group.head, largest);
        EXPECT_EQ(group.members.front(), group.head);
        // From index 2: the members after the head must run in non-increasing searches; the head
        // itself is checked just above.
        for (std::size_t m = 2; m < group.members.size(); ++m)
            EXPECT_GE(*shuffled[group.members[m - 1]].searches, *shuffled[group.members[m]].searches);
    }
}

TEST(GroupByResults, AKeywordInReachOfTwoHeadsJoinsTheLargerAndChainsDoNotJoin) {
    const std::vector<GroupedKeyword> keywords{
        Keyword(500, Pages("b", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
        Keyword(100, {"a/1", "a/2", "a/3", "a/4", "b/1", "b/2", "b/3", "b/4", "c/1", "c/2"}),
        Keyword(1000, Pages("a", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
        // Shares four with the keyword of 100 only: with it, not with "a".
        Keyword(50, {"c/1", "c/2", "a/1", "b/1", "d/1"}),
        Keyword(50, {"c/1", "c/2", "a/1", "b/1", "d/2"}),
    };
    // Keyword 1 shares a/1 to a/4 with keyword 2 and b/1 to b/4 with keyword 0, four each.
    // Keywords 3 and 4 share c/1, c/2, a/1 and b/1 with keyword 1 and with each other, but only
    // a/1 with keyword 2.
    const Grouping g = GroupByResults(keywords);
    // The keyword of 100 goes with the head of 1000; the last two head a
    // group of their own, the first of them (in input order) its head.
    EXPECT_EQ(MembersOf(g), (std::vector<std::vector<std::size_t>>{{2, 1}, {3, 4}, {0}}));
    // Keyword 0, sharing no page with keyword 2, ends alone in the last group, place 2.
    EXPECT_EQ(g.groupOf, (std::vector<std::size_t>{2, 0, 0, 1, 1}));
}

TEST(GroupByResults, TheLeastNumberOfSharedPagesDecides) {
    const std::vector<GroupedKeyword> keywords{
        Keyword(10, Pages("s", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
        Keyword(9, Pages("s", {1, 2, 3, 11, 12, 13, 14, 15, 16, 17})), // 3 shared
        Keyword(8, Pages("s", {1, 2, 3, 4, 5, 6, 7, 21, 22, 23})),     // 7 shared
        Keyword(7, Pages("s", {1, 2, 3, 4, 5, 6, 31, 32, 33, 34})),    // 6 shared
        Keyword(6, Pages("s", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4})),        // 4 distinct, all shared
    };
    // Keyword 1 drops out at 4 (3 shared), keyword 4 at 6 (4 distinct pages, repeats not counted),
    // keyword 3 at 7 (6 shared); keyword 2, sharing 7, stays with head 0 throughout.
    const std::pair<int, std::vector<std::vector<std::size_t>>> cases[] = {
        {3, {{0, 1, 2, 3, 4}}},
        {4, {{0, 2, 3, 4}, {1}}},
        {6, {{0, 2, 3}, {1}, {4}}},
        {7, {{0, 2}, {1}, {3}, {4}}},
    };
    for (const auto& [least, members] : cases)
        EXPECT_EQ(MembersOf(GroupByResults(keywords, least)), members) << least;
}

TEST(GroupByResults, KeywordsWithoutPagesOrSearches) {
    const std::vector<GroupedKeyword> keywords{
        Keyword(std::nullopt, Pages("p", {1, 2, 3, 4})),
        Keyword(5, {}),
        Keyword(std::nullopt, Pages("p", {1, 2, 3, 4})),
        Keyword(0, Pages("p", {1, 2, 3, 4})),
    };
    const Grouping g = GroupByResults(keywords);
    // Any figure, 0 included, goes before none; the rest in input order.
    EXPECT_EQ(MembersOf(g), (std::vector<std::vector<std::size_t>>{{3, 0, 2}}));
    // Keyword 1 has the most searches but no pages: it is in no group, not even one of its own,
    // and groupOf marks it kNoGroup.
    EXPECT_EQ(g.groupOf, (std::vector<std::size_t>{0, kNoGroup, 0, 0}));
    EXPECT_TRUE(GroupByResults({}).groups.empty());
}

// Random keywords over few, popular pages, so that candidates abound and the
// most shared pages (which the index never walks) matter.
TEST(GroupByResults, AgreesWithThePairByPairWay) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        // 13 to 31 sites for seeds 1 to 19, and 12 for seed 20.
        const int sites = 12 + static_cast<int>(seed % 20);
        std::vector<GroupedKeyword> keywords(150);
        for (GroupedKeyword& k : keywords) {
            // One draw in four leaves searches empty, so keywords without a figure are mixed in.
            if (random() % 4 != 0)
                k.searches = random() % 50; // many ties
            // n can be 0, which gives keywords with no pages.
            const int n = static_cast<int>(random() % 11);
            for (int i = 0; i < n; ++i) {
                // Squared: low numbers are the popular pages.
                const auto r = random() % static_cast<unsigned>(sites);
                // With 12 sites, r = 3 gives 9 / 12 = 0 and r = 11 gives 121 / 12 = 10; several
                // small r land on page 0. A keyword may draw one page twice.
                k.pages.push_back("x/" + std::to_string(r * r / static_cast<unsigned>(sites)));
            }
        }
        for (int least = kFewestSharedPagesAllowed; least <= kMostSharedPagesAllowed; ++least) {
            const Grouping fast = GroupByResults(keywords, least);
            const Grouping pairwise = naive::GroupByResultsPairwise(keywords, least);
            // ASSERT ends the test at the first mismatch, with the seed and least number needed to
            // replay it.
            ASSERT_EQ(MembersOf(fast), MembersOf(pairwise)) << "seed " << seed << ", least " << least;
            ASSERT_EQ(fast.groupOf, pairwise.groupOf) << "seed " << seed << ", least " << least;
        }
    }
}

} // namespace
} // namespace tw
