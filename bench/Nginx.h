#pragma once

// Debian's nginx-light on a free loopback port, with a configuration of its
// own in a temporary folder, for the floors of the network benchmarks (ab
// fetching from it) and as the server the program's runs ask. Stopped when
// it goes. tools/setup-deps.sh bench installs it.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <string>

namespace tw::bench {

class Nginx {
public:
    // location: the server block's location lines, which say what it answers.
    explicit Nginx(const std::string& location) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port_ = probe.serverPort();
        probe.close();
        const QString d = dir_.path();
        QFile conf(d + "/nginx.conf");
        conf.open(QIODevice::WriteOnly);
        conf.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                  "pid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                  "events { worker_connections 256; }\n"
                                  "http {\n  access_log off;\n  client_body_temp_path %1/body;\n"
                                  "  server {\n    listen 127.0.0.1:%2;\n"
                                  "    %3\n  }\n}\n")
                       .arg(d)
                       .arg(port_)
                       .arg(QString::fromStdString(location))
                       .toUtf8());
        conf.close();
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start("nginx", {"-c", d + "/nginx.conf", "-p", d + "/"});
        if (!process_.waitForStarted(5000))
            return;
        // Ready once it accepts a connection.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 5000 && process_.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(200)) {
                ready_ = true;
                return;
            }
            QTest::qWait(20);
        }
    }
    ~Nginx() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool Ready() const { return ready_; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    bool ready_ = false;
};

} // namespace tw::bench
