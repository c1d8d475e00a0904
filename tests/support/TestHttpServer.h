#pragma once

// An in-process HTTP server for network tests. It listens on a loopback
// address (127.0.0.1 by default, 127.0.0.2 for a second host) at a port of
// its own, records the raw bytes received on every connection, and answers
// each request with a scripted reply. It runs on the test's thread, whose
// event loop drives it and the client alike.
//
//   TestHttpServer server;                       // 127.0.0.1, any port
//   server.Route("/a?q=1", Reply::Ok("<b>7</b>"));
//   server.SetFallback(Reply::Status(404, "Not Found"));  // the default
//   DownloadAndWait(client, server.Url("/a?q=1"), sink);
//   server.Requests()[0];                        // raw bytes, connection 1
//
// A reply is a list of steps: send bytes, wait a number of milliseconds,
// pause (the connection stays open and silent until Resume() or the server's
// end), close. A reply without a pause closes the connection after its last
// step, unless the server keeps connections (KeepConnections). Routes match the request
// target (path and query) exactly; otherwise the fallback answers.
//
// With a TlsIdentity the server speaks TLS: it records and answers what
// arrives once the handshake is done, and Url() gives "https://" addresses.
// TlsFile("localhost") names the test certificates in tests/data/tls. Under
// Wine, which has no TLS server side, the TLS end is tls-relay
// (tests/tools/wine/TlsRelay.cpp), a Linux program the server starts in front
// of itself.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;
class QTcpSocket;

namespace tw::test {

struct Reply {
    struct Step {
        enum Kind { Send, Wait, Pause, Close } kind = Send;
        std::string bytes;
        int waitMs = 0;
    };
    std::vector<Step> steps;

    Reply& Then(std::string bytes) {
        steps.push_back({Step::Send, std::move(bytes)});
        return *this;
    }
    Reply& ThenWait(int ms) {
        steps.push_back({Step::Wait, {}, ms});
        return *this;
    }
    Reply& ThenPause() {
        steps.push_back({Step::Pause, {}});
        return *this;
    }
    Reply& ThenClose() {
        steps.push_back({Step::Close, {}});
        return *this;
    }

    // Exactly these bytes, then close.
    static Reply Raw(std::string bytes);
    // A status with a Content-Length body; extraHeaders are full lines, each
    // ending in CR LF.
    static Reply Status(int status, const std::string& reason, const std::string& body = {},
                        const std::string& extraHeaders = {});
    static Reply Ok(const std::string& body, const std::string& extraHeaders = {});
    // A body without a length, ended by the server closing the connection.
    static Reply CloseDelimited(const std::string& body, const std::string& extraHeaders = {});
    // A chunked body, one chunk per element.
    static Reply Chunked(const std::vector<std::string>& chunks, const std::string& extraHeaders = {});
    static Reply Redirect(const std::string& location, int status = 302);
    // Reads the request and never answers.
    static Reply Never();
    // A head announcing announcedLength, the first part of the body, then
    // silence until Resume().
    static Reply PartialThenPause(std::size_t announcedLength, const std::string& part);
    // The reply after ms of silence, as a server that takes its time.
    static Reply After(int ms, const Reply& reply);
};

// The path of a file of the TLS tests: TlsFile("ca.pem").
std::string TlsFile(const std::string& name);

// Whether the system's own authorities include the test authority, as they do
// in the Wine prefix of the Windows tests (tools/test-windows.sh): then no test
// can show that the trust comes from SSL_CERT_FILE alone.
bool SystemTrustsTestAuthority();

// The certificate a TLS test server presents, by the base name of its files
// in tests/data/tls ("localhost", "expired", ...).
struct TlsIdentity {
    std::string name;
};

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    explicit TestHttpServer(const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")),
                            std::optional<TlsIdentity> tls = std::nullopt);
    explicit TestHttpServer(TlsIdentity tls) : TestHttpServer(QHostAddress(QStringLiteral("127.0.0.1")), tls) {}
    ~TestHttpServer() override;

    quint16 Port() const;
    // "127.0.0.1:port".
    std::string HostPort() const;
    // "http://127.0.0.1:port" + pathAndQuery ("https://" with TLS).
    std::string Url(const std::string& pathAndQuery) const;

    void Route(const std::string& target, Reply reply);
    void SetFallback(Reply reply);
    // Called with each complete request head (the target and its raw bytes),
    // before the reply is looked up.
    std::function<void(const std::string& target, const std::string& raw)> OnRequest;
    // Called with the raw bytes of a connection each time more arrive.
    std::function<void(const std::string& raw)> OnBytes;

    // The raw bytes received on each connection, in the order of accepting.
    const std::vector<std::string>& Requests() const { return requests_; }
    // The targets of the requests, in order.
    const std::vector<std::string>& Targets() const { return targets_; }
    // Every byte the clients sent, all connections together. Under Wine the
    // TLS relay ends its side of a handshake before the client has checked the
    // certificate, so a refused server may see a connection, never a byte.
    std::string BytesReceived() const;
    int ConnectionCount() const { return static_cast<int>(requests_.size()); }
    // The most requests that waited for the end of their reply at once.
    int MostAtOnce() const { return mostAtOnce_; }

    // From now on a reply without a close step leaves its connection open
    // for the next request on it (unless the request asked to close it, or
    // is HTTP/1.0 and did not ask to keep it). With requestsPerConnection, the request
    // after that many on one connection is met by the connection closing
    // unanswered, as a server ending a kept connection just as a request
    // comes.
    void KeepConnections(int requestsPerConnection = 0) {
        keepConnections_ = true;
        requestsPerConnection_ = requestsPerConnection;
    }

    // Sends the rest of every paused reply.
    void Resume();
    // Closes every open connection at once.
    void CloseAll();

private:
    struct Connection {
        QTcpSocket* socket = nullptr;
        std::size_t index = 0;
        bool answered = false;
        Reply reply;
        std::size_t nextStep = 0;
        // Asked and its reply not yet over.
        bool open = false;
        // Where the next request on the connection starts, and how many
        // were answered on it.
        std::size_t consumed = 0;
        int served = 0;
        // The request asked for the connection to end after its reply.
        bool closeAfter = false;
    };
    void OnNewConnection();
    void OnReadyRead(Connection* c);
    // Answers the request that has come whole, if any.
    void Answer(Connection* c);
    void Continue(Connection* c);
    void Close(Connection* c);

    std::unique_ptr<QTcpServer> server_;
    bool secure_ = false;
    std::unique_ptr<QProcess> relay_;
    std::unique_ptr<QTcpSocket> relayControl_;
    quint16 relayPort_ = 0;
    std::map<std::string, Reply> routes_;
    Reply fallback_;
    std::vector<std::string> requests_;
    std::vector<std::string> targets_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int atOnce_ = 0;
    int mostAtOnce_ = 0;
    bool keepConnections_ = false;
    int requestsPerConnection_ = 0;
};

} // namespace tw::test
