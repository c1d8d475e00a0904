#include "web/NetworkRules.h"

#include <QSslCertificate>
#include <QThreadPool>
#include <chrono>
#include <future>
#include <memory>

namespace tw {

namespace {
// Reading the whole system store takes a while; it does not change while
// the program runs. Read once, on the global pool, which the application
// waits for before it goes.
const std::shared_future<QList<QSslCertificate>>& SystemAuthorities() {
    static const std::shared_future<QList<QSslCertificate>> authorities = [] {
        auto promise = std::make_shared<std::promise<QList<QSslCertificate>>>();
        std::shared_future<QList<QSslCertificate>> future = promise->get_future().share();
        QThreadPool::globalInstance()->start(
            [promise] { promise->set_value(QSslConfiguration::systemCaCertificates()); });
        return future;
    }();
    return authorities;
}

bool ExtraAuthoritiesNamed() {
    return !qEnvironmentVariableIsEmpty("SSL_CERT_FILE");
}
} // namespace

QNetworkProxy QtProxy(const ProxySetting& proxy) {
    switch (proxy.kind) {
    case ProxySetting::Socks5:
        return QNetworkProxy(QNetworkProxy::Socks5Proxy, QtHost(proxy.host), proxy.port);
    case ProxySetting::Http:
        return QNetworkProxy(QNetworkProxy::HttpProxy, QtHost(proxy.host), proxy.port);
    case ProxySetting::None:
        break;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QString QtHost(const std::string& host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        return QString::fromStdString(host.substr(1, host.size() - 2));
    return QString::fromStdString(host);
}

QSslConfiguration ClientTlsConfiguration() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString extra = qEnvironmentVariable("SSL_CERT_FILE");
    const QList<QSslCertificate> extraAuthorities =
        extra.isEmpty() ? QList<QSslCertificate>()
                        : QSslCertificate::fromPath(extra, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    // Without extra authorities the system store is looked up as needed,
    // which is cheaper than handing every connection the whole list; adding
    // any switches that off, so then the list is whole.
    if (!extraAuthorities.isEmpty())
        config.setCaCertificates(SystemAuthorities().get() + extraAuthorities);
    return config;
}

bool TlsSetUpReady() {
    return !ExtraAuthoritiesNamed() ||
           SystemAuthorities().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace tw
