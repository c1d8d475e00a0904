#include "web/NetworkRules.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QSslSocket>
#include <QThread>
#include <atomic>
#include <memory>

namespace tw {

namespace {
// The system's trusted authorities, read once on a thread of their own:
// reading the whole store takes a while, and it does not change while the
// program runs.
class AuthorityReading {
public:
    AuthorityReading()
        : thread_(QThread::create([this] {
              list_ = QSslConfiguration::systemCaCertificates();
              done_ = true;
          })) {
        // Qt's TLS backend is loaded here, on the window's thread, and only
        // the reading goes to the other: a backend first loaded by a thread
        // that then ends left the Windows program hanging at its exit.
        QSslSocket::supportsSsl();
        thread_->start();
    }
    ~AuthorityReading() { thread_->wait(); }

    bool Done() const { return done_; }
    const QList<QSslCertificate>& List() {
        thread_->wait();
        return list_;
    }

private:
    QList<QSslCertificate> list_;
    std::atomic<bool> done_ = false;
    std::unique_ptr<QThread> thread_;
};

AuthorityReading* gReading = nullptr;

AuthorityReading& Reading() {
    if (!gReading) {
        gReading = new AuthorityReading;
        // As the application ends, before Qt and OpenSSL let go of their TLS
        // state: the thread has ended (OpenSSL frees its per-thread state
        // then) and the certificates are freed while they still can be.
        qAddPostRoutine([] {
            delete gReading;
            gReading = nullptr;
        });
    }
    return *gReading;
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
        config.setCaCertificates(Reading().List() + extraAuthorities);
    return config;
}

bool TlsSetUpReady() {
    return !ExtraAuthoritiesNamed() || Reading().Done();
}

} // namespace tw
