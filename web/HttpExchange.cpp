/*
 * Carries one request of a download through to its finished reply. Begin takes a kept connection
 * from the client's idle pool or connects anew, through the proxy's tunnel and a TLS handshake
 * where they apply, and phase_ moves Connecting, Tunnel, Handshake, Reply as each step completes.
 * In Reply, Process feeds the socket's bytes to framer_, whose callbacks OnHead and the body
 * methods send the body to the sink, to refusedBody_ or nowhere, by the kind the status chose.
 * Every ending goes through Finish, which unwires the socket and tells the client by a queued
 * call; End and Report then turn the state left behind into the download's ending, and
 * KeptConnection hands back a socket fit for the next request.
 */
#include "web/HttpExchange.h"

#include "web/IdlePool.h"
#include "web/NetworkRules.h"
#include "web/TlsTrust.h"

#include <QSslSocket>
#include <algorithm>
#include <climits>
#include <exception>

namespace tw {

namespace {
// Progress events take an int: a count above INT_MAX, such as 3,000,000,000 bytes, is reported as
// INT_MAX rather than wrapping negative.
int ClampToInt(std::uint64_t n) {
    return n > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

// Delay in ms between checks of whether the TLS trust is ready.
constexpr int kTlsSetUpPollMs = 10;
} // namespace

HttpClient::Exchange::Exchange(HttpClient& client, Download& download)
    : client_(client), download_(download), framer_(*this) {
    connectTimer_.setSingleShot(true);
    // The timer is the lambda's context, so the connection goes with the exchange's timer.
    QObject::connect(&connectTimer_, &QTimer::timeout, &connectTimer_, [this] { ConnectTimedOut(); });
}

HttpClient::Exchange::~Exchange() {
    // Unwired first: abort may emit disconnected or errorOccurred, which would otherwise run
    // Process or Fail on an exchange being destroyed.
    Unwire();
    if (socket_)
        socket_->abort();
}

void HttpClient::Exchange::Begin(std::string request) {
    request_ = std::move(request);
    // The place includes the proxy, so a socket opened through one proxy is never taken for a
    // request through another; a taken socket skips the connect timer and sends at once.
    if (download_.options.keepConnection)
        socket_ = client_.idle_->Take(HttpClient::PlaceOf(download_.target, download_.options.proxy));
    if (socket_) {
        reused_ = true;
        WireReply();
        SendRequest();
        return;
    }
    connectTimer_.start(client_.connectTimeoutMs_);
    Connect();
}

std::unique_ptr<QTcpSocket> HttpClient::Exchange::KeptConnection() {
    // A socket is handed back only after a clean, complete reply that framed the connection as
    // staying open; unread bytes would belong to no request, so they refuse it too.
    if (!download_.options.keepConnection || cut_ || failure_ || !error_.empty() || peerClosed_ || !socket_ ||
        !framer_.LeavesConnectionOpen() || socket_->state() != QAbstractSocket::ConnectedState ||
        socket_->bytesAvailable() > 0)
        return nullptr;
    Unwire();
    return std::move(socket_);
}

void HttpClient::Exchange::Cut() {
    // A cut after the exchange ended changes nothing; otherwise cut_ lets End choose between
    // keeping the part and "stopped".
    if (finished_)
        return;
    cut_ = true;
    Finish();
}

void HttpClient::Exchange::Report(DownloadOutcome& outcome) const {
    outcome.statusLine = statusLine_;
    outcome.status = status_;
    outcome.contentType = contentType_;
    outcome.retryAfter = retryAfter_;
    outcome.refusedBody = refusedBody_;
}

HttpClient::Exchange::Ending HttpClient::Exchange::End() const {
    using K = Ending::Kind;
    // The order matters: a thrown failure outranks everything, and a Done framer outranks a cut,
    // so a cut arriving after the whole reply still ends in success; a failure with an empty text
    // came from catch (...).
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
        return {K::Failed, kDownloadStopped, {}};
    }
    // Checked before the framer's state, so an unusable Location wins over whatever the framer
    // says after being told to stop.
    if (!redirectError_.empty())
        return {K::Failed, redirectError_, {}};
    if (framer_.CurrentState() == ReplyFramer::State::Failed)
        return {K::Failed, "a malformed reply from " + download_.target.HostHeader() + ": " + framer_.Error(), {}};
    if (!error_.empty())
        return {K::Failed, error_, {}};
    return {K::Failed, "the connection to " + download_.target.HostHeader() + " was lost", {}};
}

bool HttpClient::Exchange::OnHead(const ReplyHead& head) {
    const HttpTarget& target = download_.target;
    // Cookies and the reported facts are taken from every head, 100 and redirects included, so
    // Report gives the last head's.
    client_.StoreCookies(target, head);
    statusLine_ = head.StatusLine();
    status_ = head.status;
    contentType_ = head.Field("Content-Type");
    retryAfter_ = head.Field("Retry-After");
    // A 100 leaves kind_ and chunked_ untouched, so the head after it decides them.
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
    // Every callback returns false once the download is stopped; Process then sees download_.stop
    // and finishes.
    return !download_.stop;
}

bool HttpClient::Exchange::OnBodyBegin(std::uint64_t announced) {
    // Each reply of a redirect chain counts its body from zero.
    count_ = 0;
    if (download_.events.workBegin)
        download_.events.workBegin(wmRead, ClampToInt(announced));
    return !download_.stop;
}

bool HttpClient::Exchange::OnBodyData(const char* data, std::size_t size) {
    if (kind_ == Kind::Final)
        download_.sink->Write(data, size);
    else if (kind_ == Kind::Error)
        refusedBody_.append(data, std::min(size, DownloadOutcome::kRefusedBodyMax - refusedBody_.size()));
    count_ += size;
    if (download_.events.work)
        download_.events.work(wmRead, ClampToInt(count_));
    return !download_.stop;
}

bool HttpClient::Exchange::OnBodyEnd() {
    if (download_.events.workEnd)
        download_.events.workEnd(wmRead);
    return !download_.stop;
}

void HttpClient::Exchange::Connect() {
    const HttpTarget& target = download_.target;
    // The poll has connectTimer_ as context, so it dies with the exchange, and the connect
    // time-out keeps running while trust gets ready; finished_ guards against a cut or time-out
    // that came meanwhile.
    if (target.secure && !client_.trust_.Ready()) {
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
        // Wired on the TLS socket itself, so these die with it; every certificate error is joined
        // with "; " into one failure.
        wires_.push_back(QObject::connect(t, &QSslSocket::encrypted, t, [this] { SendRequest(); }));
        wires_.push_back(QObject::connect(t, &QSslSocket::sslErrors, t, [this](const QList<QSslError>& errors) {
            std::string text;
            for (const QSslError& e : errors)
                text += (text.empty() ? "" : "; ") + e.errorString().toStdString();
            Fail("the certificate of " + download_.target.HostHeader() + " was not accepted: " + text);
        }));
        // Before connecting: reading the trusted authorities may take a
        // moment that a server's handshake time-out should not see.
        t->setSslConfiguration(client_.trust_.Configuration());
        socket_ = std::move(tls);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
    }
    QTcpSocket* s = socket_.get();
    // The proxy's tunnel, if any, is ours.
    s->setProxy(QtProxy({}));
    wires_.push_back(QObject::connect(s, &QTcpSocket::connected, s, [this] { OnConnected(); }));
    WireReply();
    const ProxySetting& proxy = download_.options.proxy;
    if (proxy.kind != ProxySetting::None) {
        // With a proxy the socket goes to the proxy, and the tunnel is told the target's host and
        // port.
        tunnel_.emplace(proxy, target.host, target.port);
        s->connectToHost(QtHost(proxy.host), proxy.port);
    } else {
        s->connectToHost(QtHost(target.host), static_cast<quint16>(target.port));
    }
}

void HttpClient::Exchange::WireReply() {
    QTcpSocket* s = socket_.get();
    wires_.push_back(QObject::connect(s, &QTcpSocket::readyRead, s, [this] { Process(); }));
    // The close is handled by Process: a failure before Reply, a retry, or the end of a body read
    // until close.
    wires_.push_back(QObject::connect(s, &QTcpSocket::disconnected, s, [this] {
        peerClosed_ = true;
        Process();
    }));
    wires_.push_back(QObject::connect(s, &QTcpSocket::errorOccurred, s, [this, s](QAbstractSocket::SocketError error) {
        // A close once the request is out ends a body read until close.
        if (error == QAbstractSocket::RemoteHostClosedError && phase_ == Phase::Reply) {
            peerClosed_ = true;
            Process();
            return;
        }
        // Other errors on a reused connection that has not yet answered send the request again;
        // any other error fails, worded by phase.
        if (phase_ == Phase::Reply && RetryOnNewConnection())
            return;
        Fail(SocketErrorText(error, s->errorString().toStdString()));
    }));
}

void HttpClient::Exchange::Unwire() {
    for (const QMetaObject::Connection& wire : wires_)
        QObject::disconnect(wire);
    wires_.clear();
}

bool HttpClient::Exchange::RetryOnNewConnection() {
    // Only once: reused_ is cleared, so a second close fails normally. Once a reply byte has come,
    // the request is not sent again.
    if (!reused_ || replyBytes_ > 0 || finished_ || download_.stop)
        return false;
    reused_ = false;
    Unwire();
    // Possibly inside one of its own signals: it closes with the exchange.
    retired_ = std::move(socket_);
    peerClosed_ = false;
    // Back to Connecting so errors are worded for connecting and the time-out covers the new
    // connection.
    phase_ = Phase::Connecting;
    connectTimer_.start(client_.connectTimeoutMs_);
    Connect();
    return true;
}

void HttpClient::Exchange::ConnectTimedOut() {
    const int ms = client_.connectTimeoutMs_;
    // 120000 ms reads "120 seconds"; 1500 reads "1500 ms".
    Fail("no connection to " + ConnectionPeer() + " within " +
         (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds" : std::to_string(ms) + " ms"));
}

void HttpClient::Exchange::Finish() {
    if (finished_)
        return;
    finished_ = true;
    connectTimer_.stop();
    Unwire();
    const DownloadId id = download_.id;
    // Queued so that the client is never called from inside Start, Cut or a socket signal; the
    // lambda holds the client and id, not the exchange.
    QMetaObject::invokeMethod(
        &client_, [&client = client_, id] { client.ExchangeEnded(id); }, Qt::QueuedConnection);
}

void HttpClient::Exchange::Fail(std::string why) {
    if (error_.empty())
        error_ = std::move(why);
    // With the framer finished, Process finishes the exchange itself; the late error then stays in
    // error_, which keeps KeptConnection from handing back the socket.
    if (!framer_.Finished())
        Finish();
}

std::string HttpClient::Exchange::ConnectionPeer() const {
    const ProxySetting& proxy = download_.options.proxy;
    const std::string host = download_.target.HostHeader();
    if (proxy.kind == ProxySetting::None)
        return host;
    return host + " through the proxy " + proxy.host + ":" + std::to_string(proxy.port);
}

std::string HttpClient::Exchange::SocketErrorText(QAbstractSocket::SocketError error, const std::string& qtText) const {
    // Tunnel and Reply errors use the default wording.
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

void HttpClient::Exchange::Write(const std::string& bytes) {
    if (bytes.empty())
        return;
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Out now rather than on the next turn of the event loop: the server
    // starts on the request one wait earlier.
    if (!download_.target.secure)
        socket_->flush();
}

void HttpClient::Exchange::OnConnected() {
    // With a proxy, the connection first reaches the proxy, and the tunnel's opening request goes
    // out before anything else.
    if (tunnel_) {
        phase_ = Phase::Tunnel;
        Write(tunnel_->Start());
        return;
    }
    ReachedServer();
}

void HttpClient::Exchange::ReachedServer() {
    if (!download_.target.secure) {
        SendRequest();
        return;
    }
    phase_ = Phase::Handshake;
    // Connect made a QSslSocket for every secure target, and a kept socket never comes here. The
    // name checked against the certificate is the target's host, not the proxy's.
    auto* tls = static_cast<QSslSocket*>(socket_.get());
    tls->setPeerVerifyName(QtHost(download_.target.host));
    tls->startClientEncryption();
}

void HttpClient::Exchange::SendRequest() {
    connectTimer_.stop();
    phase_ = Phase::Reply;
    Write(request_);
}

void HttpClient::Exchange::ProcessTunnel() {
    const QByteArray bytes = socket_->readAll();
    // Whatever the tunnel's Feed returns is written back; end of file is fed only while it still
    // waits.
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
            Fail("the proxy " + download_.options.proxy.host + " sent bytes of its own through the tunnel");
            return;
        }
        ReachedServer();
        return;
    }
}

void HttpClient::Exchange::Process() {
    if (finished_)
        return;
    // Before Reply only the tunnel's answers are read; a close in Connecting or Handshake is a
    // failure.
    if (phase_ != Phase::Reply) {
        if (phase_ == Phase::Tunnel)
            ProcessTunnel();
        else if (peerClosed_)
            Fail(phase_ == Phase::Handshake
                     ? "the TLS handshake with " + download_.target.HostHeader() + " failed: the connection was closed"
                     : "the connection to " + ConnectionPeer() + " was closed");
        return;
    }
    try {
        char buffer[65536];
        // The loop stops at a complete reply, leaving any later bytes in the socket, where
        // KeptConnection sees them and refuses it.
        while (!finished_ && !framer_.Finished() && socket_->bytesAvailable() > 0) {
            const qint64 n = socket_->read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            // Counted before feeding, so a retry never follows a reply that had begun.
            replyBytes_ += static_cast<std::uint64_t>(n);
            framer_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        // End of file goes to the framer only once the socket is drained; a reused connection
        // closed before any byte sends the request again instead.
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

} // namespace tw
