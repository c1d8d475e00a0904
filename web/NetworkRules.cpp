/*
 * Turns the program's proxy setting into Qt's proxy, and turns a host as written into the form
 * Qt's sockets take.
 */
#include "web/NetworkRules.h"

namespace tw {

QNetworkProxy QtProxy(const ProxySetting& proxy) {
    switch (proxy.kind) {
    case ProxySetting::Socks5:
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, QtHost(proxy.host), proxy.port);
    case ProxySetting::Http:
        return QNetworkProxy(QNetworkProxy::HttpProxy, QtHost(proxy.host), proxy.port);
    case ProxySetting::None:
        break;
    }
    // None, and any kind the switch does not name, connects straight with no proxy.
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QString QtHost(const std::string& host) {
    // For example, "[::1]" becomes "::1", while "[]" has size 2 and stays as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return QString::fromStdString(host.substr(1, host.size() - 2));
    return QString::fromStdString(host);
}

} // namespace tw
