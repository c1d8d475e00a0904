/*
 * Reads a proxy setting from its address text and runs the client side of a proxy handshake,
 * driven by bytes. The caller sends what Start returns and passes every byte read to Feed, sending
 * whatever Feed returns. It calls FeedEof on close and checks CurrentState: Waiting until the
 * proxy's answer is complete, then Open with any extra bytes in Leftover, or Failed with the
 * message Fail built.
 */
#include "web/core/Proxy.h"
#include "base/Ascii.h"

#include <cctype>

namespace tw {

namespace {
bool IsHostChar(unsigned char c) {
    // "@" is refused so a user name cannot pass, and "[" and "]" are refused so brackets come only
    // through the IPv6 branch.
    return c > 0x20 && c != 0x7F && std::string_view("/?#@[]\\").find(static_cast<char>(c)) == std::string_view::npos;
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    // Five digits at most keep the sum within unsigned before the range check; leading zeros pass,
    // so "00080" is 80, while "0" and "65536" fail.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    unsigned port = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + static_cast<unsigned>(c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::string_view WithoutBrackets(std::string_view host) {
    // The SOCKS5 request carries the bare name, so "[::1]" is sent as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// A proxy's words, fit to show: control bytes replaced, length bounded.
std::string Printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

const char* SocksReason(unsigned char code) {
    switch (code) {
    case 1:
        return "general failure";
    case 2:
        return "connection not allowed by its rules";
    case 3:
        return "network unreachable";
    case 4:
        return "host unreachable";
    case 5:
        return "connection refused";
    case 6:
        return "time to live expired";
    case 7:
        return "command not supported";
    case 8:
        return "address type not supported";
    default:
        return "unknown reply";
    }
}
} // namespace

std::optional<ProxySetting> ParseProxy(std::string_view text) {
    ProxySetting p;
    const auto sep = text.find("://");
    if (sep == std::string_view::npos)
        return std::nullopt;
    const std::string_view scheme = text.substr(0, sep);
    if (EqualsNoCase(scheme, "socks5"))
        p.kind = ProxySetting::Socks5;
    else if (EqualsNoCase(scheme, "http"))
        p.kind = ProxySetting::Http;
    else
        return std::nullopt;
    std::string_view rest = text.substr(sep + 3);
    // Only one "/" at the end is dropped; any other path leaves a "/" in the host or the port
    // text, and the parse fails there.
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);

    std::string_view host, portText;
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        // close < 2 refuses "[]", and a ":" must follow the "]". The host keeps its brackets, and
        // only hex digits, ":" and "." may stand between them.
        if (close == std::string_view::npos || close < 2 || rest.substr(close + 1, 1) != ":")
            return std::nullopt;
        host = rest.substr(0, close + 1);
        for (const char c : host.substr(1, host.size() - 2))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return std::nullopt;
        portText = rest.substr(close + 2);
    } else {
        // The last ":" splits host from port, and a host that still holds ":", such as an IPv6
        // address without brackets, is refused.
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        host = rest.substr(0, colon);
        portText = rest.substr(colon + 1);
        if (host.empty() || host.size() > 255)
            return std::nullopt;
        for (const char c : host)
            if (!IsHostChar(static_cast<unsigned char>(c)) || c == ':')
                return std::nullopt;
    }
    const auto port = ParsePort(portText);
    if (!port)
        return std::nullopt;
    p.host = std::string(host);
    p.port = *port;
    return p;
}

ProxyTunnel::ProxyTunnel(const ProxySetting& proxy, std::string host, int port)
    : proxy_(proxy), host_(std::move(host)), port_(port) {}

std::string ProxyTunnel::Fail(std::string why) {
    state_ = State::Failed;
    const char* kind = proxy_.kind == ProxySetting::Socks5 ? "SOCKS5" : "HTTP";
    error_ = std::string(kind) + " proxy " + proxy_.host + ":" + std::to_string(proxy_.port) + ": " + why;
    // Returns nothing to send, so the feed steps can end with return Fail(...).
    return {};
}

std::string ProxyTunnel::Start() {
    if (proxy_.kind == ProxySetting::Http) {
        step_ = Step::HttpReply;
        const std::string authority = host_ + ":" + std::to_string(port_);
        return "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n";
    }
    step_ = Step::Greeting;
    // Version 5, one method: no authentication.
    return std::string("\x05\x01\x00", 3);
}

std::string ProxyTunnel::Feed(std::string_view bytes) {
    if (state_ != State::Waiting) {
        // Once the tunnel is open, every byte belongs to the server and joins Leftover; after a
        // failure, bytes are dropped.
        if (state_ == State::Open)
            leftover_.append(bytes);
        return {};
    }
    in_.append(bytes);
    return proxy_.kind == ProxySetting::Http ? FeedHttp() : FeedSocks();
}

void ProxyTunnel::FeedEof() {
    if (state_ == State::Waiting)
        Fail("closed the connection before the tunnel was open");
}

std::string ProxyTunnel::FeedSocks() {
    if (step_ == Step::Greeting) {
        if (in_.size() < 2)
            return {};
        if (in_[0] != 5)
            return Fail("not a SOCKS5 proxy");
        if (in_[1] != 0)
            return Fail("wants an authentication this program does not offer");
        // The two greeting bytes are removed so that the CONNECT answer starts at in_[0].
        in_.erase(0, 2);
        const std::string_view name = WithoutBrackets(host_);
        // The name's length goes into one byte, so the name must be 1 to 255 bytes.
        if (name.empty() || name.size() > 255)
            return Fail("the host name is too long for SOCKS5");
        step_ = Step::Connect;
        // CONNECT to a name the proxy resolves (address type 3).
        std::string request("\x05\x01\x00\x03", 4);
        request.push_back(static_cast<char>(name.size()));
        request.append(name);
        request.push_back(static_cast<char>((port_ >> 8) & 0xFF));
        request.push_back(static_cast<char>(port_ & 0xFF));
        // The new step reads whatever the proxy already sent after its greeting answer; with fewer
        // than two bytes buffered, it adds nothing.
        return request + FeedSocks();
    }
    // Version, reply, reserved, address type, address, port.
    if (in_.size() < 2)
        return {};
    if (in_[0] != 5)
        return Fail("not a SOCKS5 proxy");
    const auto reply = static_cast<unsigned char>(in_[1]);
    // The reply code is checked as soon as two bytes have come, without waiting for the rest of
    // the answer.
    if (reply != 0)
        return Fail(std::string("refused the tunnel to ") + host_ + ": " + SocksReason(reply));
    if (in_.size() < 5)
        return {};
    std::size_t addressLength = 0;
    switch (in_[3]) {
    case 1:
        addressLength = 4;
        break;
    case 3:
        addressLength = 1 + static_cast<unsigned char>(in_[4]);
        break;
    case 4:
        addressLength = 16;
        break;
    default:
        return Fail("an unknown address type in its answer");
    }
    // Four head bytes, the address and a two-byte port: an IPv4 answer takes 10 bytes, and one
    // with a 9-byte name takes 4 + 10 + 2 = 16.
    const std::size_t total = 4 + addressLength + 2;
    if (in_.size() < total)
        return {};
    state_ = State::Open;
    leftover_ = in_.substr(total);
    in_.clear();
    return {};
}

std::string ProxyTunnel::FeedHttp() {
    const auto end = in_.find("\r\n\r\n");
    if (end == std::string::npos) {
        // The limit is checked only while no blank line has come, so a head completed within one
        // larger Feed is still read.
        if (in_.size() > kReplyLimit)
            return Fail("an answer head too long");
        return {};
    }
    const std::string line = in_.substr(0, in_.find("\r\n"));
    // "HTTP/1.x 2xx ..." opens the tunnel; anything else refuses it.
    const bool ok = line.size() >= 12 && line.compare(0, 7, "HTTP/1.") == 0 && line[8] == ' ' && line[9] == '2' &&
                    std::isdigit(static_cast<unsigned char>(line[10])) &&
                    std::isdigit(static_cast<unsigned char>(line[11])) && (line.size() == 12 || line[12] == ' ');
    // The byte at index 7, the minor version, may be anything. "HTTP/1.1 200 Connection
    // established" opens the tunnel, while "HTTP/1.0 407 Proxy Authentication Required" fails.
    if (!ok)
        return Fail("refused the tunnel to " + host_ + ": " + Printable(line));
    state_ = State::Open;
    // Skips the four bytes of the blank line; what follows is the server's.
    leftover_ = in_.substr(end + 4);
    in_.clear();
    return {};
}

} // namespace tw
