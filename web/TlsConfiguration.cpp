#include "web/TlsConfiguration.h"

#include <QSslCertificate>

namespace tw {

namespace {
const QList<QSslCertificate>& SystemAuthorities() {
    // Reading the system store takes a while; it does not change while the
    // program runs.
    static const QList<QSslCertificate> authorities = QSslConfiguration::systemCaCertificates();
    return authorities;
}
} // namespace

QSslConfiguration ClientTlsConfiguration() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QList<QSslCertificate> authorities = SystemAuthorities();
    const QString extra = qEnvironmentVariable("SSL_CERT_FILE");
    if (!extra.isEmpty())
        authorities += QSslCertificate::fromPath(extra, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    config.setCaCertificates(authorities);
    return config;
}

} // namespace tw
