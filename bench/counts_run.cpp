// A "Gather Data" run over 1,000 rows through the real window against nginx
// on loopback, beside ab -c1 fetching the same page from the same server the
// same number of times (3,000: three engines per row), in the same run. The
// run also reports the longest stretch in which the window handled no events
// (a timer ticking every 2 ms is late by that much).
//
// The benchmark starts Debian's nginx-light itself, on a free loopback port,
// with a configuration of its own in a temporary folder, and stops it at the
// end; ab comes from apache2-utils. Both are installed by
// tools/setup-deps.sh bench.
#include "app/FMain.h"
#include "app/Startup.h"
#include "base/Paths.h"
#include "bench/EnginePage.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/WindowDriver.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kRows = 1000;
constexpr int kRequests = 3 * kRows;

const std::string& kPage = tw::bench::kEnginePage;

class Nginx {
public:
    Nginx() {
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
                                  "    location / { default_type text/html; return 200 '%3'; }\n  }\n}\n")
                       .arg(d)
                       .arg(port_)
                       .arg(QString::fromStdString(kPage))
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

// Started by main, after the application object, and stopped before it goes.
Nginx* gServer = nullptr;

Nginx& Server() {
    return *gServer;
}

// Ticks every 2 ms and keeps the longest time between two ticks.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start() {
        clock_.start();
        last_ = 0;
        longest_ = 0;
        timer_.start(2);
    }
    double StopMs() {
        timer_.stop();
        longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
        return static_cast<double>(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

void FillRows(const tw::test::WindowDriver& window) {
    window.Rows().ClearRows();
    for (int i = 0; i < kRows; ++i)
        window.Rows().AddKeywordRow(i + 1, "keyword number " + std::to_string(i), "");
}

void BM_GatherDataAgainstNginx(benchmark::State& state) {
    if (!Server().Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    QTemporaryDir folder;
    tw::SetProgramFolderForTesting(folder.path().toStdString());
    const QByteArray host = QByteArray::fromStdString(Server().HostPort());
    for (const char* variable : {"TARNWICK_GOOGLE_HOST", "TARNWICK_YAHOO_HOST", "TARNWICK_MSN_HOST"})
        qputenv(variable, host);
    tw::TfrmMain main;
    main.show();
    const tw::test::WindowDriver window(main);
    StallMeter stalls;
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillRows(window);
        state.ResumeTiming();
        const tw::test::DialogDriver precise([](tw::test::DialogDriver& d) { d.Click("btnOk"); });
        stalls.Start();
        window.Click("btnGatherData");
        longestStall = std::max(longestStall, stalls.StopMs());
        if (window.Cell(kRows - 1, 5) != "5,678 results")
            state.SkipWithError("the run did not fill every row");
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["longest_stall_ms"] = longestStall;
}
BENCHMARK(BM_GatherDataAgainstNginx)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: ab, one connection per request, the same number of requests
// for a page with the same path and query from the same server.
void BM_AbFloor(benchmark::State& state) {
    if (!Server().Ready()) {
        state.SkipWithError("nginx did not start (tools/setup-deps.sh bench installs it)");
        return;
    }
    const QString url = QString::fromStdString("http://" + Server().HostPort() + "/search?q=%22keyword+number+1%22");
    for (auto _ : state) {
        QProcess ab;
        ab.start("ab", {"-q", "-c1", "-n", QString::number(kRequests), url});
        if (!ab.waitForFinished(60000) || ab.exitCode() != 0 ||
            !ab.readAllStandardOutput().contains("Failed requests:        0"))
            state.SkipWithError("ab failed (tools/setup-deps.sh bench installs it)");
    }
    state.counters["requests_per_s"] = benchmark::Counter(
        static_cast<double>(kRequests) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["floor"] = 1;
}
BENCHMARK(BM_AbFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tw::InitBuiltInResources();
    tw::FailureReport::SetPresenter([](const tw::FailureReport::Entry&) {});
    tw::MessageBoxSeam::SetFallback(
        [](const std::string&, tw::MessageButtons) { return static_cast<int>(tw::mrCancel); });
    benchmark::Initialize(&argc, argv);
    Nginx nginx;
    gServer = &nginx;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
