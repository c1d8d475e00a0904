#include "web/PlainSocket.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tw {

namespace {
constexpr const char* kRemoteClosed = "The remote host closed the connection";

// How QTcpSocket reads a failed connect: its error kind and text.
struct ConnectFailure {
    QAbstractSocket::SocketError error;
    const char* text;
};

ConnectFailure ConnectFailureOf(int error) {
    switch (error) {
    case ETIMEDOUT:
        return {QAbstractSocket::NetworkError, "Connection timed out"};
    case EHOSTUNREACH:
        return {QAbstractSocket::NetworkError, "Host unreachable"};
    case ENETUNREACH:
        return {QAbstractSocket::NetworkError, "Network unreachable"};
    case EADDRINUSE:
        return {QAbstractSocket::NetworkError, "Address in use"};
    case EACCES:
    case EPERM:
        return {QAbstractSocket::SocketAccessError, "Permission denied"};
    default:
        // ECONNREFUSED and EINVAL, and what Qt leaves unnamed, which it
        // reports as refused once no address is left.
        return {QAbstractSocket::ConnectionRefusedError, "Connection refused"};
    }
}

bool StillConnecting(int error) {
    return error == EINPROGRESS || error == EALREADY || error == EAGAIN || error == EINTR;
}

// The socket address of address:port; its length, 0 for anything but IPv4
// and IPv6.
socklen_t SocketAddress(const QHostAddress& address, quint16 port, sockaddr_storage& out) {
    std::memset(&out, 0, sizeof out);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto& in = reinterpret_cast<sockaddr_in&>(out);
        in.sin_family = AF_INET;
        in.sin_port = htons(port);
        in.sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof in;
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(out);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6.sin6_addr, &bytes, sizeof bytes);
        // A zone is a number or an interface's name ("fe80::1%eth0").
        const QString zone = address.scopeId();
        bool numeric = false;
        const uint scope = zone.toUInt(&numeric);
        in6.sin6_scope_id = numeric ? scope : static_cast<uint>(QNetworkInterface::interfaceIndexFromName(zone));
        return sizeof in6;
    }
    return 0;
}
} // namespace

PlainSocket::PlainSocket(QObject* parent) : QObject(parent) {
    // The socket of each connection takes the place of an event counter that
    // never counts, under the same descriptor, so the read notifier is set
    // up once: switching a notifier on or off wakes the event loop.
    placeholder_ = ::eventfd(0, EFD_CLOEXEC);
    if (placeholder_ >= 0)
        slot_ = ::fcntl(placeholder_, F_DUPFD_CLOEXEC, 0);
    attemptTimer_.setSingleShot(true);
    QObject::connect(&attemptTimer_, &QTimer::timeout, this, [this] { AttemptTimedOut(); });
    QObject::connect(&readNotifier_, &QSocketNotifier::activated, this, [this] { Readable(); });
    QObject::connect(&writeNotifier_, &QSocketNotifier::activated, this, [this] {
        if (fd_ < 0)
            return;
        if (connected_)
            Flush();
        else
            CheckConnecting();
    });
    if (slot_ >= 0) {
        readNotifier_.setSocket(slot_);
        readNotifier_.setEnabled(true);
        writeNotifier_.setSocket(slot_);
    }
}

PlainSocket::~PlainSocket() {
    Abort();
    readNotifier_.setEnabled(false);
    if (slot_ >= 0)
        ::close(slot_);
    if (placeholder_ >= 0)
        ::close(placeholder_);
}

void PlainSocket::Connect(const QString& host, quint16 port, Listener& listener) {
    Abort();
    listener_ = &listener;
    port_ = port;
    connected_ = false;
    closed_ = false;
    error_.clear();
    lastError_ = QAbstractSocket::ConnectionRefusedError;
    lastErrorText_ = "Connection refused";
    QHostAddress literal;
    if (literal.setAddress(host)) {
        addresses_ = {literal, literal};
        TryNextAddress();
        return;
    }
    lookupId_ = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
        // An answer to a look-up given up since (Abort) is not this one's.
        if (info.lookupId() != lookupId_)
            return;
        lookupId_ = -1;
        LookedUp(info);
    });
}

void PlainSocket::LookedUp(const QHostInfo& info) {
    const QList<QHostAddress> found = info.addresses();
    if (found.isEmpty()) {
        Failed(QAbstractSocket::HostNotFoundError, "Host not found");
        return;
    }
    // Each address, and then the list once more, as QTcpSocket tries them.
    addresses_.assign(found.begin(), found.end());
    addresses_.insert(addresses_.end(), found.begin(), found.end());
    TryNextAddress();
}

void PlainSocket::TryNextAddress() {
    while (nextAddress_ < addresses_.size()) {
        const QHostAddress& address = addresses_[nextAddress_++];
        sockaddr_storage peer;
        const socklen_t length = SocketAddress(address, port_, peer);
        if (length == 0)
            continue;
        const int made = slot_ < 0 ? -1 : ::socket(peer.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (made < 0)
            continue;
        const bool placed = ::dup3(made, slot_, O_CLOEXEC) == slot_;
        ::close(made);
        if (!placed)
            continue;
        fd_ = slot_;
        int error = 0;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), length) != 0) {
            error = errno;
            // On loopback the connection is usually made before connect
            // returns; asking again says so without a turn of the event loop.
            // (Linux answers 0 once, then EISCONN.)
            if (StillConnecting(error))
                error = ::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), length) == 0 || errno == EISCONN
                            ? 0
                            : errno;
        }
        if (error == 0) {
            Connected();
            return;
        }
        if (StillConnecting(error)) {
            writeNotifier_.setEnabled(true);
            attemptTimer_.start(attemptTimeoutMs_);
            return;
        }
        const ConnectFailure failure = ConnectFailureOf(error);
        lastError_ = failure.error;
        lastErrorText_ = failure.text;
        CloseSocket();
    }
    Failed(lastError_, lastErrorText_);
}

void PlainSocket::CheckConnecting() {
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
        error = errno;
    if (error == 0) {
        // Writable without an error: connected, unless the notifier was
        // early, which a look at the peer tells.
        sockaddr_storage peer;
        socklen_t peerSize = sizeof peer;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0)
            error = errno == ENOTCONN ? EINPROGRESS : errno;
    }
    if (StillConnecting(error))
        return;
    attemptTimer_.stop();
    if (error == 0) {
        Connected();
        return;
    }
    const ConnectFailure failure = ConnectFailureOf(error);
    lastError_ = failure.error;
    lastErrorText_ = failure.text;
    CloseSocket();
    TryNextAddress();
}

void PlainSocket::AttemptTimedOut() {
    CloseSocket();
    lastError_ = QAbstractSocket::SocketTimeoutError;
    lastErrorText_ = "Connection timed out";
    TryNextAddress();
}

void PlainSocket::Connected() {
    attemptTimer_.stop();
    if (writeNotifier_.isEnabled())
        writeNotifier_.setEnabled(false);
    connected_ = true;
    if (listener_)
        listener_->OnSocketConnected();
}

void PlainSocket::Write(std::string_view bytes) {
    pending_.append(bytes);
    Flush();
}

void PlainSocket::Flush() {
    std::size_t sent = 0;
    while (sent < pending_.size() && fd_ >= 0) {
        const ssize_t n = ::send(fd_, pending_.data() + sent, pending_.size() - sent, MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        // As QTcpSocket: the connection is dropped, with what had arrived.
        const int error = errno;
        pending_.clear();
        CloseSocket();
        closed_ = true;
        if (error == EPIPE || error == ECONNRESET)
            Failed(QAbstractSocket::RemoteHostClosedError, kRemoteClosed);
        else
            Failed(QAbstractSocket::NetworkError, qt_error_string(error).toStdString());
        return;
    }
    pending_.erase(0, sent);
    if (fd_ < 0)
        return;
    const bool waiting = !pending_.empty();
    if (writeNotifier_.isEnabled() != waiting)
        writeNotifier_.setEnabled(waiting);
}

long long PlainSocket::Read(char* buffer, std::size_t size) {
    if (closed_ || fd_ < 0)
        return kClosed;
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // QTcpSocket reads a reset as the peer's close, and closes its own
        // end either way.
        const int error = n < 0 ? errno : 0;
        CloseSocket();
        closed_ = true;
        if (n == 0 || error == ECONNRESET)
            return kClosed;
        error_ = qt_error_string(error).toStdString();
        return kFailed;
    }
}

void PlainSocket::Readable() {
    // A failed attempt to connect shows as readable too.
    if (fd_ < 0)
        return;
    if (!connected_)
        CheckConnecting();
    else if (listener_)
        listener_->OnSocketReadable();
}

void PlainSocket::Abort() {
    if (lookupId_ != -1) {
        QHostInfo::abortHostLookup(lookupId_);
        lookupId_ = -1;
    }
    attemptTimer_.stop();
    CloseSocket();
    listener_ = nullptr;
    addresses_.clear();
    nextAddress_ = 0;
    pending_.clear();
    connected_ = false;
}

void PlainSocket::CloseSocket() {
    if (fd_ < 0)
        return;
    if (writeNotifier_.isEnabled())
        writeNotifier_.setEnabled(false);
    // Closes the socket: its descriptor was its one reference.
    ::dup3(placeholder_, slot_, O_CLOEXEC);
    fd_ = -1;
}

void PlainSocket::Failed(QAbstractSocket::SocketError error, const std::string& text) {
    if (listener_)
        listener_->OnSocketError(error, text);
}

} // namespace tw
