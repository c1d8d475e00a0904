/*
 * Runs HTTP downloads through Exchange objects, following redirects and sharing one cookie jar and
 * one pool of idle connections. Start registers a Download under a new id and then either begins
 * its first exchange or, for an address that does not parse, queues Finish. When an exchange ends,
 * ExchangeEnded stores its report and any kept connection, then either starts the redirect's next
 * exchange or settles the outcome and calls Finish. Cut marks a download as stopped, which turns a
 * later redirect or final ending into a stopped, cut result.
 */
#include "web/HttpClient.h"

#include "web/HttpExchange.h"
#include "web/IdlePool.h"
#include "web/NetworkRules.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTcpSocket>
#include <QUrl>

namespace tw {

namespace {
QUrl CookieUrl(const HttpTarget& target) {
    const std::string address = target.Address();
    // TolerantMode accepts addresses that are not strictly encoded, for the jar's domain and path
    // matching.
    return QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
}

} // namespace

// The client's cookies, kept in memory.
class CookieStore : public QNetworkCookieJar {
public:
    bool Empty() const { return allCookies().isEmpty(); }
};

HttpClient::HttpClient(TlsTrust& trust, QObject* parent)
    : QObject(parent), trust_(trust), cookies_(std::make_unique<CookieStore>()), idle_(std::make_unique<IdlePool>()) {}

// Exchanges close their sockets; no done comes after this.
HttpClient::~HttpClient() = default;

int HttpClient::IdleConnections() const {
    return idle_->Count();
}

std::string HttpClient::PlaceOf(const HttpTarget& target, const ProxySetting& proxy) {
    std::string place = (target.secure ? "https://" : "http://") + target.HostHeader();
    // A connection through one proxy is no connection through another.
    if (proxy.kind != ProxySetting::None)
        place += (proxy.kind == ProxySetting::Socks5 ? " socks5 " : " http ") + proxy.host + ":" +
                 std::to_string(proxy.port);
    return place;
}

QNetworkCookieJar& HttpClient::Cookies() {
    return *cookies_;
}

HttpClient::DownloadId HttpClient::Start(const std::string& address, BodySink& sink, RequestOptions options,
                                         Events events) {
    auto owned = std::make_unique<Download>();
    Download& download = *owned;
    download.id = ++nextId_;
    download.sink = &sink;
    download.options = std::move(options);
    download.events = std::move(events);
    download.outcome.address = address;
    // The download is in the map before any exchange starts, so an exchange that ends at once can
    // still find it by its id.
    downloads_.emplace(download.id, std::move(owned));
    if (const auto target = ParseHttpAddress(address)) {
        download.target = *target;
        StartExchange(download);
    } else {
        download.outcome.error = "not an http or https address: " + address;
        const DownloadId id = download.id;
        // Queued, so done reaches the caller only after Start has returned the id.
        QMetaObject::invokeMethod(
            this, [this, id] { Finish(id); }, Qt::QueuedConnection);
    }
    return download.id;
}

void HttpClient::StartExchange(Download& download) {
    download.outcome.host = download.target.HostHeader();
    download.outcome.finalAddress = download.target.Address();
    // Every request counts against kMaxRequestsPerDownload, the first one and each redirect alike.
    ++download.requests;
    download.exchange = std::make_unique<Exchange>(*this, download);
    // Nothing of the reply before stays.
    download.exchange->Report(download.outcome);
    download.exchange->Begin(BuildRequest(download.target, CookieHeaderFor(download.target), download.options));
}

void HttpClient::ExchangeEnded(DownloadId id) {
    const auto found = downloads_.find(id);
    if (found == downloads_.end() || !found->second->exchange)
        return;
    Download& download = *found->second;
    // End, Status and Report are read before the exchange is destroyed, and the kept connection
    // goes to the pool under the place of the target just used, before FollowRedirect changes that
    // target.
    const Exchange::Ending ending = download.exchange->End();
    const int status = download.exchange->Status();
    download.exchange->Report(download.outcome);
    if (auto kept = download.exchange->KeptConnection())
        idle_->Keep(PlaceOf(download.target, download.options.proxy), std::move(kept));
    // Closes the connection, outside every signal of its socket.
    download.exchange.reset();
    using K = Exchange::Ending::Kind;
    switch (ending.kind) {
    case K::Redirect:
        // A stop that comes during a redirect ends the download without following it.
        if (download.stop) {
            download.outcome.error = kDownloadStopped;
        } else if (download.requests >= kMaxRequestsPerDownload) {
            download.outcome.error = "more than " + std::to_string(kMaxRedirects) + " redirects";
        } else {
            FollowRedirect(download, status, ending.next);
            StartExchange(download);
            return;
        }
        break;
    case K::Final:
        // A cut as the last bytes came: whole, yet cut, as a cut body is.
        if (!download.stop) {
            download.outcome.succeeded = true;
            break;
        }
        [[fallthrough]];
    case K::KeptPart:
        download.outcome.bodyCut = true;
        download.outcome.error = kDownloadStopped;
        break;
    case K::Refused:
        break;
    case K::Failed:
        download.outcome.error = ending.error;
        break;
    }
    // A failure always leaves an error or a status line; for example, a Refused ending before any
    // reply gets "the download failed".
    if (!download.outcome.succeeded && download.outcome.error.empty() && download.outcome.statusLine.empty())
        download.outcome.error = "the download failed";
    Finish(id);
}

void HttpClient::FollowRedirect(Download& download, int status, const HttpTarget& next) {
    RequestOptions& request = download.options;
    // As browsers do: only 307 and 308 repeat a POST.
    if (request.IsPost() && status != 307 && status != 308) {
        request.method.clear();
        request.body.clear();
        request.contentType.clear();
    }
    const HttpTarget& from = download.target;
    // A login goes only to the host it was given for, never down to http.
    if (next.host != from.host || next.port != from.port || (from.secure && !next.secure))
        request.login.clear();
    download.target = next;
}

void HttpClient::Finish(DownloadId id) {
    const auto found = downloads_.find(id);
    if (found == downloads_.end())
        return;
    // Out of the list before done: done may start the next download.
    const std::unique_ptr<Download> download = std::move(found->second);
    downloads_.erase(found);
    // done runs after the Download has left the map; the local unique_ptr keeps it alive until
    // done returns.
    if (download->events.done)
        download->events.done(download->outcome);
}

void HttpClient::Cut(DownloadId id) {
    const auto found = downloads_.find(id);
    if (found == downloads_.end())
        return;
    Download& download = *found->second;
    // stop is read when the exchange ends; a download between exchanges has no exchange to cut.
    download.stop = true;
    if (download.exchange)
        download.exchange->Cut();
}

void HttpClient::StoreCookies(const HttpTarget& target, const ReplyHead& head) {
    QList<QNetworkCookie> found;
    // Both header names are read, and each field may parse into several cookies.
    for (const char* name : {"Set-Cookie", "Set-Cookie2"})
        for (const std::string& value : head.Fields(name))
            found += QNetworkCookie::parseCookies(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    // The jar matches the cookies against the target's address and rejects those whose domain does
    // not fit it.
    if (!found.isEmpty())
        cookies_->setCookiesFromUrl(found, CookieUrl(target));
}

// The jar gives cookies marked Secure only for https addresses.
std::string HttpClient::CookieHeaderFor(const HttpTarget& target) const {
    // Most servers set none: then no address is parsed for the jar.
    if (cookies_->Empty())
        return {};
    std::string header;
    // The cookies are joined as name=value pairs separated by "; ", for example "a=1; b=2".
    for (const QNetworkCookie& cookie : cookies_->cookiesForUrl(CookieUrl(target))) {
        if (!header.empty())
            header += "; ";
        const QByteArray raw = cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        header.append(raw.constData(), static_cast<std::size_t>(raw.size()));
    }
    return header;
}

} // namespace tw
