#include "web/HttpClient.h"

#include "web/NetworkRules.h"
#include "web/core/ReplyFraming.h"

#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <exception>
#include <optional>

namespace tw {

namespace {
int ClampToInt(std::uint64_t n) {
    return n > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

QUrl CookieUrl(const HttpTarget& target) {
    const std::string address = target.Address();
    return QUrl::fromEncoded(QByteArray(address.data(), static_cast<qsizetype>(address.size())), QUrl::TolerantMode);
}

constexpr const char* kStopped = "the download was stopped";
constexpr int kTlsSetUpPollMs = 10;
} // namespace

// The client's cookies, kept in memory.
class CookieStore : public QNetworkCookieJar {
public:
    bool Empty() const { return allCookies().isEmpty(); }
};

// One download: the first request and the redirects that follow it.
struct HttpClient::Download {
    DownloadId id = 0;
    BodySink* sink = nullptr;
    RequestOptions options;
    Events events;
    DownloadOutcome outcome;
    HttpTarget target;
    int requests = 0;
    bool stop = false;
    std::unique_ptr<Exchange> exchange;
};

// One request and its reply on a connection of its own (through the proxy's
// tunnel and TLS where they apply), or on one kept open from before. It ends
// when the reply is complete, the connection fails or a cut comes, and then
// tells its client from the event loop, so that the socket is never closed
// from inside its own signal.
class HttpClient::Exchange : public ReplyListener {
public:
    // How the exchange ended.
    struct Ending {
        enum class Kind { Final, KeptPart, Redirect, Refused, Failed } kind = Kind::Failed;
        std::string error;
        HttpTarget next;
    };
    enum class Kind { Unknown, Final, Redirect, Error };
    // What the connection is doing: until Reply, no byte of the request has
    // gone out and the connect time-out runs.
    enum class Phase { Connecting, Tunnel, Handshake, Reply };

    Exchange(HttpClient& client, Download& download) : client_(client), download_(download), framer_(*this) {
        connectTimer_.setSingleShot(true);
        QObject::connect(&connectTimer_, &QTimer::timeout, &connectTimer_, [this] { ConnectTimedOut(); });
    }
    ~Exchange() override {
        Unwire();
        if (socket_)
            socket_->abort();
    }

    void Begin(std::string request) {
        request_ = std::move(request);
        if (download_.options.keepConnection)
            socket_ = client_.TakeIdle(client_.PlaceOf(download_.target));
        if (socket_) {
            reused_ = true;
            WireReply();
            SendRequest();
            return;
        }
        connectTimer_.start(client_.connectTimeoutMs_);
        Connect();
    }

    // The connection, when the reply left it open for another request and
    // the request asked to keep it.
    std::unique_ptr<QTcpSocket> KeptConnection() {
        if (!download_.options.keepConnection || cut_ || failure_ || !error_.empty() || peerClosed_ || !socket_ ||
            !framer_.LeavesConnectionOpen() || socket_->state() != QAbstractSocket::ConnectedState ||
            socket_->bytesAvailable() > 0)
            return nullptr;
        Unwire();
        return std::move(socket_);
    }

    // Cuts the connection; safe from any handler, its own socket's included.
    void Cut() {
        if (finished_)
            return;
        cut_ = true;
        Finish();
    }

    // The last reply head's facts, kept in the download's outcome.
    void Report(DownloadOutcome& outcome) const {
        outcome.statusLine = statusLine_;
        outcome.status = status_;
        outcome.contentType = contentType_;
        outcome.retryAfter = retryAfter_;
        outcome.refusedBody = refusedBody_;
    }
    int Status() const { return status_; }

    Ending End() const {
        using K = Ending::Kind;
        if (failure_)
            return {K::Failed, failure_->empty() ? "the download failed" : *failure_, {}};
        if (framer_.CurrentState() == ReplyFramer::State::Done) {
            if (kind_ == Kind::Final)
                return {K::Final, {}, {}};
            if (kind_ == Kind::Redirect)
                return {K::Redirect, {}, redirect_};
            return {K::Refused, {}, {}};
        }
        if (cut_) {
            // A cut while the final body of announced length, or one read
            // until close, arrives keeps the part that came; any other cut
            // is a failure.
            if (kind_ == Kind::Final && !chunked_)
                return {K::KeptPart, {}, {}};
            return {K::Failed, kStopped, {}};
        }
        if (!redirectError_.empty())
            return {K::Failed, redirectError_, {}};
        if (framer_.CurrentState() == ReplyFramer::State::Failed)
            return {K::Failed, "a malformed reply from " + download_.target.HostHeader() + ": " + framer_.Error(), {}};
        if (!error_.empty())
            return {K::Failed, error_, {}};
        return {K::Failed, "the connection to " + download_.target.HostHeader() + " was lost", {}};
    }

    // ReplyListener
    bool OnHead(const ReplyHead& head) override {
        const HttpTarget& target = download_.target;
        client_.StoreCookies(target, head);
        statusLine_ = head.StatusLine();
        status_ = head.status;
        contentType_ = head.Field("Content-Type");
        retryAfter_ = head.Field("Retry-After");
        if (head.status == 100)
            return true;
        chunked_ = head.chunked;
        if (head.status >= 200 && head.status < 300) {
            kind_ = Kind::Final;
        } else if (IsRedirectStatus(head.status)) {
            kind_ = Kind::Redirect;
            const auto next = ResolveLocation(target, head.Field("Location"));
            if (!next) {
                redirectError_ =
                    "a redirect from " + target.HostHeader() + " to something other than an http or https address";
                return false;
            }
            redirect_ = *next;
        } else {
            kind_ = Kind::Error;
        }
        return !download_.stop;
    }
    bool OnBodyBegin(std::uint64_t announced) override {
        count_ = 0;
        if (download_.events.workBegin)
            download_.events.workBegin(wmRead, ClampToInt(announced));
        return !download_.stop;
    }
    bool OnBodyData(const char* data, std::size_t size) override {
        if (kind_ == Kind::Final)
            download_.sink->Write(data, size);
        else if (kind_ == Kind::Error)
            refusedBody_.append(data, std::min(size, DownloadOutcome::kRefusedBodyMax - refusedBody_.size()));
        count_ += size;
        if (download_.events.work)
            download_.events.work(wmRead, ClampToInt(count_));
        return !download_.stop;
    }
    bool OnBodyEnd() override {
        if (download_.events.workEnd)
            download_.events.workEnd(wmRead);
        return !download_.stop;
    }

private:
    // Starts the connection to the server, or to the proxy when one is set;
    // a QSslSocket for https.
    void Connect() {
        const HttpTarget& target = download_.target;
        if (target.secure && !TlsSetUpReady()) {
            // Asked again shortly rather than waited for here, with the
            // window frozen.
            QTimer::singleShot(kTlsSetUpPollMs, &connectTimer_, [this] {
                if (!finished_)
                    Connect();
            });
            return;
        }
        if (target.secure) {
            auto tls = std::make_unique<QSslSocket>();
            QSslSocket* t = tls.get();
            wires_.push_back(QObject::connect(t, &QSslSocket::encrypted, t, [this] { SendRequest(); }));
            wires_.push_back(QObject::connect(t, &QSslSocket::sslErrors, t, [this](const QList<QSslError>& errors) {
                std::string text;
                for (const QSslError& e : errors)
                    text += (text.empty() ? "" : "; ") + e.errorString().toStdString();
                Fail("the certificate of " + download_.target.HostHeader() + " was not accepted: " + text);
            }));
            // Before connecting: reading the trusted authorities may take a
            // moment that a server's handshake time-out should not see.
            t->setSslConfiguration(ClientTlsConfiguration());
            socket_ = std::move(tls);
        } else {
            socket_ = std::make_unique<QTcpSocket>();
        }
        QTcpSocket* s = socket_.get();
        // The proxy's tunnel, if any, is ours.
        s->setProxy(QtProxy({}));
        wires_.push_back(QObject::connect(s, &QTcpSocket::connected, s, [this] { OnConnected(); }));
        WireReply();
        const ProxySetting& proxy = client_.proxy_;
        if (proxy.kind != ProxySetting::None) {
            tunnel_.emplace(proxy, target.host, target.port);
            s->connectToHost(QtHost(proxy.host), proxy.port);
        } else {
            s->connectToHost(QtHost(target.host), static_cast<quint16>(target.port));
        }
    }

    // What the connection tells from the request on.
    void WireReply() {
        QTcpSocket* s = socket_.get();
        wires_.push_back(QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Process(); }));
        wires_.push_back(QObject::connect(s, &QTcpSocket::disconnected, s, [this] {
            peerClosed_ = true;
            Process();
        }));
        wires_.push_back(
            QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, s](QAbstractSocket::SocketError error) {
                // A close once the request is out ends a body read until close.
                if (error == QAbstractSocket::RemoteHostClosedError && phase_ == Phase::Reply) {
                    peerClosed_ = true;
                    Process();
                    return;
                }
                if (phase_ == Phase::Reply && RetryOnNewConnection())
                    return;
                Fail(SocketErrorText(error, s->errorString().toStdString()));
            }));
    }

    void Unwire() {
        for (const QMetaObject::Connection& wire : wires_)
            QObject::disconnect(wire);
        wires_.clear();
    }

    // A kept connection the server closed before any byte of the answer (it
    // may have ended it just as the request went out): the request goes
    // again, once, on a new connection.
    bool RetryOnNewConnection() {
        if (!reused_ || replyBytes_ > 0 || finished_ || download_.stop)
            return false;
        reused_ = false;
        Unwire();
        // Possibly inside one of its own signals: it closes with the exchange.
        retired_ = std::move(socket_);
        peerClosed_ = false;
        phase_ = Phase::Connecting;
        connectTimer_.start(client_.connectTimeoutMs_);
        Connect();
        return true;
    }

    void ConnectTimedOut() {
        const int ms = client_.connectTimeoutMs_;
        Fail("no connection to " + ConnectionPeer() + " within " +
             (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms"));
    }

    // The exchange is over: nothing more is taken in, and the client hears
    // of it on the next turn of the event loop.
    void Finish() {
        if (finished_)
            return;
        finished_ = true;
        connectTimer_.stop();
        Unwire();
        const DownloadId id = download_.id;
        QMetaObject::invokeMethod(
            &client_, [&client = client_, id] { client.ExchangeEnded(id); }, Qt::QueuedConnection);
    }

    // The first failure is the reason; what follows from it is not.
    void Fail(std::string why) {
        if (error_.empty())
            error_ = std::move(why);
        if (!framer_.Finished())
            Finish();
    }

    std::string ConnectionPeer() const {
        const ProxySetting& proxy = client_.proxy_;
        const std::string host = download_.target.HostHeader();
        if (proxy.kind == ProxySetting::None)
            return host;
        return host + " through the proxy " + proxy.host + ":" + std::to_string(proxy.port);
    }

    std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& qtText) const {
        switch (phase_) {
        case Phase::Handshake:
            return "the TLS handshake with " + download_.target.HostHeader() + " failed: " + qtText;
        case Phase::Connecting:
            if (error == QAbstractSocket::RemoteHostClosedError)
                return "the connection to " + ConnectionPeer() + " was closed";
            return qtText + " (" + ConnectionPeer() + ")";
        default:
            return qtText + " (" + ConnectionPeer() + ")";
        }
    }

    void Write(const std::string& bytes) {
        if (bytes.empty())
            return;
        socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        // Out now rather than on the next turn of the event loop: the server
        // starts on the request one wait earlier.
        if (!download_.target.secure)
            socket_->flush();
    }

    // The connection to the server or the proxy is made.
    void OnConnected() {
        if (tunnel_) {
            phase_ = Phase::Tunnel;
            Write(tunnel_->Start());
            return;
        }
        ReachedServer();
    }

    // The connection reaches the server: TLS first for https.
    void ReachedServer() {
        if (!download_.target.secure) {
            SendRequest();
            return;
        }
        phase_ = Phase::Handshake;
        auto* tls = static_cast<QSslSocket*>(socket_.get());
        tls->setPeerVerifyName(QtHost(download_.target.host));
        tls->startClientEncryption();
    }

    void SendRequest() {
        connectTimer_.stop();
        phase_ = Phase::Reply;
        Write(request_);
    }

    // The proxy's answers until the tunnel is open.
    void ProcessTunnel() {
        const QByteArray bytes = socket_->readAll();
        Write(tunnel_->Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        if (tunnel_->CurrentState() == ProxyTunnel::State::Waiting && peerClosed_)
            tunnel_->FeedEof();
        switch (tunnel_->CurrentState()) {
        case ProxyTunnel::State::Waiting:
            return;
        case ProxyTunnel::State::Failed:
            Fail(tunnel_->Error());
            return;
        case ProxyTunnel::State::Open:
            // A server speaks only after the request.
            if (!tunnel_->Leftover().empty()) {
                Fail("the proxy " + client_.proxy_.host + " sent bytes of its own through the tunnel");
                return;
            }
            ReachedServer();
            return;
        }
    }

    // Takes in what the socket holds.
    void Process() {
        if (finished_)
            return;
        if (phase_ != Phase::Reply) {
            if (phase_ == Phase::Tunnel)
                ProcessTunnel();
            else if (peerClosed_)
                Fail(phase_ == Phase::Handshake ? "the TLS handshake with " + download_.target.HostHeader() +
                                                      " failed: the connection was closed"
                                                : "the connection to " + ConnectionPeer() + " was closed");
            return;
        }
        try {
            char buffer[65536];
            while (!finished_ && !framer_.Finished() && socket_->bytesAvailable() > 0) {
                const qint64 n = socket_->read(buffer, sizeof buffer);
                if (n <= 0)
                    break;
                replyBytes_ += static_cast<std::uint64_t>(n);
                framer_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            }
            if (!finished_ && !framer_.Finished() && peerClosed_ && socket_->bytesAvailable() == 0) {
                if (RetryOnNewConnection())
                    return;
                framer_.FeedEof();
            }
        } catch (const std::exception& e) {
            failure_ = e.what();
        } catch (...) {
            failure_ = std::string();
        }
        if (failure_ || framer_.Finished() || download_.stop)
            Finish();
    }

    HttpClient& client_;
    Download& download_;
    ReplyFramer framer_;
    QTimer connectTimer_;
    std::string request_;
    std::optional<ProxyTunnel> tunnel_;
    std::unique_ptr<QTcpSocket> socket_;
    // A kept connection that closed under the request, its signals unwired.
    std::unique_ptr<QTcpSocket> retired_;
    std::vector<QMetaObject::Connection> wires_;
    // The connection was kept from an earlier request.
    bool reused_ = false;
    std::uint64_t replyBytes_ = 0;
    Phase phase_ = Phase::Connecting;
    Kind kind_ = Kind::Unknown;
    std::string statusLine_;
    int status_ = 0;
    std::string contentType_;
    std::string retryAfter_;
    std::string refusedBody_;
    bool chunked_ = false;
    HttpTarget redirect_;
    std::string redirectError_;
    std::string error_;
    std::uint64_t count_ = 0;
    // What a sink or a progress handler threw while the reply came in.
    std::optional<std::string> failure_;
    bool finished_ = false;
    bool peerClosed_ = false;
    bool cut_ = false;
};

// A connection kept open after its reply, waiting for the next request.
struct HttpClient::Idle {
    explicit Idle(std::unique_ptr<QTcpSocket> kept) : socket(std::move(kept)) { since.start(); }
    Idle(Idle&&) = default;
    Idle& operator=(Idle&&) = default;
    // Its close, as it goes, tells no one.
    ~Idle() {
        if (socket)
            socket->disconnect();
    }

    std::unique_ptr<QTcpSocket> socket;
    QElapsedTimer since;
    // It closed or spoke while idle; it goes on the next turn of the loop.
    bool dead = false;
};

HttpClient::HttpClient(QObject* parent) : QObject(parent), cookies_(std::make_unique<CookieStore>()) {
    // Read what TLS needs before the first https request asks for it.
    TlsSetUpReady();
}

// Exchanges close their sockets; no done comes after this.
HttpClient::~HttpClient() = default;

void HttpClient::SetProxy(ProxySetting proxy) {
    // Kept connections go where the setting before said.
    idle_.clear();
    proxy_ = std::move(proxy);
}

int HttpClient::IdleConnections() const {
    int n = 0;
    for (const auto& [place, list] : idle_)
        n += static_cast<int>(std::count_if(list.begin(), list.end(), [](const Idle& idle) { return !idle.dead; }));
    return n;
}

std::string HttpClient::PlaceOf(const HttpTarget& target) const {
    return (target.secure ? "https://" : "http://") + target.HostHeader();
}

std::unique_ptr<QTcpSocket> HttpClient::TakeIdle(const std::string& place) {
    const auto found = idle_.find(place);
    if (found == idle_.end())
        return nullptr;
    std::vector<Idle>& list = found->second;
    std::unique_ptr<QTcpSocket> socket;
    // The most recently used first: the least likely to have been closed.
    while (!socket && !list.empty()) {
        Idle idle = std::move(list.back());
        list.pop_back();
        idle.socket->disconnect(this);
        if (!idle.dead && idle.since.elapsed() < kIdleMs && idle.socket->state() == QAbstractSocket::ConnectedState &&
            idle.socket->bytesAvailable() == 0)
            socket = std::move(idle.socket);
    }
    if (list.empty())
        idle_.erase(found);
    return socket;
}

void HttpClient::KeepIdle(const std::string& place, std::unique_ptr<QTcpSocket> socket) {
    QTcpSocket* s = socket.get();
    // Anything an idle connection does (the server closing it, bytes no one
    // asked for) ends it.
    const auto drop = [this, place, s] { DropIdle(place, s); };
    connect(s, &QTcpSocket::readyRead, this, drop);
    connect(s, &QTcpSocket::disconnected, this, drop);
    connect(s, &QTcpSocket::errorOccurred, this, drop);
    std::vector<Idle>& list = idle_[place];
    list.emplace_back(std::move(socket));
    if (list.size() > kMostIdlePerPlace)
        list.erase(list.begin());
    if (!idleSweep_) {
        idleSweep_ = std::make_unique<QTimer>();
        connect(idleSweep_.get(), &QTimer::timeout, this, [this] { DropStaleIdle(); });
    }
    if (!idleSweep_->isActive())
        idleSweep_->start(kIdleMs);
}

void HttpClient::DropIdle(const std::string& place, QTcpSocket* socket) {
    const auto found = idle_.find(place);
    if (found == idle_.end())
        return;
    for (Idle& idle : found->second)
        if (idle.socket.get() == socket && !idle.dead) {
            idle.dead = true;
            socket->disconnect(this);
            // Inside the socket's own signal: it is closed once that returns.
            QMetaObject::invokeMethod(
                this, [this] { DropStaleIdle(); }, Qt::QueuedConnection);
        }
}

void HttpClient::DropStaleIdle() {
    for (auto it = idle_.begin(); it != idle_.end();) {
        std::erase_if(it->second, [](const Idle& idle) { return idle.dead || idle.since.elapsed() >= kIdleMs; });
        it = it->second.empty() ? idle_.erase(it) : std::next(it);
    }
    if (idle_.empty() && idleSweep_)
        idleSweep_->stop();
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
    downloads_.emplace(download.id, std::move(owned));
    if (const auto target = ParseHttpAddress(address)) {
        download.target = *target;
        StartExchange(download);
    } else {
        download.outcome.error = "not an http or https address: " + address;
        const DownloadId id = download.id;
        QMetaObject::invokeMethod(
            this, [this, id] { Finish(id); }, Qt::QueuedConnection);
    }
    return download.id;
}

void HttpClient::StartExchange(Download& download) {
    download.outcome.host = download.target.HostHeader();
    download.outcome.finalAddress = download.target.Address();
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
    const Exchange::Ending ending = download.exchange->End();
    const int status = download.exchange->Status();
    download.exchange->Report(download.outcome);
    if (auto kept = download.exchange->KeptConnection())
        KeepIdle(PlaceOf(download.target), std::move(kept));
    // Closes the connection, outside every signal of its socket.
    download.exchange.reset();
    using K = Exchange::Ending::Kind;
    switch (ending.kind) {
    case K::Redirect:
        if (download.stop) {
            download.outcome.error = kStopped;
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
        download.outcome.error = kStopped;
        break;
    case K::Refused:
        break;
    case K::Failed:
        download.outcome.error = ending.error;
        break;
    }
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
    if (download->events.done)
        download->events.done(download->outcome);
}

void HttpClient::Cut(DownloadId id) {
    const auto found = downloads_.find(id);
    if (found == downloads_.end())
        return;
    Download& download = *found->second;
    download.stop = true;
    if (download.exchange)
        download.exchange->Cut();
}

void HttpClient::CutAll() {
    for (auto& [id, download] : downloads_) {
        download->stop = true;
        if (download->exchange)
            download->exchange->Cut();
    }
}

void HttpClient::StoreCookies(const HttpTarget& target, const ReplyHead& head) {
    QList<QNetworkCookie> found;
    for (const char* name : {"Set-Cookie", "Set-Cookie2"})
        for (const std::string& value : head.Fields(name))
            found += QNetworkCookie::parseCookies(QByteArray(value.data(), static_cast<qsizetype>(value.size())));
    if (!found.isEmpty())
        cookies_->setCookiesFromUrl(found, CookieUrl(target));
}

// The jar gives cookies marked Secure only for https addresses.
std::string HttpClient::CookieHeaderFor(const HttpTarget& target) const {
    // Most servers set none: then no address is parsed for the jar.
    if (cookies_->Empty())
        return {};
    std::string header;
    for (const QNetworkCookie& cookie : cookies_->cookiesForUrl(CookieUrl(target))) {
        if (!header.empty())
            header += "; ";
        const QByteArray raw = cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        header.append(raw.constData(), static_cast<std::size_t>(raw.size()));
    }
    return header;
}

} // namespace tw
