#pragma once

#include "web/core/DownloadOutcome.h"
#include "web/core/Request.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tw {

// One page to ask for.
struct PageRequest {
    std::string address;
    // The request (method, body, headers, login) of this address and its
    // redirects; its secrets are masked in every text shown.
    RequestOptions options;
    // Asked beside others: nothing is shown while it runs, no download file
    // is written, and a failure leaves the stop state to the caller.
    bool quiet = false;
};

// What came back for a page.
struct PageAnswer {
    // The whole page came.
    bool ok = false;
    // The page text (every line break CR LF) when ok.
    std::string page;
    // How the download went; empty when none was made.
    DownloadOutcome outcome;
    // How long the server asked to be left alone (a 429 or 503 with
    // Retry-After), when it did.
    std::optional<std::int64_t> waitMs;
};

// The one way the program downloads a page for its own reading. The runs of
// the suggestion and result count subsystems see only this.
class PageSource {
public:
    using Ticket = std::uint64_t;
    virtual ~PageSource() = default;
    // Asks for a page. done is called once with the answer, from the event
    // loop: never from inside Fetch or Cut. A page asked for in the open
    // (not quiet) that does not come whole leaves the stop state set, and
    // setting the stop state cuts it.
    virtual Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) = 0;
    // Cuts a request under way; its done still comes.
    virtual void Cut(Ticket ticket) = 0;
};

} // namespace tw
