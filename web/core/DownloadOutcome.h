#pragma once

#include <string>

namespace tw {

// How a download went, for showing why it failed.
struct DownloadOutcome {
    // The address the caller asked for (the first of a redirect chain).
    std::string address;
    // The status line of the last reply head that came, as "HTTP/1.1 404 Not
    // Found"; empty when none came. status is its number, 0 without one.
    std::string statusLine;
    int status = 0;
    // The host of the last request made, with its port when that is not the
    // scheme's default.
    std::string host;
    // The last reply's Retry-After field as sent; empty when it had none.
    std::string retryAfter;
    // Why the download failed, when it was not a refused status: the
    // network, proxy, TLS or certificate error, or the stop.
    std::string error;
    // The final reply's whole body came.
    bool succeeded = false;
    // A stop came during the final reply's body of announced length (or one
    // read until close): what arrived stays, yet the page is not whole.
    bool bodyCut = false;

    // The error when there is one, otherwise the status line and host, as
    // "HTTP/1.1 429 Too Many Requests from www.example.com"; empty before
    // the first download.
    std::string Describe() const;
};

} // namespace tw
