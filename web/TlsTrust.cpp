#include "web/TlsTrust.h"

#include <QSslCertificate>
#include <QSslSocket>
#include <QThread>
#include <atomic>

namespace tw {

namespace {
bool ExtraAuthoritiesNamed() {
    return !qEnvironmentVariableIsEmpty("SSL_CERT_FILE");
}
} // namespace

// The system's trusted authorities, read on a thread of their own: reading
// the whole store takes a while, and it does not change while the program
// runs.
class TlsTrust::Reading {
public:
    Reading()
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
    // Before Qt and OpenSSL let go of their TLS state: the thread has ended
    // (OpenSSL frees its per-thread state then) and the certificates go
    // while they still can.
    ~Reading() { thread_->wait(); }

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

TlsTrust::TlsTrust(QObject* parent) : QObject(parent) {}

TlsTrust::~TlsTrust() = default;

TlsTrust::Reading& TlsTrust::StartedReading() {
    if (!reading_)
        reading_ = std::make_unique<Reading>();
    return *reading_;
}

QSslConfiguration TlsTrust::Configuration() {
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
        config.setCaCertificates(StartedReading().List() + extraAuthorities);
    return config;
}

bool TlsTrust::Ready() {
    return !ExtraAuthoritiesNamed() || StartedReading().Done();
}

} // namespace tw
