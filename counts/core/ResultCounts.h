#pragma once

#include "counts/core/ResultLinks.h"
#include "sources/core/SourceRequest.h"
#include "web/core/Hosts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// One engine column of a result count run: the request it sends and where
// the count stands on the page that comes back. The built-in profiles are
// the program's three engines; a settings file may change any part.
struct EngineProfile {
    // The section that names it in a settings file, and the column it fills.
    std::string name;
    int column = 0;
    SourceRequest request;
    // The positioning cut, whose result is discarded; none when skipFrom is
    // empty.
    std::string skipFrom;
    std::string skipTo;
    // The cut around the count.
    std::string countFrom;
    std::string countTo;
    // Where the count stands in a JSON reply; when set, the markers are not
    // used.
    std::string countPath;
    // Keep only the digits of the count ("About 12,300 results": 12300).
    bool digitsOnly = false;
    // Where a JSON reply lists its results' addresses.
    ResultLinkPaths resultLinks;

    bool operator==(const EngineProfile&) const = default;
};

inline constexpr int kEngineCount = 3;
using EngineProfileSet = std::array<EngineProfile, kEngineCount>;

// Google, Yahoo and Msn, in the order every row asks them, with today's
// addresses on the hosts that HostOf names.
EngineProfileSet BuiltInEngines();

// The count as it stands on the page, unchanged; empty when the markers
// are missing.
std::string CutCount(const EngineProfile& engine, std::string page);

} // namespace tw
