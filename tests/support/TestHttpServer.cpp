/*
 * Runs a scripted HTTP server on the Qt event loop. Each accepted socket becomes a Connection
 * whose bytes go into its own slot of requests_. Once a whole head has arrived, Answer takes the
 * target from the request line, picks its route or the fallback and gives the reply's steps to
 * Continue. Continue writes Send steps, stops at a Pause until Resume, and re-enters itself by
 * timer for a Wait. It then either readies a kept connection for its next request or disconnects.
 * atOnce_ counts requests whose reply is under way, and only Close lowers it. TLS comes from a
 * QSslServer, or under _WIN32 from a relay process in front of a plain server.
 */
#include "tests/support/TestHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tw::test {

namespace {
// Each byte goes through unsigned char so that tolower never gets a negative value; Answer uses
// this to match header names in any case.
std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return text;
}

// The extra CR LF is the blank line that ends the head, so each header passed in must already end
// in CR LF. For example, Head(200, "OK", "") gives "HTTP/1.1 200 OK\r\n\r\n".
std::string Head(int status, const std::string& reason, const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers + "\r\n";
}
} // namespace

// A single Send step; Continue closes after it unless connections are kept.
Reply Reply::Raw(std::string bytes) {
    Reply r;
    return r.Then(std::move(bytes));
}

// The length comes from the body: "<b>7</b>" gives "Content-Length: 8".
Reply Reply::Status(int status, const std::string& reason, const std::string& body, const std::string& extraHeaders) {
    return Raw(Head(status, reason, "Content-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders) + body);
}

Reply Reply::Ok(const std::string& body, const std::string& extraHeaders) {
    return Status(200, "OK", body, extraHeaders);
}

Reply Reply::CloseDelimited(const std::string& body, const std::string& extraHeaders) {
    return Raw(Head(200, "OK", extraHeaders) + body);
}

// Each chunk is prefixed by its size in lowercase hex, so a 26-byte chunk gets "1a\r\n". The final
// zero-size chunk and blank line end the body.
Reply Reply::Chunked(const std::vector<std::string>& chunks, const std::string& extraHeaders) {
    Reply r;
    r.Then(Head(200, "OK", "Transfer-Encoding: chunked\r\n" + extraHeaders));
    char size[32];
    for (const std::string& chunk : chunks) {
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        r.Then(size + chunk + "\r\n");
    }
    return r.Then("0\r\n\r\n");
}

// The reason text is "Found" whatever status is passed.
Reply Reply::Redirect(const std::string& location, int status) {
    return Status(status, "Found", {}, "Location: " + location + "\r\n");
}

// A lone Pause: Continue returns before writing anything, and the request counts as at once until
// Resume or the connection's end.
Reply Reply::Never() {
    Reply r;
    return r.ThenPause();
}

// The Wait step comes first, followed by the given reply's steps copied in order.
Reply Reply::After(int ms, const Reply& reply) {
    Reply r;
    r.ThenWait(ms);
    r.steps.insert(r.steps.end(), reply.steps.begin(), reply.steps.end());
    return r;
}

// The head promises more than part holds; after Resume no more steps remain, so the client never
// gets the rest.
Reply Reply::PartialThenPause(std::size_t announcedLength, const std::string& part) {
    Reply r;
    r.Then(Head(200, "OK", "Content-Length: " + std::to_string(announcedLength) + "\r\n") + part);
    return r.ThenPause();
}

// TARNWICK_TEST_DATA is a path given at build time.
std::string TlsFile(const std::string& name) {
    return std::string(TARNWICK_TEST_DATA) + "/tls/" + name;
}

bool SystemTrustsTestAuthority() {
    const QList<QSslCertificate> authority =
        QSslCertificate::fromPath(QString::fromStdString(TlsFile("ca.pem")), QSsl::Pem);
    // Only the first certificate of ca.pem is looked for; an unreadable file gives false.
    return !authority.isEmpty() && QSslConfiguration::systemCaCertificates().contains(authority.first());
}

namespace {
#ifdef _WIN32
// Wine has no TLS server side (AcceptSecurityContext), and Qt's Schannel
// backend takes no elliptic-curve key of a server: the TLS end is the Linux
// program tls-relay (tests/tools/wine/TlsRelay.cpp), built for the host beside
// the cross build.
std::unique_ptr<QTcpServer> MakeServer(const std::optional<TlsIdentity>&) {
    // Always a plain server; the relay started by the constructor handles TLS.
    return std::make_unique<QTcpServer>();
}

// The relay sends its port over a control connection, and ends when that
// connection ends.
std::unique_ptr<QProcess> StartRelay(const QHostAddress& address, const TlsIdentity& tls, quint16 plainPort,
                                     quint16& relayPort, std::unique_ptr<QTcpSocket>& control) {
    // The relay connects back to this port to report its own listening port.
    QTcpServer controlServer;
    if (!controlServer.listen(address, 0))
        throw std::runtime_error("no control port for the TLS relay");
    auto relay = std::make_unique<QProcess>();
    relay->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Arguments: address, certificate, key, the plain server's port to forward to, and the control
    // port.
    relay->start(QStringLiteral(TARNWICK_TLS_RELAY),
                 {address.toString(), QString::fromStdString(TlsFile(tls.name + ".pem")),
                  QString::fromStdString(TlsFile(tls.name + ".key")), QString::number(plainPort),
                  QString::number(controlServer.serverPort())});
    if (!relay->waitForStarted(30000))
        throw std::runtime_error("cannot start " TARNWICK_TLS_RELAY ": " + relay->errorString().toStdString());
    if (!controlServer.waitForNewConnection(30000))
        throw std::runtime_error("the TLS relay did not call back for " + tls.name);
    control.reset(controlServer.nextPendingConnection());
    // The accepted socket is a child of controlServer, which dies when this function returns;
    // unparenting it lets the caller's unique_ptr own it.
    control->setParent(nullptr);
    // Waits until a whole line is in, or until a 30-second read wait fails.
    while (!control->canReadLine() && control->waitForReadyRead(30000)) {
    }
    // A line that is not a number converts to 0, which the next check rejects.
    relayPort = static_cast<quint16>(control->readLine().trimmed().toUShort());
    if (relayPort == 0)
        throw std::runtime_error("the TLS relay reported no port for " + tls.name);
    return relay;
}
#else
QByteArray ReadFile(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path);
    return f.readAll();
}

std::unique_ptr<QTcpServer> MakeServer(const std::optional<TlsIdentity>& tls) {
    if (!tls)
        return std::make_unique<QTcpServer>();
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(ReadFile(TlsFile(tls->name + ".pem"))));
    // The key is read as an elliptic-curve key; any other kind loads as null and throws below.
    config.setPrivateKey(QSslKey(ReadFile(TlsFile(tls->name + ".key")), QSsl::Ec));
    // The server asks clients for no certificate.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (config.localCertificate().isNull() || config.privateKey().isNull())
        throw std::runtime_error("cannot load the test identity " + tls->name);
    server->setSslConfiguration(config);
    // A client under a loaded sanitizer build may take its time.
    server->setHandshakeTimeout(60000);
    return server;
}
#endif
} // namespace

// Port 0 lets the system choose a free port; until SetFallback, unrouted targets get 404.
TestHttpServer::TestHttpServer(const QHostAddress& address, std::optional<TlsIdentity> tls)
    : server_(MakeServer(tls)), secure_(tls.has_value()), fallback_(Reply::Status(404, "Not Found")) {
    if (!server_->listen(address, 0))
        throw std::runtime_error("test server cannot listen on " + address.toString().toStdString());
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::OnNewConnection);
#ifdef _WIN32
    // The plain server listens behind the relay, and Port() then gives the relay's port to
    // clients.
    if (tls)
        relay_ = StartRelay(address, *tls, server_->serverPort(), relayPort_, relayControl_);
#endif
}

TestHttpServer::~TestHttpServer() {
    if (relay_) {
        // Its control connection ending ends it.
        relayControl_->abort();
        // Waits at most five seconds for the relay to exit.
        relay_->waitForFinished(5000);
    }
    for (auto& c : connections_) {
        if (c->socket) {
            // Cutting this object's connections first keeps abort from running the disconnected
            // handler, which would call deleteLater and Close during destruction.
            c->socket->disconnect(this);
            c->socket->abort();
            delete c->socket;
            c->socket = nullptr;
        }
    }
}

quint16 TestHttpServer::Port() const {
    return relay_ ? relayPort_ : server_->serverPort();
}

std::string TestHttpServer::HostPort() const {
    return server_->serverAddress().toString().toStdString() + ":" + std::to_string(Port());
}

std::string TestHttpServer::Url(const std::string& pathAndQuery) const {
    return (secure_ ? "https://" : "http://") + HostPort() + pathAndQuery;
}

std::string TestHttpServer::BytesReceived() const {
    std::string all;
    for (const std::string& r : requests_)
        all += r;
    return all;
}

void TestHttpServer::Route(const std::string& target, Reply reply) {
    // A second route for the same target replaces the first.
    routes_[target] = std::move(reply);
}

void TestHttpServer::SetFallback(Reply reply) {
    fallback_ = std::move(reply);
}

void TestHttpServer::OnNewConnection() {
    // Several connections may be pending at once. Each one gets the next slot of requests_, so
    // slots follow the order of accepting.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        auto c = std::make_unique<Connection>();
        c->socket = socket;
        c->index = requests_.size();
        requests_.emplace_back();
        Connection* raw = c.get();
        connections_.push_back(std::move(c));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnReadyRead(raw); });
        // The socket is cleared so that later OnReadyRead, Answer and Continue calls skip it;
        // Close lowers atOnce_ only if a reply was still running.
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] {
            raw->socket->deleteLater();
            raw->socket = nullptr;
            Close(raw);
        });
        // Reads any bytes that arrived before readyRead was connected.
        OnReadyRead(raw);
    }
}

void TestHttpServer::OnReadyRead(Connection* c) {
    if (!c->socket)
        return;
    const QByteArray bytes = c->socket->readAll();
    std::string& raw = requests_[c->index];
    raw.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // OnBytes gets all of the connection's bytes so far, not only the new ones.
    if (OnBytes)
        OnBytes(raw);
    Answer(c);
}

void TestHttpServer::Answer(Connection* c) {
    const std::string& raw = requests_[c->index];
    // Searching from consumed finds the next request's head on a kept connection; answered blocks
    // a second answer while a reply is running.
    const std::size_t headEnd = raw.find("\r\n\r\n", c->consumed);
    if (c->answered || headEnd == std::string::npos)
        return;
    // With KeepConnections(1), the first request is answered and the second complete head gets a
    // disconnect instead.
    if (requestsPerConnection_ > 0 && c->served >= requestsPerConnection_) {
        c->socket->disconnectFromHost();
        return;
    }
    const std::string request = raw.substr(c->consumed);
    if (keepConnections_) {
        // As HTTP says: an HTTP/1.0 client keeps its connection only when it
        // asks to, any client may ask to close.
        const std::string head = LowerCase(raw.substr(c->consumed, headEnd - c->consumed));
        const bool old = head.find(" http/1.0\r\n") != std::string::npos;
        c->closeAfter = head.find("\r\nconnection: close") != std::string::npos ||
                        (old && head.find("\r\nconnection: keep-alive") == std::string::npos);
        // The next request starts after this one's body.
        std::size_t length = 0;
        const std::size_t field = head.find("\r\ncontent-length: ");
        if (field != std::string::npos)
            length = std::stoul(head.substr(field + 18));
        // For example, a head ending at offset 100 with "content-length: 5" sets consumed to 109.
        // The header must have exactly one space after its colon to be found.
        c->consumed = headEnd + 4 + length;
    }
    c->answered = true;
    c->open = true;
    // Raised once per answered request and lowered once by Close, so MostAtOnce gives the peak
    // number of overlapping replies.
    mostAtOnce_ = std::max(mostAtOnce_, ++atOnce_);
    const std::size_t sp1 = request.find(' ');
    const std::size_t sp2 = sp1 == std::string::npos ? sp1 : request.find(' ', sp1 + 1);
    // The text between the first two spaces: "GET /a?q=1 HTTP/1.1" gives "/a?q=1". With no second
    // space the target is empty.
    const std::string target = sp2 == std::string::npos ? std::string() : request.substr(sp1 + 1, sp2 - sp1 - 1);
    targets_.push_back(target);
    if (OnRequest)
        OnRequest(target, request);
    const auto route = routes_.find(target);
    // The reply is copied, so each connection keeps its own step position.
    c->reply = route != routes_.end() ? route->second : fallback_;
    Continue(c);
}

void TestHttpServer::Continue(Connection* c) {
    bool closeStep = false;
    while (c->socket && c->nextStep < c->reply.steps.size()) {
        // nextStep moves past a Pause before returning, which is how Resume recognises a paused
        // connection.
        const Reply::Step& step = c->reply.steps[c->nextStep++];
        if (step.kind == Reply::Step::Pause)
            return;
        if (step.kind == Reply::Step::Wait) {
            // The timer has this object as its context, so it is dropped if the server is
            // destroyed first; Connection objects live as long as the server.
            QTimer::singleShot(step.waitMs, Qt::PreciseTimer, this, [this, c] { Continue(c); });
            return;
        }
        if (step.kind == Reply::Step::Close) {
            closeStep = true;
            break;
        }
        c->socket->write(step.bytes.data(), static_cast<qint64>(step.bytes.size()));
    }
    // Reached when the steps run out, at a Close step, or when the socket went away during the
    // loop.
    Close(c);
    if (!c->socket)
        return;
    if (keepConnections_ && !closeStep && !c->closeAfter) {
        ++c->served;
        c->answered = false;
        c->nextStep = 0;
        // Answers a next request that has already arrived, without waiting for readyRead.
        Answer(c);
        return;
    }
    c->socket->disconnectFromHost();
}

void TestHttpServer::Close(Connection* c) {
    // Close may be reached from both Continue and the disconnected handler; the open flag makes it
    // lower atOnce_ only once.
    if (!c->open)
        return;
    c->open = false;
    --atOnce_;
}

void TestHttpServer::Resume() {
    // Only replies stopped at a Pause go on; replies in a timed Wait are left to their timers.
    for (auto& c : connections_)
        if (c->answered && c->socket && c->nextStep > 0 && c->nextStep <= c->reply.steps.size() &&
            c->reply.steps[c->nextStep - 1].kind == Reply::Step::Pause)
            Continue(c.get());
}

void TestHttpServer::CloseAll() {
    for (auto& c : connections_)
        if (c->socket)
            c->socket->abort();
}

} // namespace tw::test
