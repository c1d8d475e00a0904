#pragma once

// A proxy for network tests on 127.0.0.1: SOCKS5 without authentication or
// HTTP CONNECT. It opens the tunnel asked for (to loopback only: "localhost"
// or a 127.x or ::1 address, or a name mapped to a local port), records it,
// and relays bytes both ways. Runs on the test's thread like TestHttpServer.
//
//   TestProxy proxy(ProxySetting::Socks5);
//   options.proxy = proxy.Setting();
//   proxy.Tunnels()[0];   // "localhost:8443"
//
// A real host name is reached without any name look-up by mapping it:
//   proxy.Map("serpapi.com", 443, server.Port());

#include "web/core/Proxy.h"

#include <QObject>
#include <QTcpServer>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace tw::test {

class TestProxy : public QObject {
    Q_OBJECT
public:
    explicit TestProxy(ProxySetting::Kind kind);
    ~TestProxy() override;

    ProxySetting Setting() const;
    // "host:port" of every tunnel asked for, in order.
    const std::vector<std::string>& Tunnels() const { return tunnels_; }
    // Refuse every tunnel: SOCKS5 reply 2, HTTP 403.
    void SetRefuse(bool refuse) { refuse_ = refuse; }
    // A tunnel asked for host:port goes to 127.0.0.1:to. Names are matched
    // exactly; every other name is refused, never looked up.
    void Map(const std::string& host, int port, quint16 to) { map_[host + ":" + std::to_string(port)] = to; }

private:
    struct Link {
        QTcpSocket* client = nullptr;
        QTcpSocket* server = nullptr;
        std::string in;
        bool greeted = false;
        bool open = false;
    };
    void OnNewConnection();
    void OnClientBytes(Link* link);
    // Opens the tunnel to host:port, then says so in the proxy's words.
    void Open(Link* link, const std::string& host, int port);
    void Refuse(Link* link);

    ProxySetting::Kind kind_;
    QTcpServer server_;
    bool refuse_ = false;
    std::map<std::string, quint16> map_;
    std::vector<std::string> tunnels_;
    std::vector<std::unique_ptr<Link>> links_;
};

} // namespace tw::test
