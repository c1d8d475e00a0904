#include "web/HttpClient.h"

#include "web/NetworkRules.h"
#include "web/core/ReplyFraming.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <climits>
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
} // namespace

// The client's cookies, kept in memory.
class CookieStore : public QNetworkCookieJar {
public:
    bool Empty() const { return allCookies().isEmpty(); }
};

// One request and its reply on a connection of its own (through the proxy's
// tunnel and TLS where they apply). Lives on the stack of RunExchange; its
// nested loop runs until the reply is complete, the connection fails or
// Disconnect cuts it.
class HttpClient::Exchange : public ReplyListener {
public:
    enum class Kind { Unknown, Final, Redirect, Error };
    // What the connection is doing: until Reply, no byte of the request has
    // gone out and the connect time-out runs.
    enum class Phase { Connecting, Tunnel, Handshake, Reply };

    Exchange(HttpClient& client, const HttpTarget& target, BodySink& sink)
        : client_(client), target_(target), sink_(sink), framer_(*this) {}

    void Run(std::string request) {
        request_ = std::move(request);
        client_.connectTimer_.start(client_.connectTimeoutMs_);
        Connect();
        // Until the exchange ends; no nested QEventLoop, whose quit would
        // cost a wake-up of the event loop for every request.
        while (!finished_)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Close();
    }

    // Starts the connection to the server, or to the proxy when one is set;
    // a QSslSocket for https.
    void Connect() {
        if (target_.secure) {
            auto tls = std::make_unique<QSslSocket>();
            QSslSocket* t = tls.get();
            QObject::connect(t, &QSslSocket::encrypted, t, [this] { SendRequest(); });
            QObject::connect(t, &QSslSocket::sslErrors, t, [this](const QList<QSslError>& errors) {
                std::string text;
                for (const QSslError& e : errors)
                    text += (text.empty() ? "" : "; ") + e.errorString().toStdString();
                Fail("the certificate of " + target_.HostHeader() + " was not accepted: " + text);
            });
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
        QObject::connect(s, &QTcpSocket::connected, s, [this] { OnConnected(); });
        QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Process(); });
        QObject::connect(s, &QTcpSocket::disconnected, s, [this] {
            peerClosed_ = true;
            Process();
        });
        QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, s](QAbstractSocket::SocketError error) {
            // A close once the request is out ends a body read until close.
            if (error == QAbstractSocket::RemoteHostClosedError && phase_ == Phase::Reply) {
                peerClosed_ = true;
                Process();
                return;
            }
            Fail(SocketErrorText(error, s->errorString().toStdString()));
        });
        const ProxySetting& proxy = client_.proxy_;
        if (proxy.kind != ProxySetting::None) {
            tunnel_.emplace(proxy, target_.host, target_.port);
            s->connectToHost(QtHost(proxy.host), proxy.port);
        } else {
            s->connectToHost(QtHost(target_.host), static_cast<quint16>(target_.port));
        }
    }

    void ConnectTimedOut() {
        const int ms = client_.connectTimeoutMs_;
        Fail("no connection to " + ConnectionPeer() + " within " +
             (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms"));
    }

    // Cuts the connection; safe from any handler that runs inside the loop.
    void Cut() {
        cut_ = true;
        Finish();
    }

    void Close() {
        client_.connectTimer_.stop();
        if (socket_) {
            socket_->disconnect();
            socket_->abort();
        }
    }

    // The last reply head's facts, kept in the client's outcome.
    void Report(DownloadOutcome& outcome) const {
        outcome.statusLine = statusLine_;
        outcome.status = status_;
        outcome.contentType = contentType_;
        outcome.retryAfter = retryAfter_;
        outcome.refusedBody = refusedBody_;
    }
    int Status() const { return status_; }

    // The outcome, once the loop has returned. True for a redirect.
    bool Outcome(HttpTarget& next) {
        if (failure_)
            std::rethrow_exception(failure_);
        if (framer_.CurrentState() == ReplyFramer::State::Done) {
            if (kind_ == Kind::Final)
                return false;
            if (kind_ == Kind::Redirect) {
                next = redirect_;
                return true;
            }
            throw RefusedStatus();
        }
        if (cut_) {
            // A stop while the final body of announced length, or one read
            // until close, arrives keeps the part that came; any other stop
            // is a failure.
            if (kind_ == Kind::Final && !chunked_)
                return false;
            throw HttpFailure(kStopped);
        }
        if (!redirectError_.empty())
            throw HttpFailure(redirectError_);
        if (framer_.CurrentState() == ReplyFramer::State::Failed)
            throw HttpFailure("a malformed reply from " + target_.HostHeader() + ": " + framer_.Error());
        if (!error_.empty())
            throw HttpFailure(error_);
        throw HttpFailure("the connection to " + target_.HostHeader() + " was lost");
    }

    // A status that is neither success nor redirect: the status line says it.
    struct RefusedStatus : HttpFailure {
        RefusedStatus() : HttpFailure("refused status") {}
    };

    // ReplyListener
    bool OnHead(const ReplyHead& head) override {
        client_.StoreCookies(target_, head);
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
            const auto next = ResolveLocation(target_, head.Field("Location"));
            if (!next) {
                redirectError_ =
                    "a redirect from " + target_.HostHeader() + " to something other than an http or https address";
                return false;
            }
            redirect_ = *next;
        } else {
            kind_ = Kind::Error;
        }
        return !client_.stop_;
    }
    bool OnBodyBegin(std::uint64_t announced) override {
        count_ = 0;
        if (client_.OnWorkBegin)
            client_.OnWorkBegin(wmRead, ClampToInt(announced));
        return !client_.stop_;
    }
    bool OnBodyData(const char* data, std::size_t size) override {
        if (kind_ == Kind::Final)
            sink_.Write(data, size);
        else if (kind_ == Kind::Error)
            refusedBody_.append(data, std::min(size, DownloadOutcome::kRefusedBodyMax - refusedBody_.size()));
        count_ += size;
        if (client_.OnWork)
            client_.OnWork(wmRead, ClampToInt(count_));
        return !client_.stop_;
    }
    bool OnBodyEnd() override {
        if (client_.OnWorkEnd)
            client_.OnWorkEnd(wmRead);
        return !client_.stop_;
    }

private:
    void Finish() { finished_ = true; }

    // The first failure is the reason; what follows from it is not.
    void Fail(std::string why) {
        if (error_.empty())
            error_ = std::move(why);
        if (!framer_.Finished())
            Finish();
    }

    std::string ConnectionPeer() const {
        const ProxySetting& proxy = client_.proxy_;
        if (proxy.kind == ProxySetting::None)
            return target_.HostHeader();
        return target_.HostHeader() + " through the proxy " + proxy.host + ":" + std::to_string(proxy.port);
    }

    std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& qtText) const {
        switch (phase_) {
        case Phase::Handshake:
            return "the TLS handshake with " + target_.HostHeader() + " failed: " + qtText;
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
        if (!target_.secure)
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
        if (!target_.secure) {
            SendRequest();
            return;
        }
        phase_ = Phase::Handshake;
        auto* tls = static_cast<QSslSocket*>(socket_.get());
        tls->setPeerVerifyName(QtHost(target_.host));
        tls->startClientEncryption();
    }

    void SendRequest() {
        client_.connectTimer_.stop();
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

    // Takes in what the socket holds. Not re-entered: a handler that runs
    // inside a progress event may pump events, and bytes or a close that
    // arrive meanwhile are taken in by the outer call.
    void Process() {
        if (finished_)
            return;
        if (phase_ != Phase::Reply) {
            if (phase_ == Phase::Tunnel)
                ProcessTunnel();
            else if (peerClosed_)
                Fail(phase_ == Phase::Handshake
                         ? "the TLS handshake with " + target_.HostHeader() + " failed: the connection was closed"
                         : "the connection to " + ConnectionPeer() + " was closed");
            return;
        }
        if (processing_) {
            again_ = true;
            return;
        }
        processing_ = true;
        try {
            char buffer[65536];
            do {
                again_ = false;
                while (!finished_ && !framer_.Finished() && socket_->bytesAvailable() > 0) {
                    const qint64 n = socket_->read(buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    framer_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
                }
                if (!finished_ && !framer_.Finished() && peerClosed_ && socket_->bytesAvailable() == 0)
                    framer_.FeedEof();
            } while (again_ && !finished_ && !framer_.Finished());
        } catch (...) {
            failure_ = std::current_exception();
            Finish();
        }
        processing_ = false;
        if (framer_.Finished() || client_.stop_)
            Finish();
    }

    HttpClient& client_;
    const HttpTarget& target_;
    BodySink& sink_;
    ReplyFramer framer_;
    std::string request_;
    std::optional<ProxyTunnel> tunnel_;
    std::unique_ptr<QTcpSocket> socket_;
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
    std::exception_ptr failure_;
    bool finished_ = false;
    bool processing_ = false;
    bool again_ = false;
    bool peerClosed_ = false;
    bool cut_ = false;
};

HttpClient::HttpClient(QObject* parent) : QObject(parent), cookies_(std::make_unique<CookieStore>()) {
    connectTimer_.setSingleShot(true);
    QObject::connect(&connectTimer_, &QTimer::timeout, this, [this] {
        if (exchange_)
            exchange_->ConnectTimedOut();
    });
}
HttpClient::~HttpClient() = default;

QNetworkCookieJar& HttpClient::Cookies() {
    return *cookies_;
}

void HttpClient::Download(const std::string& address, BodySink& sink) {
    if (running_)
        throw HttpFailure("a download is already under way");
    running_ = true;
    stop_ = false;
    outcome_ = DownloadOutcome{};
    outcome_.address = address;
    struct Reset {
        HttpClient& c;
        ~Reset() {
            c.running_ = false;
            c.exchange_ = nullptr;
        }
    } reset{*this};

    try {
        auto target = ParseHttpAddress(address);
        if (!target)
            throw HttpFailure("not an http or https address: " + address);
        RequestOptions request = options_;
        for (int n = 1;; ++n) {
            if (n > kMaxRequestsPerDownload)
                throw HttpFailure("more than " + std::to_string(kMaxRedirects) + " redirects");
            if (stop_)
                throw HttpFailure(kStopped);
            if (!RunExchange(*target, request, sink))
                break;
        }
    } catch (const HttpFailure& failure) {
        if (!dynamic_cast<const Exchange::RefusedStatus*>(&failure))
            outcome_.error = failure.what();
        if (outcome_.error.empty() && outcome_.statusLine.empty())
            outcome_.error = "the download failed";
        throw HttpFailure(outcome_.Describe());
    }
    // A stop during the final body keeps the part that came, yet the page
    // is not whole.
    if (stop_)
        outcome_.error = kStopped;
    else
        outcome_.succeeded = true;
}

bool HttpClient::RunExchange(HttpTarget& target, RequestOptions& request, BodySink& sink) {
    outcome_.host = target.HostHeader();
    outcome_.finalAddress = target.Address();
    Exchange exchange(*this, target, sink);
    exchange.Report(outcome_);
    exchange_ = &exchange;
    struct Clear {
        HttpClient& c;
        Exchange& e;
        ~Clear() {
            c.exchange_ = nullptr;
            e.Report(c.outcome_);
        }
    } clear{*this, exchange};
    exchange.Run(BuildRequest(target, CookieHeaderFor(target), request));
    HttpTarget next;
    if (!exchange.Outcome(next))
        return false;
    const int status = exchange.Status();
    if (request.IsPost() && status != 307 && status != 308) {
        request.method.clear();
        request.body.clear();
        request.contentType.clear();
    }
    if (next.host != target.host || next.port != target.port || (target.secure && !next.secure))
        request.login.clear();
    target = next;
    return true;
}

void HttpClient::Disconnect() {
    if (!running_)
        return;
    stop_ = true;
    if (exchange_)
        exchange_->Cut();
}

bool HttpClient::Connected() const {
    return exchange_ != nullptr;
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
