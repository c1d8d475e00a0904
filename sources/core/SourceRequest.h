#pragma once

#include "base/IniFile.h"
#include "web/core/Hosts.h"
#include "web/core/Placeholders.h"
#include "web/core/Request.h"
#include "web/core/RunScheduler.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

class JsonReply;

// What a source the user sets up sends: an engine column, the suggestion
// source, the source of monthly searches. A settings file section or a
// preset may change any part of it.
struct SourceRequest {
    // "{keyword}" stands for the search keyword, "{quote}" for the quote text.
    std::string address;
    // Set for a built-in address: its "{host}" is the host that HostOf names
    // when the address is built, so that the host variables apply.
    std::optional<Service> host;
    // A pause before each request to this source, plus a random extra of up
    // to jitterMs.
    int pauseMs = 0;
    int jitterMs = 0;
    // How many requests to this source may be in flight at once when the
    // sources go side by side.
    int concurrency = 1;
    // User-Agent (empty: the program's own) and extra header lines
    // "Name: value" by their number (empty: none), sent in number order.
    std::string userAgent;
    std::array<std::string, 9> headers;
    // A request beyond a GET: "POST" with a body (its placeholders encoded
    // as JSON string content when contentType names JSON, form-encoded
    // otherwise).
    std::string method;
    std::string body;
    std::string contentType;
    // "login:password" for HTTP Basic authentication; may be "{apikey}".
    std::string login;
    // The service's key, "{apikey}" wherever it stands.
    std::string apiKey;
    // The country and language searched ("{country}", "{language}", and
    // "{location_code}" from the country), from [Search].
    std::string country = "us";
    std::string language = "en";
    // Where a service puts its own error text, and the text there that
    // means all is well (Mojeek's "OK"). Paths joined by "|" are asked in
    // turn, for a service that puts it in more than one place (DataForSEO:
    // in the task, or at the top when no task was made).
    std::string errorPath;
    std::string errorUnless;
    // The preset the request started from, as a settings file named it.
    std::string preset;
    // What a request costs, and what each keyword of a list request adds,
    // in millionths of a US dollar (PricePerRequest=, PricePerKeyword=, in
    // dollars); 0 for a free source. Runs ask before they spend.
    std::int64_t pricePerRequest = 0;
    std::int64_t pricePerKeyword = 0;

    // Every form of the key and login, to be masked wherever text is shown.
    std::vector<std::string> Secrets() const;
    bool operator==(const SourceRequest&) const = default;
};

// The country and language every source searches in ([Search]).
struct SearchPlace {
    std::string country = "us";
    std::string language = "en";
};

// Which service fills a column, for its heading's tooltip:
// "Google: SerpApi (Google), us/en"; a column without a preset has the
// program's built-in source.
std::string SourceNote(std::string_view heading, std::string_view preset, const SearchPlace& place);

// A run's limits on a source that asks to be left alone for a while: at most
// this many waits for one request, each of at least kShortestWaitMs and at
// most kLongestWaitMs; longer or more is the failure it would be otherwise.
inline constexpr int kMostWaitsPerRequest = 3;
inline constexpr std::int64_t kShortestWaitMs = 1000;
inline constexpr std::int64_t kLongestWaitMs = 3600 * 1000;

// How a source's requests are paced, and how many may be under way at once.
inline SourcePace PaceOf(const SourceRequest& request) {
    return {request.pauseMs, request.jitterMs, request.concurrency};
}

// Whether the address and body a section ends with ask for the keywords, so
// that each of the two keys can be checked against the other; name is the
// placeholder that stands for them ("keyword", or "keywords" for a source
// that takes a list).
struct KeywordPlaces {
    bool address = false;
    bool body = false;
    std::string name = "keyword";
};

// Where keys (a section's or a preset's) leave the request's address and
// body asking for the keywords.
KeywordPlaces KeywordPlacesOf(const std::vector<IniFile::Key>& keys, const SourceRequest& request,
                              std::string name = "keyword");

// Sets a key that every section asking a source shares (Address, Method,
// Body, ContentType, Login, ApiKey, ErrorPath, ErrorUnless, PauseMs,
// JitterMs, Concurrency, UserAgent, Header1 to Header9, PricePerRequest,
// PricePerKeyword): the problem when the value
// cannot be used (empty when it was set), nothing when name is not such a
// key. Keys and passwords are never quoted in a problem.
std::optional<std::string> SetRequestKey(SourceRequest& request, const std::string& name, std::string& value,
                                         const KeywordPlaces& asks);

// The paths of an ErrorPath ("a|b"), in the order they are asked.
std::vector<std::string_view> ErrorPaths(std::string_view text);

// The service's own error text in a reply: the first of the request's
// error paths that holds a text, unless that text is the one that means
// all is well; empty when none does.
std::string ServiceErrorIn(const SourceRequest& request, const JsonReply& reply);

// "%22" (a double quote) around a precise search, nothing around a broad one.
std::string QuoteOf(bool precise);

// The keyword with every space made "+"; nothing else changes.
std::string SearchKeyword(std::string_view keyword);

// One request of a source: the address and everything else it sends.
struct FilledRequest {
    std::string address;
    RequestOptions options;
    // Why the request must not be sent (a placeholder it uses has no value
    // for the place searched); empty when it may.
    std::string unfilled{};
};

// The request for a keyword, its placeholders filled in one pass (a keyword
// that holds "{apikey}" keeps it as it is). A built-in address is built as
// the program always built it: the keyword with its spaces made "+" and
// nothing else changed, "{quote}" as "%22" or nothing, and "{host}" the
// host that HostOf names. Any other address, body and header get each
// value encoded for where it stands (Placeholders): "{keyword}", "{quote}"
// (a double quote for a precise search), "{apikey}" (and "{apikey1}",
// "{apikey2}": its parts before and after its first ":"), "{country}",
// "{language}" and "{location_code}".
FilledRequest BuildSourceRequest(const SourceRequest& request, bool precise, std::string_view keyword);

// The values BuildSourceRequest fills in, for a caller that adds its own (a list
// of keywords).
Placeholders RequestValues(const SourceRequest& request, bool precise, std::string_view keyword);

// The request with those values filled in.
FilledRequest FillRequest(const SourceRequest& request, const Placeholders& values);

// The address of that request.
std::string RequestAddress(const SourceRequest& request, bool precise, std::string_view keyword);

} // namespace tw
