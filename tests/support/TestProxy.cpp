/*
 * Listens on a loopback port that the system picks, reads each client's SOCKS5 or HTTP CONNECT
 * request, opens a second socket to a loopback target and then copies bytes both ways. Each
 * accepted socket gets a Link in links_, which holds both of its sockets; the lambdas keep raw
 * Link pointers, which stay valid because links_ only grows until destruction. A Link goes from
 * gathering request bytes in `in`, through waiting for the target's connected signal, to open,
 * after which OnClientBytes only relays.
 */
#include "tests/support/TestProxy.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <stdexcept>

namespace tw::test {

namespace {
std::string Take(QTcpSocket* socket) {
    const QByteArray bytes = socket->readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Send(QTcpSocket* socket, const std::string& bytes) {
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
}
} // namespace

TestProxy::TestProxy(ProxySetting::Kind kind) : kind_(kind) {
    if (!server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        throw std::runtime_error("test proxy cannot listen");
    connect(&server_, &QTcpServer::newConnection, this, &TestProxy::OnNewConnection);
}

TestProxy::~TestProxy() {
    for (auto& link : links_)
        for (QTcpSocket* s : {link->client, link->server})
            if (s) {
                // Signals are cut before abort, so the disconnected signal it raises cannot reach
                // a lambda that touches the Link's other socket.
                s->disconnect(this);
                s->abort();
                delete s;
            }
}

ProxySetting TestProxy::Setting() const {
    ProxySetting p;
    p.kind = kind_;
    p.host = "127.0.0.1";
    // listen was given port 0, so the system chose the port and this reports it.
    p.port = server_.serverPort();
    return p;
}

void TestProxy::OnNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto link = std::make_unique<Link>();
        link->client = socket;
        // Taken from the QTcpServer so that only the destructor deletes it.
        socket->setParent(nullptr);
        Link* raw = link.get();
        links_.push_back(std::move(link));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnClientBytes(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [raw] {
            if (raw->server)
                raw->server->disconnectFromHost();
        });
    }
}

void TestProxy::OnClientBytes(Link* link) {
    if (link->open) {
        Send(link->server, Take(link->client));
        return;
    }
    // Bytes that arrive while the target socket connects stay unread in the client socket.
    if (link->server)
        return; // the tunnel is being opened
    link->in += Take(link->client);
    std::string& in = link->in;
    if (kind_ == ProxySetting::Http) {
        const auto end = in.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        // "CONNECT host:port HTTP/1.1"
        const std::string line = in.substr(0, in.find("\r\n"));
        const auto sp1 = line.find(' ');
        const auto sp2 = line.find(' ', sp1 + 1);
        // For "CONNECT localhost:8443 HTTP/1.1" the authority is "localhost:8443", and rfind
        // splits it into "localhost" and 8443.
        const std::string authority = line.substr(sp1 + 1, sp2 - sp1 - 1);
        const auto colon = authority.rfind(':');
        if (line.rfind("CONNECT ", 0) != 0 || colon == std::string::npos)
            return Refuse(link);
        // Bytes after the blank line stay in `in` and go to the target once it connects.
        in.erase(0, end + 4);
        return Open(link, authority.substr(0, colon), std::stoi(authority.substr(colon + 1)));
    }
    if (!link->greeted) {
        if (in.size() < 3)
            return;
        // The greeting must be exactly these three bytes: SOCKS5 with only the no-authentication
        // method, as the header promises.
        if (in.compare(0, 3, std::string("\x05\x01\x00", 3)) != 0)
            return Refuse(link);
        in.erase(0, 3);
        link->greeted = true;
        Send(link->client, std::string("\x05\x00", 2));
    }
    // Only a CONNECT to a name: version, command, reserved, type 3.
    if (in.size() < 5)
        return;
    if (in.compare(0, 4, std::string("\x05\x01\x00\x03", 4)) != 0)
        return Refuse(link);
    const std::size_t length = static_cast<unsigned char>(in[4]);
    if (in.size() < 5 + length + 2)
        return;
    const std::string host = in.substr(5, length);
    // With a 9-byte name the port bytes sit at 14 and 15; 0x20 and 0xFB give 32*256+251 = 8443.
    const int port = static_cast<unsigned char>(in[5 + length]) * 256 + static_cast<unsigned char>(in[6 + length]);
    in.erase(0, 7 + length);
    Open(link, host, port);
}

void TestProxy::Open(Link* link, const std::string& host, int port) {
    const std::string asked = host + ":" + std::to_string(port);
    // Recorded before any refusal, so refused tunnels are listed too.
    tunnels_.push_back(asked);
    QHostAddress address =
        host == "localhost" ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QString::fromStdString(host));
    if (const auto mapped = map_.find(asked); mapped != map_.end()) {
        address = QHostAddress(QHostAddress::LocalHost);
        port = mapped->second;
    }
    if (refuse_ || !address.isLoopback())
        return Refuse(link);
    link->server = new QTcpSocket();
    connect(link->server, &QTcpSocket::connected, this, [this, link] {
        link->open = true;
        Send(link->client, kind_ == ProxySetting::Http ? std::string("HTTP/1.1 200 Connection established\r\n\r\n")
                                                       : std::string("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x00", 10));
        if (!link->in.empty())
            Send(link->server, link->in);
        link->in.clear();
    });
    connect(link->server, &QTcpSocket::readyRead, this, [link] { Send(link->client, Take(link->server)); });
    connect(link->server, &QTcpSocket::disconnected, this, [link] { link->client->disconnectFromHost(); });
    // Only a failure before connecting refuses; once open, the disconnected handler closes the
    // client instead.
    connect(link->server, &QTcpSocket::errorOccurred, this, [this, link](QAbstractSocket::SocketError) {
        if (!link->open)
            Refuse(link);
    });
    link->server->connectToHost(address, static_cast<quint16>(port));
}

void TestProxy::Refuse(Link* link) {
    Send(link->client, kind_ == ProxySetting::Http ? std::string("HTTP/1.1 403 Forbidden\r\n\r\n")
                                                   : std::string("\x05\x02\x00\x01\x00\x00\x00\x00\x00\x00", 10));
    link->client->disconnectFromHost();
}

} // namespace tw::test
