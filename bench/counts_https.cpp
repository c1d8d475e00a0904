// A "Gather Data" run over 200 rows whose engines answer over TLS, as today's
// engines do: every plain http address is redirected to an https server
// (certificate from the test authority, trusted through SSL_CERT_FILE).
// Beside it the same run over plain http. Each has a floor: the same
// exchanges made one after another by blocking sockets, and by OpenSSL's own
// client calls for the TLS ones (handshake and verification included, no
// session reuse, as the client does), the page written and read back.
#include "app/FMain.h"
#include "base/Paths.h"
#include "bench/EnginePage.h"
#include "bench/ServerThread.h"
#include "bench/WindowBench.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/WindowDriver.h"
#include "web/core/PageText.h"
#include "web/core/Request.h"

#include <QTemporaryDir>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Three requests per row, matching the three engine host variables that PointEnginesAt sets, so
// each floor iteration makes 600 exchanges.
constexpr int kRows = 200;
constexpr int kRequests = 3 * kRows;

const std::string& kPage = tw::bench::kEnginePage;

// A plain engine host answering itself, one redirecting to https, and the
// https host.
struct Engines {
    // Declared before thread, so these exist when its constructor writes them from the server
    // thread. That constructor returns only after make has run.
    std::string plain, redirecting, secure;
    quint16 plainPort = 0, redirectingPort = 0, securePort = 0;
    tw::bench::ServerThread thread{[this] {
        struct Servers {
            tw::test::TestHttpServer plain, redirecting, secure{tw::test::TlsIdentity{"localhost"}};
        };
        auto s = std::make_shared<Servers>();
        s->plain.SetFallback(tw::test::Reply::Ok(kPage));
        s->secure.SetFallback(tw::test::Reply::Ok(kPage));
        // Every request to this host gets a 301 to the secure server's /search, so each https
        // exchange costs two connections.
        s->redirecting.SetFallback(tw::test::Reply::Redirect(s->secure.Url("/search"), 301));
        plain = s->plain.HostPort();
        redirecting = s->redirecting.HostPort();
        secure = s->secure.HostPort();
        plainPort = s->plain.Port();
        redirectingPort = s->redirecting.Port();
        securePort = s->secure.Port();
        // The returned pointer keeps all three servers alive until the server thread's event loop
        // ends.
        return std::static_pointer_cast<void>(s);
    }};
};

void PointEnginesAt(const std::string& hostPort) {
    // All three variables name one server, so every request of the run goes to it.
    for (const char* variable : {"TARNWICK_GOOGLE_HOST", "TARNWICK_YAHOO_HOST", "TARNWICK_MSN_HOST"})
        qputenv(variable, QByteArray::fromStdString(hostPort));
}

void FillRows(const tw::test::WindowDriver& window) {
    // Refilled outside the timed part, so each iteration starts from rows with empty count cells.
    window.Rows().ClearRows();
    for (int i = 0; i < kRows; ++i)
        window.Rows().AddKeywordRow(i + 1, "keyword number " + std::to_string(i), "");
}

void Run(benchmark::State& state, bool secure) {
    QTemporaryDir folder;
    // The branding and download files are looked for in the program folder, here a fresh temporary
    // folder.
    tw::SetProgramFolderForTesting(folder.path().toStdString());
    // Lets the program's TLS client trust the test authority behind the https server's
    // certificate.
    qputenv("SSL_CERT_FILE", QByteArray::fromStdString(tw::test::TlsFile("ca.pem")));
    Engines engines;
    PointEnginesAt(secure ? engines.redirecting : engines.plain);
    tw::TfrmMain main;
    main.show();
    const tw::test::WindowDriver window(main);
    for (auto _ : state) {
        state.PauseTiming();
        FillRows(window);
        state.ResumeTiming();
        // Clicks btnOk on the dialog that the Gather Data button brings up, so nothing waits for a
        // person.
        const tw::test::DialogDriver precise([](tw::test::DialogDriver& d) { d.Click("btnOk"); });
        window.Click("btnGatherData");
        window.WaitForRunsToEnd(600000);
        // The last row's column 5 must hold the text of kEnginePage's "count" span; anything else
        // means the run stopped short.
        if (window.Cell(kRows - 1, 5) != "5,678 results")
            state.SkipWithError("the run did not fill every row");
    }
    // kIsRate divides by elapsed time, giving rows per second over all iterations.
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(kRows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Clears the override so that later benchmarks see the real program folder.
    tw::SetProgramFolderForTesting({});
}

void BM_GatherDataHttp(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_GatherDataHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GatherDataHttps(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_GatherDataHttps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floors' client: blocking sockets, and OpenSSL for https.
class BareClient {
public:
    BareClient() : ctx_(SSL_CTX_new(TLS_client_method())) {
        // TLS 1.2 or later, peer verification against the test authority, and no session cache or
        // tickets, so every fetch pays a full handshake.
        SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
        SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_load_verify_locations(ctx_, tw::test::TlsFile("ca.pem").c_str(), nullptr);
        SSL_CTX_set_session_cache_mode(ctx_, SSL_SESS_CACHE_OFF);
        SSL_CTX_set_options(ctx_, SSL_OP_NO_TICKET);
    }
    ~BareClient() { SSL_CTX_free(ctx_); }

    // The whole reply, or empty on failure.
    std::string Fetch(quint16 port, const std::string& request, bool secure) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        std::string reply;
        // A failed connect leaves the reply empty, which Floor treats as a failed fetch.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
            reply = secure ? FetchTls(fd, request) : FetchPlain(fd, request);
        ::close(fd);
        return reply;
    }

private:
    std::string FetchPlain(int fd, const std::string& request) {
        ::send(fd, request.data(), request.size(), 0);
        std::string reply;
        // Reads until the server closes the connection or an error occurs, so the reply holds
        // whatever arrived before that.
        for (ssize_t n; (n = ::recv(fd, buffer_, sizeof buffer_, 0)) > 0;)
            reply.append(buffer_, static_cast<std::size_t>(n));
        return reply;
    }
    std::string FetchTls(int fd, const std::string& request) {
        SSL* ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), "127.0.0.1");
        std::string reply;
        // SSL_connect does the handshake and verification; if it or the write fails, the reply
        // stays empty.
        if (SSL_connect(ssl) == 1 && SSL_write(ssl, request.data(), static_cast<int>(request.size())) > 0)
            for (int n; (n = SSL_read(ssl, buffer_, sizeof buffer_)) > 0;)
                reply.append(buffer_, static_cast<std::size_t>(n));
        // SSL_free leaves the socket open; Fetch closes it afterwards.
        SSL_free(ssl);
        return reply;
    }

    SSL_CTX* ctx_;
    char buffer_[65536];
};

void Floor(benchmark::State& state, bool secure) {
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/test.html";
    Engines engines;
    BareClient client;
    // Both requests are built once, outside the timed loop.
    const std::string plainRequest = tw::BuildRequest(*tw::ParseHttpAddress("http://" + engines.plain + "/s?q=x"), {});
    const std::string secureRequest =
        tw::BuildRequest(*tw::ParseHttpAddress("https://" + engines.secure + "/search"), {});
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            // For https this first fetch only returns the redirect. Its reply is then replaced by
            // the secure fetch, following the 301 as the program does.
            std::string reply = client.Fetch(secure ? engines.redirectingPort : engines.plainPort, plainRequest, false);
            if (secure)
                reply = client.Fetch(engines.securePort, secureRequest, true);
            // The body starts after the first blank line; a reply without one means a fetch
            // failed, and the benchmark stops.
            const std::size_t bodyAt = reply.find("\r\n\r\n");
            if (bodyAt == std::string::npos) {
                state.SkipWithError("a fetch failed");
                return;
            }
            // Writing the body to test.html and reading it back whole is the file round trip this
            // floor counts for each exchange.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << reply.substr(bodyAt + 4);
            std::ifstream in(path, std::ios::binary);
            const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(tw::PageTextFromBody(body));
        }
    }
    state.counters["rows_per_s"] = benchmark::Counter(
        static_cast<double>(kRows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GatherDataHttpFloor(benchmark::State& state) {
    Floor(state, false);
}
BENCHMARK(BM_GatherDataHttpFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GatherDataHttpsFloor(benchmark::State& state) {
    Floor(state, true);
}
BENCHMARK(BM_GatherDataHttpsFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Must come before any benchmark runs: it makes the offscreen application and takes Google
    // Benchmark's arguments out of argc and argv.
    tw::bench::WindowBench bench(argc, argv);
    return tw::bench::WindowBench::Run();
}
