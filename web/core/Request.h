#pragma once

#include "web/core/Proxy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// An http or https address taken apart for one request.
struct HttpTarget {
    std::string host;
    int port = 80;
    // Path and query as they go on the request line.
    std::string target;
    // https: the same request bytes, over TLS.
    bool secure = false;

    int DefaultPort() const { return secure ? 443 : 80; }
    // "host" or "host:port" (the port only when it is not the scheme's
    // default).
    std::string HostHeader() const;
    // The address again, as far as the next request needs it.
    std::string Address() const;
};

// Takes an address apart as the client sends it: every backslash becomes
// "/", a "#" ends the address, and bytes below 0x21 and 0x7F in the path and
// query are percent-encoded so that nothing can split the request. An
// address without "scheme://" is taken as http. Nothing when the address is
// neither http nor https or its host or port is unusable.
std::optional<HttpTarget> ParseHttpAddress(std::string_view address);

// Resolves a redirect's Location against the address it came from: an
// absolute http or https address, "//host/path" (same scheme), "/path",
// "?query" or a path relative to the current folder. Nothing when it names
// another scheme.
std::optional<HttpTarget> ResolveLocation(const HttpTarget& base, std::string_view location);

inline constexpr const char* kDefaultUserAgent = "Mozilla/3.0 (compatible; Indy Library)";

// What a caller may change in the request bytes. The defaults give the
// program's own request. With the address it is the whole description of a
// request: a plain value that any download can be handed.
struct RequestOptions {
    // The User-Agent value; empty means kDefaultUserAgent.
    std::string userAgent;
    // Whole lines "Name: value" without line end, sent in this order after
    // User-Agent and before Cookie. Each must pass CheckExtraHeader.
    std::vector<std::string> extraHeaders;
    // "POST" sends the body; anything else is a GET.
    std::string method;
    std::string body;
    // The Content-Type value; empty means "text/html", which the program
    // has always sent (a GET has no body to describe).
    std::string contentType;
    // "login:password" for HTTP Basic authentication; empty for none.
    std::string login;
    // Texts never to be shown (keys, passwords): wherever the request's
    // address, headers or outcome are shown, they are masked.
    std::vector<std::string> secrets;
    // Not a byte of the request: its connection may be kept open afterwards
    // for the next request to the same place, and it may go on one kept
    // from before. Otherwise it has a new connection of its own.
    bool keepConnection = false;
    // Not a byte of the request either: where its connection goes first.
    // Each request names its own, so a test of new settings never lends its
    // proxy to a run.
    ProxySetting proxy;

    bool IsPost() const { return method == "POST"; }
    bool operator==(const RequestOptions&) const = default;
};

// Empty when line may go into a request as an extra header; otherwise why
// not. Names that change how the reply is framed or the connection is used
// (Host, Content-Length, Transfer-Encoding, Connection, Accept-Encoding) are
// refused, as is anything that could split the request.
std::string CheckExtraHeader(std::string_view line);

// Empty when value may stand as the User-Agent; otherwise why not.
std::string CheckUserAgent(std::string_view value);

// The request bytes exactly: request line, then Content-Type, Host, Accept,
// User-Agent, Authorization (with a login), the extra headers, Cookie (only
// when cookieHeader is not empty), and for a POST Content-Length and the
// body. Extra headers, a User-Agent and a content type that fail their
// checks are left out (the defaults stand instead), so nothing a caller
// passes can split the request.
std::string BuildRequest(const HttpTarget& target, std::string_view cookieHeader, const RequestOptions& options = {});

} // namespace tw
