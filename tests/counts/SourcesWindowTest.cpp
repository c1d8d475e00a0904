// The Sources dialog end to end, as a person using the keyboard and a
// screen reader meets it: the real window, every connection through the
// test SOCKS5 proxy (set in the user's engines.ini), TLS trusted through
// SSL_CERT_FILE, and the services' real host names answered on 127.0.0.1.
#include "sources/SettingsFiles.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeKeyStore.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestProxy.h"
#include "web/core/Secrets.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tw {
namespace {

using test::Reply;

// Keys for the three columns. kGoogleKey holds a slash, so the routed paths expect it
// percent-encoded as %2F. kMsnLogin has the login:password shape the DataForSEO preset asks for,
// and the tests look for it base64-encoded in the Authorization header.
constexpr const char* kGoogleKey = "k-123/x";
constexpr const char* kYahooKey = "mojeek-key-9";
constexpr const char* kMsnLogin = "me@example.com:s3cr3t";

// Reads the whole file as bytes, so comparisons see the exact line endings. A file that cannot be
// opened gives an empty string rather than an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A control of a window found as a screen reader finds it: by the
// accessible name, anywhere in the window's accessible tree.
QAccessibleInterface* Accessible(QWidget& window, const QString& name) {
    // Depth-first walk with an explicit stack, starting at the window's own interface. Null
    // children are skipped. The first node whose Name equals the asked name is returned, so if two
    // controls share a name, whichever is popped first wins.
    std::vector<QAccessibleInterface*> open{QAccessible::queryAccessibleInterface(&window)};
    std::string seen;
    while (!open.empty()) {
        QAccessibleInterface* at = open.back();
        open.pop_back();
        if (!at)
            continue;
        if (at->text(QAccessible::Name) == name)
            return at;
        // Every name visited is collected, so a failed lookup reports the whole list and shows
        // which name the control really carries.
        seen += " \"" + at->text(QAccessible::Name).toStdString() + "\"";
        for (int i = 0; i < at->childCount(); ++i)
            open.push_back(at->child(i));
    }
    // ADD_FAILURE rather than an ASSERT lets the helper still return a value. Callers that need
    // the control follow up with ASSERT_NE on the null.
    ADD_FAILURE() << "nothing is named " << name.toStdString() << "; the names are" << seen;
    return nullptr;
}

// Members are built in declaration order before SetUp runs. So SSL_CERT_FILE already points at the
// test CA when the TLS server and the SOCKS5 proxy start, and the window is created later by each
// test.
class SourcesWindowTest : public test::GatherDataFixture {
protected:
    void SetUp() override {
        GatherDataFixture::SetUp();
        // TARNWICK_TEST_SOURCE must name the source tree. Its presets folder is copied into the
        // program folder, so the dialog lists the real preset definitions.
        const char* source = std::getenv("TARNWICK_TEST_SOURCE");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::string(source) + "/presets", FolderPath() + "/presets");
        // Each service host's port 443 is mapped to the one test server's port. All four services
        // therefore share a single route table and are told apart by path alone.
        for (const char* host : {"serpapi.com", "www.mojeek.com", "api.dataforseo.com", "www.bing.com"})
            proxy.Map(host, 443, services.Port());
    }
    void TearDown() override {
        // The window is released first, then the user's settings file is deleted, and only then
        // does the base fixture tear down. This way no test sees a window or a user file left over
        // from another.
        window.reset();
        std::remove(UserSettingsFilePath().c_str());
        GatherDataFixture::TearDown();
    }
    void WriteUserFile(const std::string& text) const {
        // The settings folder is created first because a fresh home may lack it. Without it the
        // ofstream below would fail without a word.
        QDir().mkpath(QFileInfo(QString::fromStdString(UserSettingsFilePath())).absolutePath());
        std::ofstream(UserSettingsFilePath(), std::ios::binary) << text;
    }
    // Points the program at the test proxy's port. Without this line under [Network], requests
    // would bypass the proxy's host mapping and never reach the test server.
    std::string ProxyLine() const { return "Proxy=socks5://127.0.0.1:" + std::to_string(proxy.Setting().port); }
    // Order matters: the search dialog's answer is set, the run starts, pending dialog drivers
    // finish, and then the helper waits for all runs. Callers must set the message box answer
    // beforehand when paid sources will ask.
    void Gather() {
        AnswerSearchDialog(Ok);
        ClickGatherData(*window);
        FinishDrivers();
        EXPECT_TRUE(test::WindowDriver(*window).WaitForRunsToEnd());
    }
    QVariant CellData(int row, int column, int role) const {
        return test::WindowDriver(*window).CellData(row, column, role);
    }
    // Opens the table's menu with Shift+F10 and picks "Sources…" by its
    // underlined letter.
    void OpenSourcesFromTheMenu() {
        // Shift+F10 goes to the focused widget. The window must be active and the table focused,
        // or the table's menu would not open.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* view = test::WindowDriver(*window).Find<QTableView>("lvwItems");
        view->setFocus();
        QTest::keySequence(window.get(), QKeySequence(Qt::SHIFT | Qt::Key_F10));
        QMenu* menu = window->findChild<QMenu*>(QStringLiteral("pmnItems"));
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        // The letter picks the menu item by its accelerator. The DialogDriver a test creates
        // before this call acts on the dialog that opens.
        QTest::keyClick(menu, 's');
    }
    // Every text the window shows a person or a screen reader.
    std::vector<std::string> ShownTexts() const {
        // Takes the status label's text, tooltip and accessible description, plus six columns of
        // every row in three roles. A search for secrets then covers each place the window shows
        // text.
        std::vector<std::string> texts;
        test::WindowDriver w(*window);
        auto* status = w.Find<QLabel>("MainStatusPanel");
        texts.push_back(w.Text("MainStatusPanel"));
        texts.push_back(status->toolTip().toStdString());
        texts.push_back(status->accessibleDescription().toStdString());
        for (int r = 0; r < w.RowCount(); ++r)
            for (int c = 0; c < 6; ++c)
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)})
                    texts.push_back(CellData(r, c, role).toString().toStdString());
        return texts;
    }

    // Declared before the server and the proxy, so the CA file is set while they start.
    test::ScopedEnv trust{"SSL_CERT_FILE", test::TlsFile("ca.pem")};
    test::TestHttpServer services{test::TlsIdentity{"services"}};
    test::TestProxy proxy{ProxySetting::Socks5};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(SourcesWindowTest, PresetsAndKeysChosenByKeyboardFillTheThreeColumns) {
    // The hand-written file has a comment line and a Yahoo section of its own. The final
    // comparison checks that these survive verbatim and that the choices are added after them.
    const std::string handWritten =
        "; my own settings\n[Network]\n" + ProxyLine() + "\n\n[Yahoo]\n; asked slowly, by hand\nPauseMs=0\n";
    WriteUserFile(handWritten);
    window = MakeWindow();
    test::WindowDriver w(*window);
    // One keyword row with identity 1. In the routes below, the {quote} placeholders appear as %22
    // around the keyword, and the space appears as +.
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    services.Route("/search.json?engine=google&q=%22golf+clubs%22&gl=us&hl=en&api_key=k-123%2Fx",
                   Reply::Ok(R"({"search_information":{"total_results":1340000000}})"));
    services.Route("/search?api_key=mojeek-key-9&q=%22golf+clubs%22&fmt=json",
                   Reply::Ok(R"({"response":{"status":"OK","head":{"results":112094}}})"));
    // DataForSEO is asked by POST, so its route matches the path only. Its body and login are
    // checked later from the recorded requests.
    services.Route("/v3/serp/google/organic/live/regular",
                   Reply::Ok(R"({"status_message":"Ok.","tasks":[{"status_message":"Ok.",)"
                             R"("result":[{"se_results_count":14920000000}]}]})"));

    std::string testResult;
    test::DialogDriver driver([&](test::DialogDriver& d) {
        QWidget& dialog = d.Dialog();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Sources");

        // Controls are found by accessible name and checked by role, the way a screen reader meets
        // them.
        QAccessibleInterface* googlePreset = Accessible(dialog, QStringLiteral("Google preset"));
        ASSERT_NE(googlePreset, nullptr);
        EXPECT_EQ(googlePreset->role(), QAccessible::ComboBox);
        QAccessibleInterface* googleKey = Accessible(dialog, QStringLiteral("Google key"));
        ASSERT_NE(googleKey, nullptr);
        EXPECT_EQ(googleKey->role(), QAccessible::EditableText);
        // The key field reports itself as a password edit, so a screen reader does not read the
        // key aloud.
        EXPECT_TRUE(googleKey->state().passwordEdit);
        for (const char* name : {"Yahoo preset", "Yahoo key", "Yahoo test", "Msn preset", "Msn key", "Msn test",
                                 "Google test", "Country", "Language", "Test keyword", "Test result", "OK", "Cancel"})
            EXPECT_NE(Accessible(dialog, QString::fromLatin1(name)), nullptr);

        // By keyboard alone, from the first control on.
        // Each key goes where the dialog's focus stands.
        const auto type = [&dialog](const QString& text) { QTest::keyClicks(dialog.focusWidget(), text); };
        // focusWidget is read afresh at every key, so each key follows the focus as Tab moves it.
        const auto key = [&dialog](Qt::Key k) { QTest::keyClick(dialog.focusWidget(), k); };
        EXPECT_EQ(dialog.focusWidget(), googlePreset->object());
        // Typing picks by the first letters (a space would open the list).
        type(QStringLiteral("SerpApi"));
        // In the list, "SerpApi (Bing)" comes before "SerpApi (Google)". The typed prefix lands on
        // the Bing entry, so one Down is needed.
        EXPECT_EQ(googlePreset->text(QAccessible::Value).toStdString(), "SerpApi (Bing)");
        key(Qt::Key_Down);
        EXPECT_EQ(googlePreset->text(QAccessible::Value).toStdString(), "SerpApi (Google)");
        key(Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), googleKey->object());
        type(QString::fromLatin1(kGoogleKey));
        EXPECT_EQ(googleKey->text(QAccessible::Value).toStdString().find(kGoogleKey), std::string::npos)
            << "a key is never shown";
        key(Qt::Key_Tab);
        key(Qt::Key_Space); // Test: asks SerpApi through the proxy
        QAccessibleInterface* result = Accessible(dialog, QStringLiteral("Test result"));
        ASSERT_NE(result, nullptr);
        // Waits up to 20 s for the result to leave its asking text, which means the answer came
        // back through the proxy.
        EXPECT_TRUE(test::EventsUntil([&] { return result->text(QAccessible::Value) != "Google: asking..."; }, 20000));
        testResult = result->text(QAccessible::Value).toStdString();
        // Tab order from here: Google test, Yahoo preset, Yahoo key, Yahoo test, Msn preset, Msn
        // key. The two Tabs below skip the Yahoo test button.
        key(Qt::Key_Tab);
        type(QStringLiteral("Mojeek"));
        key(Qt::Key_Tab);
        type(QString::fromLatin1(kYahooKey));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        type(QStringLiteral("DataForSEO"));
        key(Qt::Key_Tab);
        type(QString::fromLatin1(kMsnLogin));
        // Return presses OK, which writes the user's file before the dialog closes.
        key(Qt::Key_Return); // OK
    });
    OpenSourcesFromTheMenu();
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(driver.Name(), "frmSources \"Sources\"");
    // The first 20 characters are "Google: ", the count from the route, a newline, and the start
    // of the request address.
    EXPECT_EQ(testResult.substr(0, 20), "Google: 1340000000\nh") << testResult;
    // The test result shows the address with the key replaced by the mask, and the raw key's first
    // part appears nowhere.
    EXPECT_NE(testResult.find("api_key=\xE2\x80\xA6"), std::string::npos) << testResult;
    EXPECT_EQ(testResult.find("k-123"), std::string::npos) << testResult;

    // The user's file keeps every line it had, gains the choices, and only
    // its owner may read it.
    EXPECT_EQ(ReadFile(UserSettingsFilePath()),
              "; my own settings\n[Network]\n" + ProxyLine() +
                  "\n\n[Yahoo]\n; asked slowly, by hand\nPauseMs=0\nPreset=Mojeek\nApiKey=mojeek-key-9\n\n"
                  "[Google]\nPreset=SerpApi (Google)\nApiKey=k-123/x\n\n[Msn]\nPreset=DataForSEO\n"
                  "ApiKey=me@example.com:s3cr3t\n");
#ifndef _WIN32
    // (Windows has no such bits: there the file is private by its folder, the user's own AppData.)
    namespace fs = std::filesystem;
    // The saved file's permission bits are exactly owner read and owner write; group and others
    // get nothing.
    EXPECT_EQ(fs::status(UserSettingsFilePath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif

    // The new sources apply at once, after the question their prices ask.
    MessageBoxSeam::SetNextAnswer(mrYes);
    // The run uses the new sources without the window being rebuilt.
    Gather();
    // Each paid source is listed once per request with its price, then the total. The run goes on
    // only after a Yes.
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"This run asks paid sources:\n"
                                                        "1 request to SerpApi (Google), about $0.01\n"
                                                        "1 request to Mojeek, less than $0.01\n"
                                                        "1 request to DataForSEO, less than $0.01\n"
                                                        "about $0.01 in all\n\nGo on?"});
    EXPECT_EQ(w.Column(3), std::vector<std::string>{"1340000000"});
    EXPECT_EQ(w.Column(4), std::vector<std::string>{"112094"});
    EXPECT_EQ(w.Column(5), std::vector<std::string>{"14920000000"});
    // Four requests: one from the dialog's Test button, then one per column in the run. The
    // DataForSEO POST is the last.
    ASSERT_EQ(services.Requests().size(), 4u);
    const std::string& post = services.Requests()[3];
    EXPECT_EQ(post.substr(0, post.find("\r\n")), "POST /v3/serp/google/organic/live/regular HTTP/1.1");
    // The login travels as HTTP Basic authentication, which base64-encodes it, rather than in the
    // body.
    EXPECT_NE(post.find("\r\nAuthorization: Basic " + Base64(kMsnLogin) + "\r\n"), std::string::npos) << post;
    // The quoted keyword is JSON-escaped inside the body. With the default country us, the
    // location code is 2840, the same mapping CountReadingTest checks.
    EXPECT_NE(post.find(R"([{"keyword":"\"golf clubs\"","location_code":2840,"language_code":"en"}])"),
              std::string::npos)
        << post;
    // Every connection went through the proxy, by name.
    EXPECT_EQ(proxy.Tunnels(), (std::vector<std::string>{"serpapi.com:443", "serpapi.com:443", "www.mojeek.com:443",
                                                         "api.dataforseo.com:443"}));

    // No key, password or login shows anywhere, nor reaches the saved file.
    const std::string csv = FolderPath() + "/results.csv";
    // The file dialog's answer is set before the click, so saving writes this CSV without asking.
    FileDialogSeam::SetNextAnswer(csv);
    w.Click("btnSaveResults");
    std::vector<std::string> shown = ShownTexts();
    shown.push_back(ReadFile(csv));
    // Each form that SecretForms derives from the Google key and the Msn login is searched for in
    // every shown text and in the CSV. The Yahoo key is searched for as it stands.
    for (const std::string& text : shown)
        for (const std::string& secret : SecretForms(kGoogleKey, kMsnLogin))
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in " << text;
    for (const std::string& text : shown)
        EXPECT_EQ(text.find(kYahooKey), std::string::npos) << text;
    // The tooltip still names the request with the key masked, so the masking replaced the key
    // rather than hiding the address.
    EXPECT_NE(CellData(0, 3, Qt::ToolTipRole).toString().toStdString().find("api_key=\xE2\x80\xA6"), std::string::npos);
}

TEST_F(SourcesWindowTest, EscapeLeavesTheFileAsItWasAndF9OpensTheDialog) {
    // The file holds only the proxy section. After Escape, it must still be byte for byte the
    // same.
    WriteUserFile("[Network]\n" + ProxyLine() + "\n");
    window = MakeWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    test::DialogDriver driver([](test::DialogDriver& d) {
        d.Type("edtGoogleKey", QStringLiteral("typed"));
        d.Key("edtGoogleKey", Qt::Key_Escape);
    });
    // F9 on the main window opens the Sources dialog directly. The driver types in the key field
    // and then cancels with Escape.
    QTest::keyClick(window.get(), Qt::Key_F9);
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(ReadFile(UserSettingsFilePath()), "[Network]\n" + ProxyLine() + "\n");
}

TEST_F(SourcesWindowTest, ReasonsNameAConsentPageAndTheWaitA429AsksFor) {
    // The Google column uses the Bing HTML preset with no pause or jitter. The Yahoo column uses
    // the SerpApi Bing preset with the Google key.
    WriteUserFile("[Network]\n" + ProxyLine() +
                  "\n[Google]\nPreset=Bing HTML\nPauseMs=0\nJitterMs=0\n[Yahoo]\nPreset=SerpApi Bing\nApiKey=" +
                  kGoogleKey + "\n");
    window = MakeWindow();
    test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf", "");
    w.Rows().AddKeywordRow(2, "tennis", "");
    // The Bing search is redirected to a consent page that has no count. The reason must name the
    // page title and where the redirect ended.
    services.Route("/search?q=%22golf%22&setlang=en&cc=us",
                   Reply::Redirect("https://www.bing.com/consent?ru=%2Fsearch%3Fq%3Dgolf"));
    services.Route("/consent?ru=%2Fsearch%3Fq%3Dgolf",
                   Reply::Ok("<html><head><title>Before you continue</title></head><body>Accept</body></html>"));
    // SerpApi refuses with 429 and Retry-After: 120. The run must show that wait instead of
    // failing the row at once.
    services.Route("/search.json?engine=bing&q=%22golf%22&cc=us&api_key=k-123%2Fx",
                   Reply::Status(429, "Too Many Requests", R"({"error":"Your account has run out of searches."})",
                                 "Retry-After: 120\r\nContent-Type: application/json\r\n"));
    MessageBoxSeam::SetNextAnswer(mrYes); // SerpApi's price
    AnswerSearchDialog(Ok);
    ClickGatherData(*window);
    FinishDrivers();
    // One at a time too, the run waits what the service asks, counting down.
    ASSERT_TRUE(
        test::EventsUntil([&] { return w.Text("MainStatusPanel").rfind("serpapi.com asks to wait", 0) == 0; }, 20000))
        << w.Text("MainStatusPanel");
    // The wait is the Retry-After value in seconds, followed by the row's position in the run.
    EXPECT_EQ(w.Text("MainStatusPanel"), "serpapi.com asks to wait 120 s (row 1 of 2)");

    // A blocked cell stays empty, so it cannot be mistaken for a count of zero.
    EXPECT_EQ(w.Cell(0, 3), "") << "blocked is not zero";
    // Tooltip lines: the address, the status line with the host, why no count was read, the page
    // title, and the address the redirect ended at.
    EXPECT_EQ(CellData(0, 3, Qt::ToolTipRole).toString().toStdString(),
              "https://www.bing.com/search?q=%22golf%22&setlang=en&cc=us\nHTTP/1.1 200 OK from www.bing.com\n"
              "no count between the markers\npage title: Before you continue\n"
              "ended at https://www.bing.com/consent?ru=%2Fsearch%3Fq%3Dgolf");
    const std::string limited = "HTTP/1.1 429 Too Many Requests from serpapi.com, which asks to wait 120 s";
    // The accessible description carries the same text as the tooltip, so a screen reader gets it
    // too, with the key masked in the address.
    EXPECT_EQ(CellData(0, 4, Qt::AccessibleDescriptionRole).toString().toStdString(),
              "https://serpapi.com/search.json?engine=bing&q=%22golf%22&cc=us&api_key=\xE2\x80\xA6\n" + limited +
                  "\nYour account has run out of searches.");
    // The 429's reason is the status bar's; a Stop during the wait ends the
    // run as the user's own.
    auto* status = w.Find<QLabel>("MainStatusPanel");
    EXPECT_EQ(status->toolTip().toStdString(), limited);
    // A second click on the Gather Data control during the wait stops the run.
    ClickGatherData(*window);
    EXPECT_TRUE(w.WaitForRunsToEnd());
    // The second row was never asked, so no outcome exists and the tooltip role yields an invalid
    // QVariant.
    EXPECT_FALSE(CellData(1, 3, Qt::ToolTipRole).isValid()) << "the second row was never asked";
    EXPECT_EQ(w.Text("MainStatusPanel"), "Process aborted!");
    // The 429's reason stays on the status bar's tooltip after the abort.
    EXPECT_EQ(status->toolTip().toStdString(), limited);
}

// A default run (one at a time) meets one 429 that asks to wait 3 s: the
// status bar counts the wait down, the same request goes again once it is
// over, and the run fills the cell and goes on to the other columns.
TEST_F(SourcesWindowTest, ADefaultRunWaitsOutOne429AndFillsTheCell) {
    // All three columns get paid presets, each with its own key, so one run asks all three
    // services.
    WriteUserFile("[Network]\n" + ProxyLine() + "\n[Google]\nPreset=SerpApi (Google)\nApiKey=" + kGoogleKey +
                  "\n[Yahoo]\nPreset=Mojeek\nApiKey=" + kYahooKey + "\n[Msn]\nPreset=DataForSEO\nApiKey=" + kMsnLogin +
                  "\n");
    window = MakeWindow();
    test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf", "");
    const std::string google = "/search.json?engine=google&q=%22golf%22&gl=us&hl=en&api_key=k-123%2Fx";
    // The first Google request gets a 429 asking for a 3 s wait.
    services.Route(google, Reply::Status(429, "Too Many Requests", R"({"error":"Too many searches at once."})",
                                         "Retry-After: 3\r\nContent-Type: application/json\r\n"));
    services.Route("/search?api_key=mojeek-key-9&q=%22golf%22&fmt=json",
                   Reply::Ok(R"({"response":{"status":"OK","head":{"results":112094}}})"));
    services.Route("/v3/serp/google/organic/live/regular",
                   Reply::Ok(R"({"status_message":"Ok.","tasks":[{"status_message":"Ok.",)"
                             R"("result":[{"se_results_count":14920000000}]}]})"));
    // The service answers the second asking; when each came.
    std::vector<qint64> googleAsked;
    QElapsedTimer since;
    since.start();
    // OnRequest runs for each request before its route is looked up. Recording the time and
    // swapping the route on the second Google request makes that very request get the count.
    services.OnRequest = [&](const std::string& target, const std::string&) {
        if (target != google)
            return;
        googleAsked.push_back(since.elapsed());
        if (googleAsked.size() == 2) // before the route is looked up
            services.Route(google, Reply::Ok(R"({"search_information":{"total_results":1340000000}})"));
    };

    MessageBoxSeam::SetNextAnswer(mrYes); // the paid sources' question
    AnswerSearchDialog(Ok);
    ClickGatherData(*window);
    FinishDrivers();
    const std::string waiting = "serpapi.com asks to wait ";
    ASSERT_TRUE(test::EventsUntil([&] { return w.Text("MainStatusPanel").rfind(waiting, 0) == 0; }, 20000))
        << w.Text("MainStatusPanel");
    // With Retry-After 3, the first status shows 3 s for the only row.
    EXPECT_EQ(w.Text("MainStatusPanel"), waiting + "3 s (row 1 of 1)");
    std::vector<std::string> shown{w.Text("MainStatusPanel")};
    // Keeps each distinct status text until it stops starting with the waiting prefix, so the
    // countdown steps are all captured.
    ASSERT_TRUE(test::EventsUntil(
        [&] {
            const std::string now = w.Text("MainStatusPanel");
            if (now != shown.back())
                shown.push_back(now);
            return now.rfind(waiting, 0) != 0;
        },
        10000));
    // Whole seconds, each less than the one before, then the request again.
    const std::vector<std::string> counting(shown.begin(), shown.end() - 1);
    ASSERT_GE(counting.size(), 2u) << "the wait counts down";
    for (std::size_t i = 1; i < counting.size(); ++i)
        EXPECT_LT(counting[i], counting[i - 1]);
    // The last countdown text still has the waiting prefix, so the list holds only waiting texts.
    EXPECT_EQ(counting.back().substr(0, waiting.size()), waiting);

    ASSERT_TRUE(w.WaitForRunsToEnd());
    EXPECT_EQ(w.Column(3), std::vector<std::string>{"1340000000"});
    EXPECT_EQ(w.Column(4), std::vector<std::string>{"112094"});
    EXPECT_EQ(w.Column(5), std::vector<std::string>{"14920000000"});
    // The run ends as completed, so the 429 did not count as a failure once the retry succeeded.
    EXPECT_EQ(w.Text("MainStatusPanel"), "Process completed sucessfull!");
    ASSERT_EQ(googleAsked.size(), 2u);
    // The retry must come at least 2.9 s after the first request, against the 3 s asked.
    EXPECT_GE(googleAsked[1] - googleAsked[0], 2900) << "asked again before the wait was over";
}

TEST_F(SourcesWindowTest, AKeyGoesOnlyToItsServiceAndAWrongLoginShowsTheServicesWords) {
    // The Msn column is set to Mojeek with the Yahoo key. The test checks that this key never goes
    // to DataForSEO when the preset changes.
    WriteUserFile("[Network]\n" + ProxyLine() + "\n[Msn]\nPreset=Mojeek\nApiKey=" + kYahooKey + "\n");
    window = MakeWindow();
    test::WindowDriver(*window).Rows().AddKeywordRow(1, "golf", "");
    // DataForSEO answers 401 with a JSON body whose status_message the result must show.
    services.Route("/v3/serp/google/organic/live/regular",
                   Reply::Status(401, "Unauthorized",
                                 R"({"status_code":40100,"status_message":"You are not authorized to access this )"
                                 R"(resource.","tasks":null})",
                                 "Content-Type: application/json\r\n"));
    std::vector<std::string> shown;
    std::string mojeekKeyAfter;
    test::DialogDriver driver([&](test::DialogDriver& d) {
        QWidget& dialog = d.Dialog();
        auto* preset = dialog.findChild<QComboBox*>(QStringLiteral("cmbMsnPreset"));
        auto* key = dialog.findChild<QLineEdit*>(QStringLiteral("edtMsnKey"));
        auto* test = dialog.findChild<QPushButton*>(QStringLiteral("btnMsnTest"));
        auto* result = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memTestResult"));
        ASSERT_TRUE(preset && key && test && result);
        // Clicks Test, waits up to 20 s for the result to leave its asking text, and records the
        // result.
        const auto testAndWait = [&] {
            QTest::mouseClick(test, Qt::LeftButton);
            EXPECT_TRUE(
                test::EventsUntil([&] { return result->toPlainText() != QStringLiteral("Msn: asking..."); }, 20000));
            shown.push_back(result->toPlainText().toStdString());
        };
        // Mojeek to DataForSEO, nothing typed: the field is DataForSEO's own.
        preset->setCurrentIndex(preset->findText(QStringLiteral("DataForSEO")));
        EXPECT_EQ(key->text().toStdString(), "");
        EXPECT_EQ(key->placeholderText().toStdString(), "login:password");
        // With an empty key, the test stops before sending, as shown[0] checks.
        testAndWait();
        // A login with no colon is rejected before any request is made.
        d.Type("edtMsnKey", QStringLiteral("me@example.com"));
        testAndWait();
        // The single request below carries exactly kMsnLogin, so Type replaces the earlier text.
        // Country uk changes the body's location code.
        d.Type("edtMsnKey", QString::fromLatin1(kMsnLogin));
        dialog.findChild<QLineEdit*>(QStringLiteral("edtCountry"))->setText(QStringLiteral("uk"));
        testAndWait();
        // Switching back to Mojeek brings back Mojeek's own key.
        preset->setCurrentIndex(preset->findText(QStringLiteral("Mojeek")));
        mojeekKeyAfter = key->text().toStdString();
        // Escape cancels, so nothing typed in the dialog reaches the file.
        d.Key("edtMsnKey", Qt::Key_Escape);
    });
    OpenSourcesFromTheMenu();
    ASSERT_TRUE(driver.Ran());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Msn: DataForSEO needs a key (login:password); type it in the key field. Nothing was sent.");
    EXPECT_EQ(shown[1], "Msn: The DataForSEO key is two parts joined by a colon (login:password); the key given is "
                        "not. Nothing was sent.");
    // The first line names the refusal. The service's own words follow on a later line.
    EXPECT_EQ(shown[2].substr(0, shown[2].find('\n')), "Msn: refused: 401 Unauthorized") << shown[2];
    EXPECT_NE(shown[2].find("\nYou are not authorized to access this resource."), std::string::npos) << shown[2];
    EXPECT_EQ(mojeekKeyAfter, kYahooKey) << "Mojeek's key came back with Mojeek";

    // One request only, DataForSEO's, with its own login and gb's location.
    ASSERT_EQ(services.Requests().size(), 1u);
    const std::string& post = services.Requests()[0];
    EXPECT_NE(post.find("\r\nAuthorization: Basic " + Base64(kMsnLogin) + "\r\n"), std::string::npos) << post;
    // Country uk gives location code 2826, not the default 2840.
    EXPECT_NE(post.find(R"([{"keyword":"\"golf\"","location_code":2826,"language_code":"en"}])"), std::string::npos)
        << post;
    EXPECT_EQ(post.find(kYahooKey), std::string::npos) << post;
    EXPECT_EQ(ReadFile(UserSettingsFilePath()),
              "[Network]\n" + ProxyLine() + "\n[Msn]\nPreset=Mojeek\nApiKey=" + kYahooKey + "\n");
}

// A new user's way from a fresh home: the info bar leads to the dialog,
// SerpApi explains itself and takes a key that goes to the keyring, not the
// file, and the paid run asks first.
TEST_F(SourcesWindowTest, AFreshHomeGoesFromTheInfoBarToAPaidColumnWhoseKeyIsInTheKeyring) {
    // The proxy comes from the program folder's file: the user's home is bare.
    std::ofstream(FolderPath() + "/engines.ini", std::ios::binary) << "[Network]\n" << ProxyLine() << "\n";
    // The fake key store is installed for this test's scope. The dialog's note then names it as
    // the test keyring.
    test::KeyStoreScope scope;
    const auto keyring = test::FakeKeyStore::Install();
    window = MakeWindow();
    test::WindowDriver w(*window);
    w.Rows().AddKeywordRow(1, "golf clubs", "");
    w.Rows().AddKeywordRow(2, "golf balls", "");
    services.Route("/search.json?engine=google&q=%22golf+clubs%22&gl=us&hl=en&api_key=k-123%2Fx",
                   Reply::Ok(R"({"search_information":{"total_results":1340000000},"organic_results":[]})"));
    std::string about, keysNote;
    // Picks SerpApi (Google), reads the preset's explanation and the note about where keys are
    // kept, types the key, and confirms.
    test::DialogDriver choose([&](test::DialogDriver& d) {
        auto* preset = d.Dialog().findChild<QComboBox*>(QStringLiteral("cmbGooglePreset"));
        ASSERT_NE(preset, nullptr);
        preset->setCurrentText(QStringLiteral("SerpApi (Google)"));
        about = d.Dialog().findChild<QTextBrowser*>(QStringLiteral("txtPresetAbout"))->toPlainText().toStdString();
        keysNote = d.Dialog().findChild<QLabel*>(QStringLiteral("lblKeysKept"))->text().toStdString();
        d.Type("edtGoogleKey", QString::fromLatin1(kGoogleKey));
        d.Click("btnOk");
    });
    // btnChooseSources is the info bar's button that opens the Sources dialog.
    w.Click("btnChooseSources");
    ASSERT_TRUE(choose.Ran());
    EXPECT_NE(about.find("https://serpapi.com/manage-api-key"), std::string::npos) << about;
    EXPECT_EQ(keysNote, "Keys are kept in the test keyring; engines.ini keeps only a reference to each.");
    // The file has no [Network] section because the proxy came from the program folder's file. The
    // key is stored as a keyring reference, not in clear text.
    EXPECT_EQ(ReadFile(UserSettingsFilePath()), "[Google]\nPreset=SerpApi (Google)\nApiKey=keyring:Google/ApiKey\n");
    // The keyring holds exactly one entry, the Google key under Google/ApiKey.
    EXPECT_EQ(keyring->keys, (std::map<std::string, std::string>{{"Google/ApiKey", kGoogleKey}}));

    // Both rows' Google cells are paid for; the built-in columns are free.
    MessageBoxSeam::SetNextAnswer(mrYes);
    Gather();
    // Two rows mean two paid requests, priced together. Free built-in columns are not listed.
    EXPECT_EQ(
        MessagesShown(),
        std::vector<std::string>{"This run asks paid sources:\n2 requests to SerpApi (Google), about $0.02\n\nGo on?"});
    // Row 0 was answered only because the real key, read back from the keyring, matched the
    // route's api_key.
    EXPECT_EQ(w.Cell(0, 3), "1340000000") << "the key came from the keyring";
}

} // namespace
} // namespace tw
