#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tw {

inline constexpr int kMaxExpansionDepth = 3;
inline constexpr int kDefaultExpansionCap = 1000;

// Which queries a suggestion run asks around each phrase, how deep it goes
// and what it keeps.
struct ExpansionSettings {
    // The phrase followed by a to z, and by 0 to 9.
    bool letters = true;
    bool digits = true;
    // Question words before the phrase, prepositions after it.
    bool questions = true;
    bool prepositions = true;
    // 1: the main keyword's queries only; each further level asks the same
    // queries around every phrase the level before added.
    int depth = 1;
    // The most new phrases a run adds.
    int cap = kDefaultExpansionCap;
    // Keep only phrases that hold every word of the main keyword.
    bool seedWordsOnly = true;

    bool operator==(const ExpansionSettings&) const = default;
};

// The queries asked around one phrase, in the order they are asked: the
// phrase alone; followed by a to z; by 0 to 9; after each question word;
// before each preposition.
std::vector<std::string> QueriesAround(std::string_view phrase, const ExpansionSettings& settings);

// The queries of one suggestion run and what it keeps of the answers.
//
// A query that was planned before (compared as PhraseKey compares) is not
// planned again, and a phrase is added only once: not when the table held it
// before the run, nor when an earlier answer brought it. Both checks are one
// look-up in a hash set, so a run's cost grows with the phrases it sees, not
// with their square.
class ExpansionPlan {
public:
    ExpansionPlan(std::string_view mainKeyword, ExpansionSettings settings);

    // A phrase the table already holds: never added by this run.
    void NoteExisting(std::string_view phrase);

    // A query and its level: 1 around the main keyword, 2 around what the
    // first level added, and so on.
    struct Query {
        std::string text;
        int level = 1;
    };

    // The next query to ask, or nothing once every planned query was handed
    // out or the cap is reached.
    std::optional<Query> NextQuery();

    // The phrases the answer to a query of level brought, in its order;
    // returns those to add, in the same order and tidied (TidyPhrase), and
    // plans the queries around them while the depth allows. Phrases that are empty once white space is cut, already
    // known, or without a word of the main keyword (when that filter is on) are left out, as is everything past the
    // cap.
    std::vector<std::string> Take(const std::vector<std::string>& phrases, int level);

    int Added() const { return added_; }
    bool CapReached() const { return added_ >= settings_.cap; }

private:
    void PlanAround(std::string_view phrase, int level);
    bool HoldsSeedWords(const std::string& key) const;

    ExpansionSettings settings_;
    std::vector<std::string> seedWords_;
    std::deque<Query> queue_;
    int added_ = 0;
    std::unordered_set<std::string> planned_;
    std::unordered_set<std::string> known_;
};

} // namespace tw
