/*
 * Builds the queries around a phrase and keeps the plan of one suggestion run: a first-in,
 * first-out queue of queries, each planned once, and the set of phrases already known. The
 * constructor plans the main keyword's queries at level 1, NextQuery hands them out in that order,
 * and Take filters each answer's phrases, counts the added ones against the cap and plans queries
 * around each while its level is below the depth. Both sets hold PhraseKey forms, so phrases that
 * differ only in case or spacing count as one.
 */
#include "suggest/core/Expansion.h"

#include "suggest/core/PhraseKey.h"

#include <algorithm>

namespace tw {

namespace {
constexpr const char* kQuestionWords[] = {"how", "what", "why",  "where", "who",    "when", "which",
                                          "are", "can",  "does", "is",    "should", "will"};
constexpr const char* kPrepositions[] = {"for", "with", "without", "vs", "near", "to", "like"};

// The key comes from PhraseKey, which leaves no leading, trailing or doubled spaces, so splitting
// on single spaces gives no empty words, and an empty key gives none.
std::vector<std::string> WordsOf(const std::string& key) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < key.size()) {
        std::size_t end = key.find(' ', start);
        if (end == std::string::npos)
            end = key.size();
        words.emplace_back(key, start, end - start);
        start = end + 1;
    }
    return words;
}
} // namespace

std::vector<std::string> QueriesAround(std::string_view phrase, const ExpansionSettings& settings) {
    const std::string p = TidyPhrase(phrase);
    // With every option on, "tea" gives 1 + 26 + 10 + 13 + 7 = 57 queries: "tea", "tea a" to "tea
    // z", "tea 0" to "tea 9", "how tea" and on, "tea for" and on.
    std::vector<std::string> queries{p};
    if (settings.letters)
        for (char c = 'a'; c <= 'z'; ++c)
            queries.push_back(p + ' ' + c);
    if (settings.digits)
        for (char c = '0'; c <= '9'; ++c)
            queries.push_back(p + ' ' + c);
    // The parentheses make ' ' + p a std::string first; word + ' ' would add to the pointer
    // instead.
    if (settings.questions)
        for (const char* word : kQuestionWords)
            queries.push_back(word + (' ' + p));
    if (settings.prepositions)
        for (const char* word : kPrepositions)
            queries.push_back(p + ' ' + word);
    return queries;
}

ExpansionPlan::ExpansionPlan(std::string_view mainKeyword, ExpansionSettings settings)
    : settings_(std::move(settings)), seedWords_(WordsOf(PhraseKey(mainKeyword))) {
    // A cap below zero becomes 0, which makes CapReached true at once, so no query is ever handed
    // out.
    settings_.depth = std::clamp(settings_.depth, 1, kMaxExpansionDepth);
    settings_.cap = std::max(settings_.cap, 0);
    PlanAround(mainKeyword, 1);
}

void ExpansionPlan::NoteExisting(std::string_view phrase) {
    known_.insert(PhraseKey(phrase));
}

std::optional<ExpansionPlan::Query> ExpansionPlan::NextQuery() {
    if (queue_.empty() || CapReached())
        return std::nullopt;
    Query next = std::move(queue_.front());
    queue_.pop_front();
    return next;
}

std::vector<std::string> ExpansionPlan::Take(const std::vector<std::string>& phrases, int level) {
    std::vector<std::string> kept;
    for (const std::string& phrase : phrases) {
        if (CapReached())
            break;
        std::string key = PhraseKey(phrase);
        // The seed filter runs before the insert, so a phrase it rejects is not marked known.
        if (key.empty() || (settings_.seedWordsOnly && !HoldsSeedWords(key)) || !known_.insert(std::move(key)).second)
            continue;
        kept.push_back(TidyPhrase(phrase));
        ++added_;
        // With depth 1 only the main keyword is planned around; a level-3 phrase never plans more.
        if (level < settings_.depth)
            PlanAround(kept.back(), level + 1);
    }
    return kept;
}

void ExpansionPlan::PlanAround(std::string_view phrase, int level) {
    for (std::string& query : QueriesAround(phrase, settings_))
        if (planned_.insert(PhraseKey(query)).second)
            queue_.push_back({std::move(query), level});
}

bool ExpansionPlan::HoldsSeedWords(const std::string& key) const {
    // Words are matched as substrings of the key: seed word "tea" is found in "steam kettle".
    return std::all_of(seedWords_.begin(), seedWords_.end(),
                       [&key](const std::string& word) { return key.find(word) != std::string::npos; });
}

} // namespace tw
