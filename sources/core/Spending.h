#pragma once

#include "sources/core/SourceRequest.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// What a run is about to ask of one priced source: its requests, the
// keywords they carry (for a source priced per keyword) and the cost, in
// millionths of a US dollar.
struct SourceSpend {
    std::string source;
    std::int64_t requests = 0;
    std::int64_t keywords = 0;
    std::int64_t micros = 0;
    // More requests may follow that cannot be counted before the run (the
    // further levels of an expansion).
    bool atLeast = false;
    bool operator==(const SourceSpend&) const = default;
};

// "0.01" (US dollars, a dot before the cents) as millionths of a dollar;
// nothing for anything else, a negative figure or more than six decimals.
std::optional<std::int64_t> ParseDollars(std::string_view text);

// Adds what requests of a source (carrying keywords between them) cost to
// spends, into the entry of a source of the same name; a free source adds
// nothing. The source is named by its preset, else by fallbackName.
void AddSpend(std::vector<SourceSpend>& spends, const SourceRequest& request, std::string_view fallbackName,
              std::int64_t requests, std::int64_t keywords = 0, bool atLeast = false);

// "$4", "$0.40", "$1,250", or "less than $0.01".
std::string DollarsText(std::int64_t micros);

// The one question before a run that spends money, one line per source
// ("400 requests to SerpApi (Google), about $4"); empty when nothing is
// priced.
std::string SpendQuestion(const std::vector<SourceSpend>& spends);

} // namespace tw
