#pragma once

#include <QObject>
#include <QSslConfiguration>
#include <memory>

namespace tw {

// The trust of every TLS connection the program makes itself, the page
// downloads (HttpClient) and the security image (ImageView) alike: TLS 1.2
// or newer, the peer's certificate verified, trusting the system's
// authorities and, where the environment variable SSL_CERT_FILE names a PEM
// file, the certificates in it too (the convention company proxies and test
// set-ups rely on).
//
// The window makes one and hands it to both. With SSL_CERT_FILE set, the
// system's authorities are read once, at the first need, on a thread this
// object owns: reading them takes a few hundred milliseconds that the window
// should not freeze for. The thread is waited for when the object goes.
class TlsTrust : public QObject {
public:
    explicit TlsTrust(QObject* parent = nullptr);
    ~TlsTrust() override;
    TlsTrust(const TlsTrust&) = delete;
    TlsTrust& operator=(const TlsTrust&) = delete;

    // The settings for a connection. The file is read again for every call;
    // the system's authorities once, and if they are still being read, this
    // waits for them.
    QSslConfiguration Configuration();
    // Whether Configuration would answer without waiting; starts the
    // reading when it is needed and has not begun.
    bool Ready();

private:
    class Reading;
    Reading& StartedReading();

    std::unique_ptr<Reading> reading_;
};

} // namespace tw
