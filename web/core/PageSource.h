#pragma once

#include "web/core/DownloadOutcome.h"
#include "web/core/Request.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace tw {

// Where a page's body goes while it comes: memory alone, or the download
// file too (one page at a time, as the program always kept its last page).
enum class BodyGoes { Memory, DownloadFile };

// How far a page's body has come, for a gauge: each reply's announced length
// (0 when none is announced, or each chunk's), the bytes so far, its end.
struct BodyProgress {
    std::function<void(int max)> begin;
    std::function<void(int count)> grew;
    std::function<void()> end;
};

// One page to ask for.
struct PageRequest {
    PageRequest() = default;
    PageRequest(std::string address, RequestOptions options, BodyGoes body = BodyGoes::Memory)
        : address(std::move(address)), options(std::move(options)), body(body) {}

    std::string address;
    // The request (method, body, headers, login, proxy) of this address and
    // its redirects; its secrets are masked in every text shown.
    RequestOptions options;
    BodyGoes body = BodyGoes::Memory;
    BodyProgress progress;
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
    // loop: never from inside Fetch or Cut. Nothing is shown and no stop is
    // set: what an answer means is the caller's to say.
    virtual Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) = 0;
    // Cuts a request under way; its done still comes.
    virtual void Cut(Ticket ticket) = 0;
};

} // namespace tw
