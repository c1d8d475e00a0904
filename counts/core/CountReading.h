#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/ResultCounts.h"
#include "counts/core/ResultLinks.h"
#include "web/core/DownloadOutcome.h"
#include "web/core/PageSource.h"
#include "web/core/Proxy.h"

#include <functional>

#include <string>

namespace tw {

inline constexpr const char* kPageTitleLabel = "page title: ";
inline constexpr const char* kEndedAtLabel = "ended at ";

// What one request of an engine cell brought: the value to store, and the
// reason its tooltip gives (the download's account, and why there is no
// count: the markers or the JSON path, a service's own error text, the
// title of the page that came instead and where it ended after redirects).
// Keys and passwords are masked in both.
struct CountReading {
    CellResult result = CellResult::Failed;
    std::string value;
    std::string reason;
    // The status of a reply that refused the request ("401 Unauthorized").
    std::string refusal{};
    // The first result addresses, when the engine names where they stand.
    ResultLinks links{};
};

// downloaded: whether the page came (page is its text); outcome: the
// download's account, for the reason and for a refused reply's body.
CountReading ReadEngineReply(const EngineProfile& engine, bool downloaded, const std::string& page,
                             const DownloadOutcome& outcome);

// What a test of a profile shows: the count (or "no count", or "no answer"
// when the download failed), the address asked without its secrets, and
// the reason.
std::string DescribeTest(const EngineProfile& engine, bool precise, std::string_view keyword,
                         const CountReading& reading);

// A test of the Sources dialog: asks the engine once about the keyword,
// as a precise search through proxy, and hands what DescribeTest says to
// show.
void TestEngine(const EngineProfile& engine, const std::string& keyword, PageSource& pages, const ProxySetting& proxy,
                std::function<void(const std::string&)> show);

// The digits of a text, every other byte left out ("约 12,300 条结果": 12300).
std::string DigitsOf(std::string_view text);

} // namespace tw
