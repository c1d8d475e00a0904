/*
 * Checks how advice about sources is chosen. GoneReason reads the reason a run failed and returns
 * words only for signs that a service is gone: a 404, 410 or 403 status, a 200 answer that ended
 * on a titled page instead of a count, or a host that refused the connection. A request to slow
 * down, a server error, a timeout and a failure of the user's own network give nothing.
 * SourceAdvice keeps one piece of state, fed by SettingsLoaded, RunEnded and Closed. The notice
 * about having no source of one's own shows after settings load without one, and a run's advice
 * replaces it until a run brings no news or settings load again.
 */
#include "sources/core/SourceAdvice.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(SourceAdvice, NamesWhatShowsABuiltInServiceGoneAndNothingThatMayPass) {
    const struct {
        const char* reason;
        const char* words; // nullptr: nothing
    } cases[] = {
        {"HTTP/1.1 404 Not Found from search.yahoo.com", "search.yahoo.com answered 404 Not Found"},
        {"HTTP/1.1 410 Gone from www.example.com:8080\npage title: Gone", "www.example.com:8080 answered 410 Gone"},
        {"HTTP/1.1 403 Forbidden from www.bing.com\npage title: Access denied", "www.bing.com answered 403 Forbidden"},
        {"HTTP/1.1 200 OK from consent.google.com\nno count between the markers\npage title: Before you continue to "
         "Google\nended at https://consent.google.com/ml?continue=x",
         "consent.google.com sent the page \"Before you continue to Google\" instead of results"},
        {"Connection refused (127.0.0.1:4711)", "127.0.0.1:4711 refused the connection"},
        // A request to slow down, a server error, a timeout: they pass.
        {"HTTP/1.1 429 Too Many Requests from serpapi.com, which asks to wait 120 s", nullptr},
        {"HTTP/1.1 503 Service Unavailable from www.google.com\npage title: Sorry", nullptr},
        {"HTTP/1.1 408 Request Timeout from www.google.com", nullptr},
        // An answer without a count and without a page: no wall shown.
        {"HTTP/1.1 200 OK from search.yahoo.com\nno count between the markers", nullptr},
        // The user's own network.
        {"Connection refused (search.yahoo.com through the proxy 127.0.0.1:1080)", nullptr},
        {"Host not found (search.yahoo.com)", nullptr},
        {"the download was stopped", nullptr},
        {"", nullptr},
        {"HTTP/1.1 4x4 Odd from x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // A case expects words when c.words is set, and no words at all otherwise.
        const auto words = GoneReason(c.reason);
        if (c.words) {
            ASSERT_TRUE(words);
            EXPECT_EQ(*words, c.words);
        } else {
            // The streamed text is built only when the expectation fails, which is exactly when
            // words holds a value to print.
            EXPECT_FALSE(words) << *words;
        }
    }
    // BuiltInGoneText puts the reason first, then names the engine as a built-in one.
    EXPECT_EQ(BuiltInGoneText("search.yahoo.com answered 404 Not Found", "Yahoo engine"),
              "search.yahoo.com answered 404 Not Found: the built-in Yahoo engine no longer answers programs.");
}

TEST(SourceAdvice, TheNoticeStandsWhileNoSourceIsTheUsersOwnAndARunsAdviceUntilTheSettingsChange) {
    using Offer = Advice::Offer;
    // The notice and a run's advice both offer the same action, choosing sources, so the tests
    // tell them apart by text alone.
    const Advice notice{kNoOwnSourceText, {Offer::ChooseSources}};
    const Advice yahooGone{"search.yahoo.com answered 404 Not Found: ...", {Offer::ChooseSources}};

    SourceAdvice advice;
    EXPECT_EQ(advice.Shown(), Advice{}) << "nothing before the settings are read";
    advice.SettingsLoaded(false);
    EXPECT_EQ(advice.Shown(), notice);
    advice.RunEnded(yahooGone);
    EXPECT_EQ(advice.Shown(), yahooGone);
    // An empty Advice from a run counts as no news.
    advice.RunEnded({});
    EXPECT_EQ(advice.Shown(), notice) << "a run without news leaves the notice";
    advice.RunEnded(yahooGone);
    advice.SettingsLoaded(false);
    EXPECT_EQ(advice.Shown(), notice) << "new settings make a run's advice stale";

    // Closed: the notice stays away for this start, a run's news still comes.
    advice.Closed();
    EXPECT_EQ(advice.Shown(), Advice{});
    advice.SettingsLoaded(false);
    EXPECT_EQ(advice.Shown(), Advice{});
    advice.RunEnded(yahooGone);
    EXPECT_EQ(advice.Shown(), yahooGone);
    advice.Closed();
    // Closing while a run's advice shows hides that advice too.
    EXPECT_EQ(advice.Shown(), Advice{});

    // A source of the user's own: no notice.
    SourceAdvice chosen;
    // Passing true, a source of the user's own, means the notice never appears.
    chosen.SettingsLoaded(true);
    EXPECT_EQ(chosen.Shown(), Advice{});
}

} // namespace
} // namespace tw
