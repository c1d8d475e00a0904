#pragma once

#include "web/core/Hosts.h"
#include "web/core/Placeholders.h"
#include "web/core/Request.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One engine column of a result count run: the address it asks and where
// the count stands on the page that comes back. The built-in profiles are
// the program's three engines; a profile file may change any part.
struct EngineProfile {
    // The section that names it in a profile file, and the column it fills.
    std::string name;
    int column = 0;
    // "{keyword}" stands for the search keyword, "{quote}" for the quote text.
    std::string address;
    // Set for a built-in address: its "{host}" is the host that HostOf names
    // when the address is built, so that the host variables apply.
    std::optional<Service> host;
    // The positioning cut, whose result is discarded; none when skipFrom is
    // empty.
    std::string skipFrom;
    std::string skipTo;
    // The cut around the count.
    std::string countFrom;
    std::string countTo;
    // A pause before each request to this engine, plus a random extra of up
    // to jitterMs.
    int pauseMs = 0;
    int jitterMs = 0;
    // How many requests to this engine may be in flight at once when the
    // engines go side by side.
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
    // Where the count stands in a JSON reply; when set, the markers are not
    // used.
    std::string countPath;
    // Where a service puts its own error text, and the text there that
    // means all is well (Mojeek's "OK").
    std::string errorPath;
    std::string errorUnless;
    // Keep only the digits of the count ("About 12,300 results": 12300).
    bool digitsOnly = false;
    // The preset the profile started from, as a profile file named it.
    std::string preset;

    // Every form of the key and login, to be masked wherever text is shown.
    std::vector<std::string> Secrets() const;
    bool operator==(const EngineProfile&) const = default;
};

inline constexpr int kEngineCount = 3;
using EngineProfileSet = std::array<EngineProfile, kEngineCount>;

// Google, Yahoo and Msn, in the order every row asks them, with today's
// addresses on the hosts that HostOf names.
EngineProfileSet BuiltInEngines();

// "%22" (a double quote) around a precise search, nothing around a broad one.
std::string QuoteOf(bool precise);

// The keyword with every space made "+"; nothing else changes.
std::string SearchKeyword(std::string_view keyword);

// One request of a profile: the address and everything else it sends.
struct EngineRequest {
    std::string address;
    RequestOptions options;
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
EngineRequest BuildEngineRequest(const EngineProfile& engine, bool precise, std::string_view keyword);

// The values BuildEngineRequest fills in, for a caller that adds its own
// (a list of keywords).
Placeholders EngineValues(const EngineProfile& engine, bool precise, std::string_view keyword);

// The profile's request with those values filled in.
EngineRequest FillEngineRequest(const EngineProfile& engine, const Placeholders& values);

// The address of that request.
std::string EngineAddress(const EngineProfile& engine, bool precise, std::string_view keyword);

// The count as it stands on the page, unchanged; empty when the markers
// are missing.
std::string CutCount(const EngineProfile& engine, std::string page);

} // namespace tw
