#pragma once

#include <string>

namespace tw {

// How the last download went: for showing why it failed, and the facts of
// its last reply that callers read (where it ended, what kind of body came,
// how long the server asks to be left alone).
struct DownloadOutcome {
    // The address the caller asked for (the first of a redirect chain).
    std::string address;
    // The address of the last request made, after redirects.
    std::string finalAddress;
    // The status line of the last reply head that came, as "HTTP/1.1 404 Not
    // Found"; empty when none came. status is its number, 0 without one.
    std::string statusLine;
    int status = 0;
    // The host of the last request made, with its port when that is not the
    // scheme's default.
    std::string host;
    // The last reply's Content-Type and Retry-After fields as sent; empty
    // when it had none.
    std::string contentType;
    std::string retryAfter;
    // The body of a refused reply (neither success nor redirect), up to
    // kRefusedBodyMax bytes: an API's own words on what went wrong, or the
    // page a server shows instead of an answer. It goes nowhere else.
    std::string refusedBody;
    // Why the download failed, when it was not a refused status: the
    // network, proxy, TLS or certificate error, or the stop.
    std::string error;
    // The final reply's whole body came.
    bool succeeded = false;
    // A stop came during the final reply's body of announced length (or one
    // read until close): what arrived stays, yet the page is not whole.
    bool bodyCut = false;

    static constexpr std::size_t kRefusedBodyMax = 65536;

    // The error when there is one, otherwise the status line and host, as
    // "HTTP/1.1 429 Too Many Requests from www.example.com", with the wait a
    // Retry-After asks for (", which asks to wait 120 s"); empty before the
    // first download.
    std::string Describe() const;
};

// ", which asks to wait 120 s" for "Retry-After: 120", ", which asks to wait
// until <date>" for a date; empty for an empty value.
std::string RetryAfterText(const std::string& value);

} // namespace tw
