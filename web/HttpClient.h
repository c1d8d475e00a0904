#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "web/core/DownloadOutcome.h"
#include "web/core/Proxy.h"
#include "web/core/Request.h"

class QNetworkCookieJar;

namespace tw {

struct ReplyHead;
class CookieStore;
class IdlePool;
class TlsTrust;

enum WorkMode { wmRead, wmWrite };

// Where a download writes the final reply's body.
class BodySink {
public:
    virtual ~BodySink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    // A redirect or error reply's body must not stay: start again from empty.
    virtual void Discard() = 0;
};

// The HTTP client. Downloads run side by side on the window's event loop;
// each reports its end by a call, never waiting in a loop of its own.
//
// http and https addresses; https is the same request over TLS 1.2 or newer,
// the certificate and host name verified against the authorities trust
// holds (TlsTrust.h). Connections go straight to the server unless the
// request's options name a proxy; the environment's proxy variables are never
// used.
//
// Every request goes on a new connection that is closed afterwards, unless
// its options say keepConnection: then a connection whose reply left it open
// waits (at most IdlePool::kIdleMs, kMostPerPlace per place) for the next such
// request to the same scheme, host, port and proxy; a request the server
// closes a kept connection on before any byte of its answer goes again, once,
// on a new connection (IdlePool keeps them). Status
// 100 is skipped, 2xx is success, 3xx other than 304 is followed to its
// Location (at most kMaxRequestsPerDownload requests; a longer chain is a
// failure), anything else is a failure. A POST redirected by 301, 302 or 303
// goes on as a GET without its body, as browsers do; 307 and 308 repeat it.
// A login goes only to the host it was given for: a redirect elsewhere, or
// from https to http, drops it. Cookies from every reply head are kept in
// memory for as long as the client lives, shared by all its downloads.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 120000;

    using DownloadId = std::uint64_t;

    // What a download tells while it runs (every reply's body, redirects and
    // refused statuses included) and when it ends.
    struct Events {
        std::function<void(WorkMode, int)> workBegin;
        std::function<void(WorkMode, int)> work;
        std::function<void(WorkMode)> workEnd;
        // Once, from the event loop: never from inside Start or Cut.
        std::function<void(const DownloadOutcome&)> done;
    };

    // trust: the window's, which must outlive the client.
    explicit HttpClient(TlsTrust& trust, QObject* parent = nullptr);
    ~HttpClient() override;

    // Starts the request options describe (a GET unless they say POST) of
    // address, following redirects, into sink, which must live until done.
    DownloadId Start(const std::string& address, BodySink& sink, RequestOptions options, Events events);
    // Cuts a download under way at once; its done still comes. A cut during
    // the final reply's body of announced length, or one read until close,
    // keeps the part that arrived (bodyCut); any other is a failure ("the
    // download was stopped").
    void Cut(DownloadId id);
    // Downloads started whose done has not come yet.
    int Running() const { return static_cast<int>(downloads_.size()); }

    // Tests shorten the connect time-out; it covers the proxy's tunnel and
    // the TLS handshake too.
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    QNetworkCookieJar& Cookies();
    // Connections kept open, waiting for a request.
    int IdleConnections() const;

private:
    class Exchange;
    struct Download;
    void StartExchange(Download& download);
    // The exchange of a download has ended: the next request of a redirect,
    // or the download's end.
    void ExchangeEnded(DownloadId id);
    // The request of a redirect's next hop, as the rules above say.
    void FollowRedirect(Download& download, int status, const HttpTarget& next);
    void Finish(DownloadId id);
    void StoreCookies(const HttpTarget& target, const ReplyHead& head);
    std::string CookieHeaderFor(const HttpTarget& target) const;
    // Where a connection goes: the same place takes a kept connection.
    static std::string PlaceOf(const HttpTarget& target, const ProxySetting& proxy);

    TlsTrust& trust_;
    std::unique_ptr<CookieStore> cookies_;
    int connectTimeoutMs_ = kConnectTimeoutMs;
    DownloadId nextId_ = 0;
    std::unordered_map<DownloadId, std::unique_ptr<Download>> downloads_;
    std::unique_ptr<IdlePool> idle_;
};

} // namespace tw
