#pragma once

// The inside of HttpClient: one download and the exchange of one request and
// its reply. Only the client's own files include this.
#include "web/HttpClient.h"
#include "web/core/ReplyFraming.h"

#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace tw {

inline constexpr const char* kDownloadStopped = "the download was stopped";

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

    Exchange(HttpClient& client, Download& download);
    ~Exchange() override;

    void Begin(std::string request);

    // The connection, when the reply left it open for another request and
    // the request asked to keep it.
    std::unique_ptr<QTcpSocket> KeptConnection();

    // Cuts the connection; safe from any handler, its own socket's included.
    void Cut();

    // The last reply head's facts, kept in the download's outcome.
    void Report(DownloadOutcome& outcome) const;
    int Status() const { return status_; }

    Ending End() const;

    // ReplyListener
    bool OnHead(const ReplyHead& head) override;
    bool OnBodyBegin(std::uint64_t announced) override;
    bool OnBodyData(const char* data, std::size_t size) override;
    bool OnBodyEnd() override;

private:
    // Starts the connection to the server, or to the proxy when one is set;
    // a QSslSocket for https.
    void Connect();

    // What the connection tells from the request on.
    void WireReply();

    void Unwire();

    // A kept connection the server closed before any byte of the answer (it
    // may have ended it just as the request went out): the request goes
    // again, once, on a new connection.
    bool RetryOnNewConnection();

    void ConnectTimedOut();

    // The exchange is over: nothing more is taken in, and the client hears
    // of it on the next turn of the event loop.
    void Finish();

    // The first failure is the reason; what follows from it is not.
    void Fail(std::string why);

    std::string ConnectionPeer() const;

    std::string SocketErrorText(QAbstractSocket::SocketError error, const std::string& qtText) const;

    void Write(const std::string& bytes);

    // The connection to the server or the proxy is made.
    void OnConnected();

    // The connection reaches the server: TLS first for https.
    void ReachedServer();

    void SendRequest();

    // The proxy's answers until the tunnel is open.
    void ProcessTunnel();

    // Takes in what the socket holds.
    void Process();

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

} // namespace tw
