#pragma once

#include <QSslConfiguration>

namespace tw {

// The TLS settings of every connection the program makes itself: TLS 1.2 or
// newer, the peer's certificate verified, trusting the system's authorities
// and, where the environment variable SSL_CERT_FILE names a PEM file, the
// certificates in it too (the convention company proxies and test set-ups
// rely on). The file is read again for every call.
QSslConfiguration ClientTlsConfiguration();

} // namespace tw
