#pragma once

#include "web/core/Hosts.h"
#include "web/core/Request.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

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

    RequestOptions Request() const;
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

// The profile's address with "{keyword}" and "{quote}" (and a built-in
// address's "{host}") filled in, in one pass: a keyword that holds any of
// these texts keeps it as it is.
std::string EngineAddress(const EngineProfile& engine, bool precise, std::string_view keyword);

// The count as it stands on the page, unchanged; empty when the markers
// are missing.
std::string CutCount(const EngineProfile& engine, std::string page);

} // namespace tw
