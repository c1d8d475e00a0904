#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QHostInfo;

namespace tw {

// A TCP connection for plain HTTP straight to the server: a non-blocking
// socket behind two QSocketNotifiers, used for one exchange at a time and
// kept for the next. It connects as QTcpSocket does, and fails with the same
// error kinds and texts (the cells' reasons show them): the name looked up
// through QHostInfo, each address tried in turn and the list twice, 30
// seconds for each try. It costs far fewer system calls and wake-ups per
// connection than QTcpSocket, which is what a run of thousands of requests
// on a fast network waits for.
class PlainSocket : public QObject {
public:
    // Told what happens; never called after Abort.
    class Listener {
    public:
        virtual void OnSocketConnected() = 0;
        // Bytes, the peer's close or a failure wait for Read.
        virtual void OnSocketReadable() = 0;
        // A failure to connect, or to write; RemoteHostClosedError when the
        // peer closed while the request went out.
        virtual void OnSocketError(QAbstractSocket::SocketError error, const std::string& text) = 0;

    protected:
        ~Listener() = default;
    };

    // What QTcpSocket waits for each address.
    static constexpr int kAttemptTimeoutMs = 30000;
    // Read's answers besides a count of bytes.
    static constexpr long long kClosed = -1;
    static constexpr long long kFailed = -2;

    explicit PlainSocket(QObject* parent = nullptr);
    ~PlainSocket() override;
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    // Starts connecting to host (a name, or an address without brackets),
    // ending any connection before. The listener may be told at once.
    void Connect(const QString& host, quint16 port, Listener& listener);
    // Sends bytes on the connection, keeping what the socket does not take
    // yet for when it can.
    void Write(std::string_view bytes);
    // Up to size bytes that have arrived; 0 when none wait, kClosed once the
    // peer has closed (or reset) the connection, kFailed on another failure
    // (ErrorText says which).
    long long Read(char* buffer, std::size_t size);
    const std::string& ErrorText() const { return error_; }
    // Ends the connection or the attempt at once.
    void Abort();

    void SetAttemptTimeoutMsForTesting(int ms) { attemptTimeoutMs_ = ms; }

private:
    void LookedUp(const QHostInfo& info);
    void TryNextAddress();
    // The connection attempt under way has an answer (or is asked again).
    void CheckConnecting();
    void Connected();
    void AttemptTimedOut();
    void Flush();
    void Readable();
    void CloseSocket();
    void Failed(QAbstractSocket::SocketError error, const std::string& text);

    Listener* listener_ = nullptr;
    QSocketNotifier readNotifier_{QSocketNotifier::Read};
    QSocketNotifier writeNotifier_{QSocketNotifier::Write};
    QTimer attemptTimer_;
    int attemptTimeoutMs_ = kAttemptTimeoutMs;
    // The read notifier's descriptor: the connection's socket (fd_) or the
    // placeholder between connections.
    int placeholder_ = -1;
    int slot_ = -1;
    int fd_ = -1;
    int lookupId_ = -1;
    quint16 port_ = 0;
    std::vector<QHostAddress> addresses_;
    std::size_t nextAddress_ = 0;
    // The last try's failure, reported when no address is left.
    QAbstractSocket::SocketError lastError_ = QAbstractSocket::ConnectionRefusedError;
    std::string lastErrorText_;
    bool connected_ = false;
    bool closed_ = false;
    std::string pending_;
    std::string error_;
};

} // namespace tw
