// A TLS front for a plain test server. The Windows tests run under Wine,
// which has no TLS server side; their TLS test servers are this Linux
// program, started by the test (Wine starts Linux programs too), in front of
// the test's own plain server. It listens with a test certificate and once a
// handshake is done carries the bytes of that connection to the plain server
// and back, unchanged. It connects to the test's control port, sends its own
// port there on a line, and ends when that connection ends: when the test lets
// it go, or ends. (A Linux program started by Wine gets no pipes for its
// standard input and output.)
//
//   tls-relay <listen address> <certificate.pem> <key.pem> <plain server port> <control port>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

#include <cstdio>

namespace {

QByteArray ReadFile(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each side's bytes go to the other; when one side closes, so does the other
// once what it was sent has gone out.
void Join(QTcpSocket* client, QTcpSocket* plain) {
    QObject::connect(client, &QTcpSocket::readyRead, plain, [client, plain] { plain->write(client->readAll()); });
    QObject::connect(plain, &QTcpSocket::readyRead, client, [client, plain] { client->write(plain->readAll()); });
    QObject::connect(client, &QTcpSocket::disconnected, plain, &QTcpSocket::disconnectFromHost);
    QObject::connect(plain, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(plain, &QTcpSocket::disconnected, plain, &QObject::deleteLater);
    // Bytes that came with the end of the handshake.
    if (client->bytesAvailable() > 0)
        plain->write(client->readAll());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: tls-relay <listen address> <certificate.pem> <key.pem> <plain server port> "
                             "<control port>\n");
        return 2;
    }
    const QHostAddress address(QString::fromLatin1(argv[1]));
    const quint16 plainPort = static_cast<quint16>(QByteArray(argv[4]).toUShort());
    const quint16 controlPort = static_cast<quint16>(QByteArray(argv[5]).toUShort());

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(ReadFile(argv[2])));
    config.setPrivateKey(QSslKey(ReadFile(argv[3]), QSsl::Ec));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (config.localCertificate().isNull() || config.privateKey().isNull() || plainPort == 0 || controlPort == 0) {
        std::fprintf(stderr, "tls-relay: cannot load %s and %s\n", argv[2], argv[3]);
        return 2;
    }
    QSslServer server;
    server.setSslConfiguration(config);
    // A client under Wine may take its time.
    server.setHandshakeTimeout(60000);
    if (!server.listen(address, 0)) {
        std::fprintf(stderr, "tls-relay: cannot listen on %s\n", argv[1]);
        return 1;
    }
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [&] {
        while (QTcpSocket* client = server.nextPendingConnection()) {
            auto* plain = new QTcpSocket(&server);
            plain->connectToHost(address, plainPort);
            Join(client, plain);
        }
    });

    QTcpSocket control;
    QObject::connect(&control, &QTcpSocket::connected, &app,
                     [&] { control.write(QByteArray::number(server.serverPort()) + "\n"); });
    QObject::connect(&control, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&control, &QTcpSocket::errorOccurred, &app, [&] {
        std::fprintf(stderr, "tls-relay: control connection: %s\n", qPrintable(control.errorString()));
        app.exit(1);
    });
    control.connectToHost(address, controlPort);
    return app.exec();
}
