#pragma once

#include <QObject>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "web/core/DownloadOutcome.h"
#include "web/core/Proxy.h"
#include "web/core/Request.h"

class QNetworkCookieJar;

namespace tw {

struct ReplyHead;
class CookieStore;

// A failure of a download: network, server or reply framing.
class HttpFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum WorkMode { wmRead, wmWrite };

// Where a download writes the final reply's body.
class BodySink {
public:
    virtual ~BodySink() = default;
    virtual void Write(const char* data, std::size_t size) = 0;
    // A redirect or error reply's body must not stay: start again from empty.
    virtual void Discard() = 0;
};

// The blocking HTTP client. A download runs a nested event loop, so the
// window keeps handling events; Disconnect may be called at any moment, also
// from a handler that runs inside that loop.
//
// http and https addresses; https is the same request over TLS 1.2 or newer,
// the certificate and host name verified against the trusted authorities
// (NetworkRules.h). Connections go straight to the server unless a proxy is
// set; the environment's proxy variables are never used.
//
// Every request goes on a new connection that is closed afterwards. Status
// 100 is skipped, 2xx is success, 3xx other than 304 is followed to its
// Location (at most kMaxRequestsPerDownload requests; a longer chain is a
// failure), anything else is a failure. A POST redirected by 301, 302 or 303
// goes on as a GET without its body, as browsers do; 307 and 308 repeat it.
// A login goes only to the host it was given for: a redirect elsewhere, or
// from https to http, drops it. Cookies from every reply head are kept in
// memory for as long as the client lives.
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 120000;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Requests address with the request options (following redirects) into
    // sink; returns normally after a successful transfer, and after a
    // Disconnect during the final reply's body of announced length or one
    // read until close (the sink then holds the part that arrived). Throws
    // HttpFailure otherwise, also for a Disconnect while connecting, waiting
    // for a head or between chunks.
    void Download(const std::string& address, BodySink& sink);
    void Disconnect();
    bool Connected() const;
    // True while Download runs.
    bool Busy() const { return running_; }

    // Options for every following request, redirects included.
    void SetRequestOptions(RequestOptions options) { options_ = std::move(options); }
    const RequestOptions& Options() const { return options_; }
    void SetProxy(ProxySetting proxy) { proxy_ = std::move(proxy); }
    const ProxySetting& Proxy() const { return proxy_; }
    // How the last (or current) download went.
    const DownloadOutcome& LastOutcome() const { return outcome_; }

    // Tests shorten the connect time-out; it covers the proxy's tunnel and
    // the TLS handshake too.
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    QNetworkCookieJar& Cookies();

    std::function<void(WorkMode, int)> OnWorkBegin;
    std::function<void(WorkMode, int)> OnWork;
    std::function<void(WorkMode)> OnWorkEnd;

private:
    class Exchange;
    // One request and its reply; the next address (and request) when it is
    // a redirect.
    bool RunExchange(HttpTarget& target, RequestOptions& request, BodySink& sink);
    void StoreCookies(const HttpTarget& target, const ReplyHead& head);
    std::string CookieHeaderFor(const HttpTarget& target) const;

    std::unique_ptr<CookieStore> cookies_;
    // One connection for each request, one connect timer for all.
    QTimer connectTimer_;
    RequestOptions options_;
    ProxySetting proxy_;
    DownloadOutcome outcome_;
    Exchange* exchange_ = nullptr;
    bool running_ = false;
    bool stop_ = false;
    int connectTimeoutMs_ = kConnectTimeoutMs;
};

} // namespace tw
