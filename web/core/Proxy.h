#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Where connections go first. None: straight to the server.
struct ProxySetting {
    enum Kind { None, Socks5, Http } kind = None;
    std::string host;
    std::uint16_t port = 0;

    bool operator==(const ProxySetting&) const = default;
};

// "socks5://host:port" or "http://host:port" (scheme in any letter case, an
// IPv6 host in brackets, an optional "/" at the end). Nothing for anything
// else: another scheme, a user name, a path, a missing, zero or too large
// port.
std::optional<ProxySetting> ParseProxy(std::string_view text);

// Opens a tunnel to host:port through a proxy, as bytes in and bytes out: a
// SOCKS5 CONNECT without authentication that leaves the name to the proxy
// to resolve, or an HTTP CONNECT. Once the tunnel is open the connection
// carries exactly what a direct one would.
class ProxyTunnel {
public:
    enum class State { Waiting, Open, Failed };
    // The longest proxy reply head taken in before giving up.
    static constexpr std::size_t kReplyLimit = 16384;

    // host as in an address (an IPv6 host in brackets).
    ProxyTunnel(const ProxySetting& proxy, std::string host, int port);

    // The first bytes to send to the proxy.
    std::string Start();
    // Takes in bytes from the proxy; returns what to send next (often
    // nothing).
    std::string Feed(std::string_view bytes);
    // The proxy closed the connection.
    void FeedEof();

    State CurrentState() const { return state_; }
    // Why the tunnel failed.
    const std::string& Error() const { return error_; }
    // Bytes that came after the proxy's answer: already the server's.
    const std::string& Leftover() const { return leftover_; }

private:
    enum class Step { Greeting, Connect, HttpReply };
    std::string Fail(std::string why);
    std::string FeedSocks();
    std::string FeedHttp();

    ProxySetting proxy_;
    std::string host_;
    int port_;
    Step step_ = Step::Greeting;
    State state_ = State::Waiting;
    std::string in_;
    std::string error_;
    std::string leftover_;
};

} // namespace tw
