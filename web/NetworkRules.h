#pragma once

#include "web/core/Proxy.h"

#include <QNetworkProxy>

// The rules of every connection the program makes itself, whichever object
// makes it: the page downloads (HttpClient) and the security image
// (ImageView). Neither sets up rules of its own; their trust is TlsTrust's.
namespace tw {

// Requests that make up one download: the first and up to 14 redirects.
inline constexpr int kMaxRequestsPerDownload = 15;
inline constexpr int kMaxRedirects = kMaxRequestsPerDownload - 1;

// A reply with this status is a redirect to its Location: every 3xx but 304
// (Not Modified).
constexpr bool IsRedirectStatus(int status) {
    return status >= 300 && status < 400 && status != 304;
}

// Where a connection goes first, as Qt's sockets and network access take
// it: the program's own proxy setting, never a proxy from the environment.
// A SOCKS5 proxy resolves the names. HttpClient opens a proxy's tunnel
// itself, so its sockets take QtProxy({}): straight to where they connect.
QNetworkProxy QtProxy(const ProxySetting& proxy);

// A host as an address writes it, as Qt's sockets take it: an IPv6 address
// without its brackets.
QString QtHost(const std::string& host);

} // namespace tw
