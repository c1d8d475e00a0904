#pragma once

// The proxy's answers while a tunnel opens. The first byte picks the kind
// (even: SOCKS5, odd: HTTP CONNECT); the rest is what the proxy sends. Fed
// whole and fed a byte at a time, the tunnel must end in the same state with
// the same leftover and error, and send the same bytes.
#include "tests/fuzz/Harness.h"
#include "web/core/Proxy.h"

namespace tw::fuzz {

struct TunnelRun {
    ProxyTunnel::State state;
    std::string sent, leftover, error;
};

inline TunnelRun RunTunnel(const ProxySetting& proxy, std::string_view answer, std::size_t step) {
    ProxyTunnel tunnel(proxy, "origin.example", 443);
    TunnelRun run{ProxyTunnel::State::Waiting, tunnel.Start(), {}, {}};
    for (std::size_t at = 0; at < answer.size(); at += step)
        run.sent += tunnel.Feed(answer.substr(at, step));
    tunnel.FeedEof();
    run.state = tunnel.CurrentState();
    run.leftover = tunnel.Leftover();
    run.error = tunnel.Error();
    return run;
}

inline std::string CheckProxyTunnel(std::string_view input, Meter& meter) {
    if (input.empty())
        return {};
    ProxySetting proxy;
    proxy.kind = (static_cast<unsigned char>(input[0]) & 1) ? ProxySetting::Http : ProxySetting::Socks5;
    proxy.host = "proxy.example";
    proxy.port = 1080;
    const std::string_view answer = input.substr(1);
    TunnelRun whole, piecewise;
    {
        auto scope = meter.Measure();
        whole = RunTunnel(proxy, answer, answer.size() + 1);
        piecewise = RunTunnel(proxy, answer, 1);
    }
    if (whole.state != piecewise.state || whole.sent != piecewise.sent || whole.leftover != piecewise.leftover ||
        whole.error != piecewise.error)
        return "feeding a byte at a time ends otherwise than feeding at once";
    if (whole.state == ProxyTunnel::State::Waiting)
        return "the tunnel still waits after the proxy closed";
    if (whole.state == ProxyTunnel::State::Failed && (whole.error.empty() || !whole.leftover.empty()))
        return "a failed tunnel without its reason, or with bytes for the server";
    if (whole.state == ProxyTunnel::State::Open && !whole.error.empty())
        return "an open tunnel with an error";
    if (whole.leftover.size() > answer.size())
        return "more leftover than the proxy sent";
    return {};
}

inline const Target kProxyTunnelTarget{"proxy_tunnel", CheckProxyTunnel, {}};

} // namespace tw::fuzz
