// engines.ini end to end: the real window, its fetcher and a scripted server
// on 127.0.0.1 standing in for every engine.
#include "sources/SettingsFiles.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/TestHttpServer.h"
#include "web/HttpClient.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <map>

namespace tw {
namespace {

using test::Reply;

// Writes engines.ini files into the fixture's program folder and the user's settings path, then
// runs the real window against one scripted server that answers for every engine.
class EngineFileWindowTest : public test::GatherDataFixture {
protected:
    // Written in binary mode so that the "\n" line ends reach the parser exactly as given.
    void WriteProgramFile(const std::string& text) const {
        std::ofstream(FolderPath() + "/engines.ini", std::ios::binary) << text;
    }
    // The user's file may sit in a folder that does not exist yet, so that folder is made first.
    // The ASSERT only returns from this helper, so a test calling it goes on after a failure.
    void WriteUserFile(const std::string& text) const {
        const std::string path = UserSettingsFilePath();
        ASSERT_FALSE(path.empty());
        QDir().mkpath(QString::fromStdString(FolderPart(path)));
        std::ofstream(path, std::ios::binary) << text;
    }
    // The window goes first, then the user's file, which is removed so that it cannot carry into
    // the next test.
    void TearDown() override {
        window.reset();
        std::remove(UserSettingsFilePath().c_str());
        GatherDataFixture::TearDown();
    }
    // Every engine at the server, each under a path of its own.
    std::string EnginesAtTheServer(const std::string& extra = {}) const {
        // The extra lines follow Google's Address line and come before [Yahoo], so they belong to
        // the Google section alone. For example, "PauseMs=300\n" pauses Google only. With precise
        // search, {quote} puts %22 around the keyword, which gives "/g?q=%22a%22".
        const std::string base = "http://" + server.HostPort();
        return "[Google]\nAddress=" + base + "/g?q={quote}{keyword}{quote}\n" + extra + "[Yahoo]\nAddress=" + base +
               "/y?p={keyword}\n[Msn]\nAddress=" + base + "/m?q={keyword}\n";
    }
    // The dialog's answer is scheduled before the click because the click opens the dialog
    // modally. After 20 s the watchdog sets Stop and closes the server's connections, so a hung
    // run still ends. That limit is below the 30 s wait, so the watchdog always fires first.
    void Gather() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the run did not end";
            test::WindowDriver(*window).SetStopRequested(true);
            server.CloseAll();
        });
        watchdog.start(20000);
        AnswerSearchDialog(Ok);
        ClickGatherData(*window);
        FinishDrivers();
        EXPECT_TRUE(test::WindowDriver(*window).WaitForRunsToEnd(30000));
    }
    QVariant CellData(int row, int column, int role) const {
        return test::WindowDriver(*window).CellData(row, column, role);
    }

    test::TestHttpServer server;
    std::unique_ptr<TfrmMain> window;
};

// Three keywords times three engines gives nine requests. The lower-case "[google]" section in the
// user's file still merges into Google.
TEST_F(EngineFileWindowTest, ProfilesSendTheirHeadersAndKeepTheirPause) {
    WriteProgramFile(EnginesAtTheServer("UserAgent=Tester/1.0\nHeader2=Accept-Language: de\nPauseMs=300\n"));
    // The user's file goes over the program folder's, key by key.
    WriteUserFile("[google]\nHeader1=X-Api-Key: k1\n");
    window = MakeWindow();
    test::WindowDriver w(*window);
    for (const char* k : {"a", "b", "c"})
        w.Rows().AddKeywordRow(w.RowCount() + 1, k, "");
    // Holds the latest arrival time of each target. The pause is measured between Google's
    // requests for consecutive rows.
    std::map<std::string, std::chrono::steady_clock::time_point> seen;
    server.OnRequest = [&](const std::string& target, const std::string&) {
        seen[target] = std::chrono::steady_clock::now();
    };
    server.SetFallback(Reply::Ok(test::GooglePage("7")));
    Gather();

    // Requests come row by row and, within a row, in engine order: [0] is row a's Google request
    // and [1] is row a's Yahoo request.
    ASSERT_EQ(server.Requests().size(), 9u);
    const std::string& google = server.Requests()[0];
    EXPECT_EQ(google.substr(0, google.find("\r\n")), "GET /g?q=%22a%22 HTTP/1.1");
    // The header order is expected as User-Agent, then Header1 from the user's file, then Header2
    // from the program's file.
    EXPECT_NE(google.find("\r\nUser-Agent: Tester/1.0\r\nX-Api-Key: k1\r\nAccept-Language: de\r\n"), std::string::npos)
        << google;
    const std::string& yahoo = server.Requests()[1];
    // Yahoo got none of Google's extra lines, so it keeps the default agent and sends no key
    // header.
    EXPECT_NE(yahoo.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"), std::string::npos) << yahoo;
    EXPECT_EQ(yahoo.find("X-Api-Key"), std::string::npos);
    // Checked first because the map's operator[] would add a zero time point for a target never
    // seen, and the differences below would then mean nothing.
    ASSERT_EQ(seen.count("/g?q=%22a%22") + seen.count("/g?q=%22b%22") + seen.count("/g?q=%22c%22"), 3u);
    EXPECT_GE(seen["/g?q=%22b%22"] - seen["/g?q=%22a%22"], std::chrono::milliseconds(300));
    EXPECT_GE(seen["/g?q=%22c%22"] - seen["/g?q=%22b%22"], std::chrono::milliseconds(300));
    EXPECT_EQ(w.Column(3), (std::vector<std::string>{"7", "7", "7"}));
}

// With an hour's pause, only Stop cutting the pause can end the run before the watchdog.
TEST_F(EngineFileWindowTest, StopEndsAPauseAtOnce) {
    WriteProgramFile(EnginesAtTheServer("PauseMs=3600000\n"));
    window = MakeWindow();
    test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "a", "");
    w.Rows().AddKeywordRow(2, "b", "");
    server.SetFallback(Reply::Ok(test::GooglePage("7")));
    server.OnRequest = [&](const std::string& target, const std::string&) {
        // Row a's last request is answered; Stop comes during the hour's
        // pause before row b's Google request.
        if (target == "/m?q=a")
            QTimer::singleShot(50, [&w] { w.Click("btnGatherData"); });
    };
    Gather();
    // Row a's three requests and nothing more: row b's Google request never went out.
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_EQ(w.Text("btnGatherData"), "Gather Data");
    EXPECT_TRUE(w.StopRequested());
}

// Column 3 is Google, 4 is Yahoo and 5 is Msn. A tooltip holds the address, the status line with
// its host, and a note when no count was parsed.
TEST_F(EngineFileWindowTest, EveryAskedCellTellsWhatItsRequestBrought) {
    WriteProgramFile(EnginesAtTheServer());
    window = MakeWindow();
    test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    w.Rows().AddKeywordRow(2, "tennis", "");
    server.Route("/g?q=%22golf+clubs%22", Reply::Ok(test::GooglePage("2,340")));
    server.Route("/y?p=golf+clubs", Reply::Ok("<html>nothing here</html>"));
    server.Route("/m?q=golf+clubs", Reply::Status(429, "Too Many Requests"));
    Gather();

    const std::string base = "http://" + server.HostPort();
    const std::string ok = "HTTP/1.1 200 OK from " + server.HostPort();
    EXPECT_EQ(CellData(0, 3, Qt::ToolTipRole).toString().toStdString(), base + "/g?q=%22golf+clubs%22\n" + ok);
    EXPECT_EQ(CellData(0, 4, Qt::ToolTipRole).toString().toStdString(),
              base + "/y?p=golf+clubs\n" + ok + "\nno count between the markers");
    const std::string refused = "HTTP/1.1 429 Too Many Requests from " + server.HostPort();
    EXPECT_EQ(CellData(0, 5, Qt::ToolTipRole).toString().toStdString(), base + "/m?q=golf+clubs\n" + refused);
    // The texts stay as the run writes them; cells never asked have no tooltip.
    EXPECT_EQ(w.Cell(0, 3), "2,340");
    EXPECT_EQ(w.Cell(0, 4), "");
    // Row 1's Google cell has no tooltip, so it was not asked in this run.
    EXPECT_FALSE(CellData(1, 3, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(CellData(0, 1, Qt::ToolTipRole).isValid());

    // Screen readers get the same through the table's accessible cells.
    EXPECT_EQ(CellData(0, 5, Qt::AccessibleDescriptionRole), CellData(0, 5, Qt::ToolTipRole));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.Find<QTableView>("lvwItems"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 5);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), base + "/m?q=golf+clubs\n" + refused);

    // For a source of the user's own the status bar names what went wrong,
    // and the reason beside it.
    auto* status = w.Find<QLabel>("MainStatusPanel");
    EXPECT_EQ(w.Text("MainStatusPanel"), "Msn failed: " + refused);
    EXPECT_EQ(status->toolTip().toStdString(), refused);
    EXPECT_EQ(status->accessibleDescription().toStdString(), refused);
}

// The program file has an empty CountTo, and the user's file has the misspelt key "Adress". Both
// are reported in a single message, each with its path and line number.
TEST_F(EngineFileWindowTest, ABrokenLineIsNamedOnceAtStartAndTheRestApplies) {
    WriteProgramFile("[Google]\nCountTo=\nPauseMs=5\n[Network]\nProxy=socks5://127.0.0.1:1080\n");
    WriteUserFile("[Msn]\nAdress=http://x/{keyword}\n");
    // The answer is set before MakeWindow because the message box appears while the window is
    // being made.
    MessageBoxSeam::SetNextAnswer(mrOk);
    window = MakeWindow();
    ASSERT_EQ(MessagesShown().size(), 1u);
    const std::string message = MessagesShown()[0];
    EXPECT_NE(message.find(FolderPath() + "/engines.ini, line 2: CountTo is empty"), std::string::npos) << message;
    EXPECT_NE(message.find(UserSettingsFilePath() + ", line 2: unknown key \"Adress\""), std::string::npos) << message;
    // The proxy line still applies and reaches the runs' requests.
    const ProxySetting& proxy = test::WindowDriver(*window).Proxy();
    EXPECT_EQ(proxy.kind, ProxySetting::Socks5);
    EXPECT_EQ(proxy.host, "127.0.0.1");
    EXPECT_EQ(proxy.port, 1080);
}

} // namespace
} // namespace tw
