/*
 * Turns a download's failure reason into a sentence saying a built-in service is gone, and holds
 * the state the info bar is drawn from. GoneReason reads the first line with ParseStatusLine and
 * falls back to a connection-refused line. For a 2xx reply it also looks further down for a "page
 * title: " line. BuiltInGoneText wraps that result in a sentence. SourceAdvice keeps three fields:
 * SettingsLoaded, RunEnded and Closed set them, and Shown reads them, giving a run's advice first
 * and then the standing notice.
 */
#include "sources/core/SourceAdvice.h"

namespace tw {

namespace {
constexpr std::string_view kPageTitleLine = "page title: ";
constexpr std::string_view kConnectionRefused = "Connection refused (";

// When the text has no line break, find gives npos and substr clamps to the end, so the whole text
// comes back.
std::string_view FirstLine(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

// Scans line by line for the first line that begins with label and returns what follows it. It
// returns empty when no line does, so an empty result can also mean a label with nothing after it.
std::string_view LineAfter(std::string_view text, std::string_view label) {
    for (std::size_t at = 0; at < text.size();) {
        // find gives npos on the last line; min clamps it so end - at stays inside text, and at =
        // end + 1 then passes size and ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        if (line.substr(0, label.size()) == label)
            return line.substr(label.size());
        at = end + 1;
    }
    return {};
}

// "HTTP/1.1 404 Not Found from host[, which asks to wait …]" taken apart.
struct StatusFacts {
    int status = 0;
    std::string_view words; // "404 Not Found"
    std::string_view host;
};

// Example: "HTTP/1.1 404 Not Found from a.example" gives status 404, words "404 Not Found" and
// host "a.example".
std::optional<StatusFacts> ParseStatusLine(std::string_view line) {
    if (line.substr(0, 5) != "HTTP/")
        return std::nullopt;
    const std::size_t space = line.find(' ');
    const std::size_t from = line.find(" from ");
    // from < space + 4 turns away a line whose words are shorter than three characters, since the
    // digit loop reads words' first three.
    if (space == std::string_view::npos || from == std::string_view::npos || from < space + 4)
        return std::nullopt;
    StatusFacts facts;
    facts.words = line.substr(space + 1, from - space - 1);
    // Only the first three characters must be digits; the reason phrase after them is kept
    // unchecked in words.
    for (const char c : facts.words.substr(0, 3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        facts.status = facts.status * 10 + (c - '0');
    }
    facts.host = line.substr(from + 6);
    // A trailing ", which asks …" clause is cut from the host; when it is absent, find gives npos
    // and substr keeps the whole host.
    facts.host = facts.host.substr(0, facts.host.find(", which asks"));
    return facts;
}
} // namespace

std::optional<std::string> GoneReason(std::string_view reason) {
    const std::string_view first = FirstLine(reason);
    if (const auto facts = ParseStatusLine(first)) {
        // Any 4xx counts as a refusal except 408 and 429, which may pass on a later try; 5xx and
        // other codes fall through to the title check.
        const bool refused =
            facts->status >= 400 && facts->status < 500 && facts->status != 408 && facts->status != 429;
        if (refused)
            return std::string(facts->host) + " answered " + std::string(facts->words);
        const std::string_view title = LineAfter(reason, kPageTitleLine);
        // Only a 2xx reply that carries a page title counts. Example: "HTTP/1.1 200 OK from h"
        // with the line "page title: Before you continue" gives: h sent the page "Before you
        // continue" instead of results.
        if (facts->status >= 200 && facts->status < 300 && !title.empty())
            return std::string(facts->host) + " sent the page \"" + std::string(title) + "\" instead of results";
        // A status line that is neither a refusal nor a titled page stops here, without trying the
        // connection-refused form.
        return std::nullopt;
    }
    // "Connection refused (host)", but not a proxy's refusal: that one is
    // the user's own network.
    if (first.substr(0, kConnectionRefused.size()) == kConnectionRefused && first.back() == ')' &&
        first.find(" through the proxy ") == std::string_view::npos) {
        // The host is what lies between the prefix and the closing parenthesis: "Connection
        // refused (h)" gives "h refused the connection".
        const std::string_view host =
            first.substr(kConnectionRefused.size(), first.size() - kConnectionRefused.size() - 1);
        return std::string(host) + " refused the connection";
    }
    return std::nullopt;
}

std::string BuiltInGoneText(const std::string& why, const std::string& what) {
    return why + ": the built-in " + what + " no longer answers programs.";
}

// Loading settings drops any run advice, since the settings may have changed the source that
// advice was about.
void SourceAdvice::SettingsLoaded(bool anyOwnSource) {
    anyOwnSource_ = anyOwnSource;
    runAdvice_ = {};
}

// Replaces earlier run advice; an Advice with empty text lets Shown fall back to the standing
// notice.
void SourceAdvice::RunEnded(Advice advice) {
    runAdvice_ = std::move(advice);
}

// noticeClosed_ is never set back to false, so the standing notice stays away for the rest of this
// object's life.
void SourceAdvice::Closed() {
    noticeClosed_ = true;
    runAdvice_ = {};
}

// anyOwnSource_ starts true, so the standing notice is not shown before the first SettingsLoaded.
Advice SourceAdvice::Shown() const {
    if (!runAdvice_.text.empty())
        return runAdvice_;
    if (!anyOwnSource_ && !noticeClosed_)
        return {kNoOwnSourceText, {Advice::Offer::ChooseSources}};
    return {};
}

} // namespace tw
