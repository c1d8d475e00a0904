// "Gather Keywords" and "Get searches" with the suggestion and volume
// sources, end to end: the real window and fetcher, TLS servers on 127.0.0.1
// reached by the services' real host names through the test SOCKS5 proxy
// (which maps each name to a local port: nothing is looked up), and the CA
// of the test certificates named by SSL_CERT_FILE.
#include "app/FMain.h"
#include "sources/SettingsFiles.h"
#include "suggest/core/Expansion.h"
#include "table/TableMenu.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestProxy.h"
#include "web/core/Secrets.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace tw {
namespace {

using test::Reply;
using Strings = std::vector<std::string>;

// The Google route prefix: the Address of kGoogleProfile with {keyword} removed. Each expected
// target is this prefix plus the query with its spaces turned into pluses.
const std::string kGoogle = "/complete/search?client=firefox&hl=en&gl=us&q=";

// Only spaces are changed, one plus each, matching the form the routes below expect; no other
// character is encoded.
std::string Plus(std::string text) {
    for (char& c : text)
        if (c == ' ')
            c = '+';
    return text;
}

class SuggestSourceWindowTest : public test::GatherDataFixture {
protected:
    void SetUp() override {
        GatherDataFixture::SetUp();
        proxy.Map("suggestqueries.google.com", 443, google.Port());
        proxy.Map("api.dataforseo.com", 443, dataForSeo.Port());
        // Every query the run does not script answers with no phrases.
        google.SetFallback(Reply::Ok("[\"x\",[]]", "Content-Type: application/json; charset=UTF-8\r\n"));
    }
    void TearDown() override {
        // The window is destroyed before the user settings file it may have written is removed.
        window.reset();
        std::remove(UserSettingsFilePath().c_str());
        GatherDataFixture::TearDown();
    }
    // The program folder with the program's presets and these settings.
    void Start(const std::string& sections) {
        // Appends a Network section that sends all traffic through the SOCKS5 proxy; the window is
        // built after UsePresets, so it starts with these settings. Window() needs a window, so
        // Start has to come first.
        UsePresets(sections + "[Network]\nProxy=socks5://127.0.0.1:" + std::to_string(proxy.Setting().port) + "\n");
        window = MakeWindow();
    }
    // Selects the first n rows of the table.
    void SelectRows(int n) {
        auto* view = Window().Find<QTableView>("lvwItems");
        // The selection runs from column 0 of row 0 to the last column of row n-1, that is whole
        // rows; n has to be at least 1.
        view->selectionModel()->select(
            QItemSelection(view->model()->index(0, 0), view->model()->index(n - 1, KeywordTable::kColumnCount - 1)),
            QItemSelectionModel::Select);
    }
    test::WindowDriver Window() const { return test::WindowDriver(*window); }
    // Clicks "Gather Keywords" and waits until the run has ended.
    void Gather() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // After 60 seconds the watchdog records a failure and asks for a stop, so a run that hangs
        // still ends and WaitForRunsToEnd can return.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the run did not end";
            Window().SetStopRequested(true);
        });
        watchdog.start(60000);
        Window().Click("btnGatherKeyword");
        EXPECT_TRUE(Window().WaitForRunsToEnd(60000));
    }
    void GetSearches() {
        window->findChild<QAction*>("actGetSearches")->trigger();
        EXPECT_TRUE(Window().WaitForRunsToEnd(60000));
    }
    static std::string Answer(const std::string& query, const Strings& phrases) {
        // The query and phrases are pasted in without escaping, so they must hold no quotes or
        // backslashes.
        std::string json = "[\"" + query + "\",[";
        for (std::size_t i = 0; i < phrases.size(); ++i)
            json += (i ? ",\"" : "\"") + phrases[i] + "\"";
        return json + "]]";
    }

    // Members are built in declaration order, so SSL_CERT_FILE is set before any server exists and
    // stays set until they are gone.
    test::ScopedEnv trust{"SSL_CERT_FILE", test::TlsFile("ca.pem")};
    test::TestProxy proxy{ProxySetting::Socks5};
    test::TestHttpServer google{test::TlsIdentity{"services"}};
    // Both servers present the "services" certificate; SetUp maps each service's host to its port
    // on the proxy.
    test::TestHttpServer dataForSeo{test::TlsIdentity{"services"}};
    std::unique_ptr<TfrmMain> window;
};

// The Address template puts the keyword in place of {keyword}; ListPath picks the phrase list, the
// second element of answers such as ["golf",["golf clubs"]].
const std::string kGoogleProfile =
    "[Suggest]\nAddress=https://suggestqueries.google.com/complete/search?client=firefox&hl=en&gl=us&q={keyword}\n"
    "ListPath=[1][]\n";

TEST_F(SuggestSourceWindowTest, DepthOneFillsTheTableWithTheNewPhrasesNumberedOn) {
    Start(kGoogleProfile);
    Window().Rows().AddKeywordRow(1, "Golf Balls", "");
    Window().SetMainKeyword("golf");
    const std::string latin1 = "Content-Type: text/javascript; charset=ISO-8859-1\r\n";
    // These answers are ISO-8859-1: the byte 0xE9 has to be listed as the UTF-8 "é" seen in the
    // expected column.
    google.Route(kGoogle + "golf",
                 Reply::Ok(Answer("golf", {"golf", "golf clubs", "golf balls", "golf caf\xE9"}), latin1));
    google.Route(kGoogle + "golf+a", Reply::Ok(Answer("golf a", {"golf apparel", "GOLF  CLUBS", "tennis"}), latin1));
    google.Route(kGoogle + "how+golf", Reply::Ok(Answer("how golf", {"how golf handicap works"})));
    Gather();
    Strings asked;
    for (const std::string& query : QueriesAround("golf", ExpansionSettings{}))
        asked.push_back(kGoogle + Plus(query));
    EXPECT_EQ(google.Targets(), asked);
    // The existing "Golf Balls" row stays first, and the answer's "golf balls" is not listed
    // again. "GOLF  CLUBS" and "tennis" are not listed either. The six rows hold the existing one
    // plus five new ones, numbered 1 to 6.
    EXPECT_EQ(Window().Column(1), (Strings{"Golf Balls", "golf", "golf clubs", "golf caf\xC3\xA9", "golf apparel",
                                           "how golf handicap works"}));
    EXPECT_EQ(Window().Column(0), (Strings{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(Window().Text("SecondStatusPanel"), "6 items listed");
    EXPECT_EQ(Window().Text("MainStatusPanel"), "57 queries asked, 5 new keywords");
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Gather Keywords");
    // Straight to the proxy, which named the service: no name was looked up.
    ASSERT_FALSE(proxy.Tunnels().empty());
    // The first tunnel carries the service's name and port, so the proxy, not the program,
    // resolved the name.
    EXPECT_EQ(proxy.Tunnels().front(), "suggestqueries.google.com:443");
    ASSERT_FALSE(google.Requests().empty());
    EXPECT_NE(google.Requests().front().find("\r\nHost: suggestqueries.google.com\r\n"), std::string::npos);
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(SuggestSourceWindowTest, StopInTheMiddleKeepsWhatCame) {
    Start(kGoogleProfile);
    Window().SetMainKeyword("golf");
    google.Route(kGoogle + "golf", Reply::Ok(Answer("golf", {"golf clubs"})));
    google.Route(kGoogle + "golf+a", Reply::Ok(Answer("golf a", {"golf apparel"})));
    // "golf b" never answers. The hook clicks the button 20 ms after that request arrives, which
    // stops the run while it waits.
    google.Route(kGoogle + "golf+b", Reply::Never());
    google.OnRequest = [this](const std::string& target, const std::string&) {
        if (target == kGoogle + "golf+b")
            QTimer::singleShot(20, [this] { Window().Click("btnGatherKeyword"); });
    };
    Gather();
    // Both answers that came before the stop stay in the table. Three connections mean that
    // nothing was asked after the stop.
    EXPECT_EQ(Window().Column(1), (Strings{"golf clubs", "golf apparel"}));
    EXPECT_EQ(google.ConnectionCount(), 3);
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Process aborted!");
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Gather Keywords");
}

// Concurrency=4: up to four queries under way at once, answers coming in
// any order; the rows are those of a run one query at a time, in the order
// of the queries, and each of the four keeps its connection.
TEST_F(SuggestSourceWindowTest, SeveralQueriesAtOnceKeepTheRowsInTheOrderOfTheQueries) {
    Start(kGoogleProfile + "Concurrency=4\n");
    Window().SetMainKeyword("golf");
    google.KeepConnections();
    // Unscripted queries answer after 30 ms, so several are under way at once. Scripted delays
    // make "golf a" arrive after "golf b" and "golf c".
    google.SetFallback(Reply::After(30, Reply::Ok("[\"x\",[]]", "Content-Type: application/json\r\n")));
    google.Route(kGoogle + "golf", Reply::Ok(Answer("golf", {"golf clubs"})));
    // "golf a" answers last of its neighbours, "golf b" first.
    google.Route(kGoogle + "golf+a", Reply::After(300, Reply::Ok(Answer("golf a", {"golf apparel", "golf bag"}))));
    google.Route(kGoogle + "golf+b", Reply::Ok(Answer("golf b", {"golf bag", "golf balls"})));
    google.Route(kGoogle + "golf+c", Reply::After(100, Reply::Ok(Answer("golf c", {"golf cart"}))));
    Gather();
    // "golf bag" comes from both "golf a" and "golf b"; it is listed once, at the place of "golf
    // a", whose query comes first, although its answer arrived last.
    EXPECT_EQ(Window().Column(1), (Strings{"golf clubs", "golf apparel", "golf bag", "golf balls", "golf cart"}));
    EXPECT_EQ(Window().Column(0), (Strings{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Window().Text("MainStatusPanel"), "57 queries asked, 5 new keywords");
    Strings asked, expected;
    for (const std::string& query : QueriesAround("golf", ExpansionSettings{}))
        expected.push_back(kGoogle + Plus(query));
    asked = google.Targets();
    // Both lists are sorted because requests made side by side may reach the server in any order.
    std::sort(asked.begin(), asked.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(asked, expected);
    EXPECT_GT(google.MostAtOnce(), 1);
    EXPECT_LE(google.MostAtOnce(), 4);
    // At most four connections, one for each query slot, reused with KeepConnections.
    EXPECT_LE(google.ConnectionCount(), 4) << "a new connection for a query a kept one could take";

    // Stop with several under way: at once, and what came stays.
    // Only "golf" and "golf b" answer: the sixth request comes once both
    // have, and then Stop is pressed with four under way.
    Window().Rows().ClearRows();
    // In the second run only "golf" and "golf b" answer. The hook stops the run once this run's
    // sixth request has arrived.
    google.SetFallback(Reply::Never());
    google.Route(kGoogle + "golf+a", Reply::Never());
    google.Route(kGoogle + "golf+c", Reply::Never());
    const std::size_t before = google.Targets().size();
    google.OnRequest = [this, before](const std::string&, const std::string&) {
        if (google.Targets().size() == before + 6)
            QTimer::singleShot(20, [this] { Window().Click("btnGatherKeyword"); });
    };
    Gather();
    // The rows are those of the two answered queries; "golf bag" now comes from "golf b".
    EXPECT_EQ(Window().Column(1), (Strings{"golf clubs", "golf bag", "golf balls"}));
    EXPECT_EQ(google.Targets().size(), before + 6) << "nothing asked after the stop";
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Process aborted!");
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Gather Keywords");
}

TEST_F(SuggestSourceWindowTest, AFailureNamesItsReasonInTheStatusBar) {
    struct Case {
        Reply reply;
        std::string reason;
    };
    const Case cases[] = {
        {Reply::Status(429, "Too Many Requests", "", "Retry-After: 120\r\n"), "429 Too Many Requests"},
        {Reply::Ok("<html>sorry</html>", "Content-Type: text/html\r\n"), "the reply is not JSON"},
        {Reply::Ok("[\"golf\",[\"caf\xE9\"]]", "Content-Type: application/json; charset=utf-8\r\n"),
         "the reply holds bytes that are not utf-8"},
    };
    Start(kGoogleProfile);
    Window().SetMainKeyword("golf");
    for (const Case& c : cases) {
        google.Route(kGoogle + "golf", c.reply);
        Gather();
        const std::string reason = FromQ(Window().Find<QWidget>("MainStatusPanel")->toolTip());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The accessible description carries the same text as the tooltip, so the reason reaches
        // screen readers too.
        EXPECT_EQ(FromQ(Window().Find<QWidget>("MainStatusPanel")->accessibleDescription()), reason);
        EXPECT_EQ(Window().RowCount(), 0);
    }
}

TEST_F(SuggestSourceWindowTest, EveryPresetReadsItsRecordedAnswer) {
    struct Case {
        const char* preset;
        const char* host;
        std::string target;
        std::string answer;
    };
    const Case cases[] = {
        {"Google autocomplete", "suggestqueries.google.com", "/complete/search?client=firefox&hl=en&gl=us&q=golf+clubs",
         "[\"golf clubs\",[\"golf clubs for sale\",\"golf clubs set\"],[],{\"google:suggestsubtypes\":[[512],[512]]}]"},
        {"YouTube autocomplete", "suggestqueries.google.com",
         "/complete/search?client=firefox&ds=yt&hl=en&gl=us&q=golf+clubs",
         "[\"golf clubs\",[\"golf clubs for sale\",\"golf clubs set\"]]"},
        {"Bing autocomplete", "api.bing.com", "/osjson.aspx?query=golf+clubs",
         "[\"golf clubs\",[\"golf clubs for sale\",\"golf clubs set\"]]"},
        {"DuckDuckGo autocomplete", "duckduckgo.com", "/ac/?q=golf+clubs&type=list&kl=us-en",
         "[\"golf clubs\",[\"golf clubs for sale\",\"golf clubs set\"]]"},
        {"Yahoo autocomplete", "search.yahoo.com", "/sugg/gossip/gossip-us-ura/?output=sd1&command=golf+clubs",
         "{\"q\":\"golf clubs\",\"l\":{\"gprid\":\"x\"},\"r\":[{\"k\":\"golf clubs for sale\",\"m\":6},"
         "{\"k\":\"golf clubs set\",\"m\":6}]}"},
        {"Amazon autocomplete", "completion.amazon.com",
         "/api/2017/suggestions?mid=ATVPDKIKX0DER&alias=aps&prefix=golf+clubs&limit=11",
         "{\"alias\":\"aps\",\"prefix\":\"golf clubs\",\"suggestions\":[{\"suggType\":\"KeywordSuggestion\","
         "\"type\":\"KEYWORD\",\"value\":\"golf clubs for sale\"},{\"type\":\"KEYWORD\",\"value\":\"golf clubs "
         "set\"}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        test::TestHttpServer service{test::TlsIdentity{"services"}};
        proxy.Map(c.host, 443, service.Port());
        service.Route(c.target, Reply::Ok(c.answer, "Content-Type: application/json; charset=utf-8\r\n"));
        window.reset();
        // A pause and jitter of 0 and every expansion off leave exactly one request per preset, so
        // each service must see only its target. The window is rebuilt for each preset, so it
        // reads the new settings.
        Start(std::string("[Suggest]\nPreset=") + c.preset +
              "\nPauseMs=0\nJitterMs=0\nLetters=no\nDigits=no\nQuestions=no\nPrepositions=no\n");
        Window().SetMainKeyword("golf clubs");
        Gather();
        EXPECT_EQ(service.Targets(), Strings{c.target});
        EXPECT_EQ(Window().Column(1), (Strings{"golf clubs for sale", "golf clubs set"}));
        EXPECT_TRUE(MessagesShown().empty());
    }
}

TEST_F(SuggestSourceWindowTest, GetSearchesFillsTheSelectedRowsAndSaysWhyACellStayedEmpty) {
    // The volume address's host is mapped to the second server, and the tests below route its
    // paths there.
    proxy.Map("ssl.bing.com", 443, dataForSeo.Port());
    Start("[Volume]\nAddress=https://ssl.bing.com/webmaster/api.svc/json/GetKeyword?q={keyword}&apikey=k\n"
          "Name=Bing\nItemsPath=d\nKeywordPath=Query\nSearchesPath=Impressions\n");
    for (const char* k : {"golf clubs", "golf zzz", "tennis"})
        Window().Rows().AddKeywordRow(Window().RowCount() + 1, k, "");
    const std::string target = "/webmaster/api.svc/json/GetKeyword?q=";
    dataForSeo.Route(target + "golf+clubs&apikey=k", Reply::Ok(R"({"d":{"Impressions":1234,"Query":"golf clubs"}})"));
    // A null figure leaves the cell empty and puts the reason in the cell's tooltip and accessible
    // description.
    dataForSeo.Route(target + "golf+zzz&apikey=k", Reply::Ok(R"({"d":{"Impressions":null,"Query":"golf zzz"}})"));
    // Only the first two rows are selected, so "tennis" is never asked for and gets no note.
    SelectRows(2);
    GetSearches();
    auto* view = Window().Find<QTableView>("lvwItems");
    EXPECT_EQ(dataForSeo.Targets(), (Strings{target + "golf+clubs&apikey=k", target + "golf+zzz&apikey=k"}));
    EXPECT_EQ(Window().Column(2), (Strings{"1234", "", ""}));
    const QModelIndex unknown = view->model()->index(1, 2);
    EXPECT_EQ(FromQ(unknown.data(Qt::ToolTipRole).toString()), "Bing has no figure for this keyword");
    EXPECT_EQ(FromQ(unknown.data(Qt::AccessibleDescriptionRole).toString()), "Bing has no figure for this keyword");
    EXPECT_FALSE(view->model()->index(2, 2).data(Qt::ToolTipRole).isValid()) << "a row not asked has no note";
    // One figure came from two requests, and the keyword with a null figure is counted as being
    // without one.
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Searches: 1 figure from 2 requests, 1 keyword without one");
}

// Figures already there are not bought again unless the user says so; with
// no row selected every row is taken, so that rows a stopped run kept need
// no step of their own.
TEST_F(SuggestSourceWindowTest, GetSearchesAsksOnlyForTheRowsWithoutAFigureUnlessToldToAskAgain) {
    proxy.Map("ssl.bing.com", 443, dataForSeo.Port());
    Start("[Volume]\nAddress=https://ssl.bing.com/webmaster/api.svc/json/GetKeyword?q={keyword}&apikey=k\n"
          "Name=Bing\nItemsPath=d\nKeywordPath=Query\nSearchesPath=Impressions\n");
    Window().Rows().AddKeywordRow(1, "golf clubs", "880");
    Window().Rows().AddKeywordRow(2, "golf balls", "");
    Window().Rows().AddKeywordRow(3, "tennis", "");
    const std::string target = "/webmaster/api.svc/json/GetKeyword?q=";
    // Each keyword gets a route that answers with its own figure; "golf clubs" already shows 880
    // in its row.
    for (const auto& [query, keyword, figure] :
         {std::tuple{"golf+clubs", "golf clubs", "999"}, std::tuple{"golf+balls", "golf balls", "1234"},
          std::tuple{"tennis", "tennis", "55"}})
        dataForSeo.Route(target + query + "&apikey=k", Reply::Ok(std::string(R"({"d":{"Impressions":)") + figure +
                                                                 R"(,"Query":")" + keyword + "\"}}"));

    // No means only the rows without a figure are asked: "golf balls" and "tennis". The existing
    // 880 stays.
    MessageBoxSeam::SetNextAnswer(mrNo);
    GetSearches();
    EXPECT_EQ(MessagesShown(), Strings{"1 of the 3 keywords already have their monthly searches. Ask for theirs "
                                       "again too?\n\nYes asks for all 3, No only for the 2 without."});
    EXPECT_EQ(dataForSeo.Targets(), (Strings{target + "golf+balls&apikey=k", target + "tennis&apikey=k"}));
    EXPECT_EQ(Window().Column(2), (Strings{"880", "1234", "55"}));

    // Every row has one now: Yes asks again for all of them.
    MessageBoxSeam::SetNextAnswer(mrYes);
    GetSearches();
    ASSERT_EQ(MessagesShown().size(), 2u);
    EXPECT_EQ(MessagesShown()[1], "All 3 keywords already have their monthly searches. Ask for them again?");
    // Yes asks again for all three rows: 2 earlier requests plus 3 gives 5, and 880 is replaced by
    // 999.
    EXPECT_EQ(dataForSeo.Targets().size(), 5u);
    EXPECT_EQ(Window().Column(2), (Strings{"999", "1234", "55"}));
}

// The DataForSEO preset: every selected keyword in one POST of its JSON
// body with the Basic login; the figures go to their rows by keyword, a
// keyword Google Ads has no figure for keeps an empty cell and says why.
TEST_F(SuggestSourceWindowTest, GetSearchesWithDataForSeoAsksOncePerThousandKeywords) {
    const std::string login = "me@example.com:s3cret";
    Start("[Volume]\nPreset=DataForSEO search volume\nApiKey=" + login + "\nPauseMs=0\n");
    // Four rows, the first and last both "golf clubs", and one phrase with quotes that the body
    // has to escape.
    for (const char* k : {"golf clubs", "Golf Zzz", "golf \"pro\"", "golf clubs"})
        Window().Rows().AddKeywordRow(Window().RowCount() + 1, k, "");
    const std::string path = "/v3/keywords_data/google_ads/search_volume/live";
    dataForSeo.Route(path, Reply::Ok(R"({"status_code":20000,"tasks":[{"status_code":20000,"status_message":"Ok.",)"
                                     R"("result":[{"keyword":"golf clubs","search_volume":90500},)"
                                     R"({"keyword":"golf zzz","search_volume":null},)"
                                     R"({"keyword":"golf \"pro\"","search_volume":880}]}]})",
                                     "Content-Type: application/json\r\n"));
    SelectRows(4);
    // Yes answers the price question before the paid request is sent.
    MessageBoxSeam::SetNextAnswer(mrYes);
    GetSearches();
    // The preset's price: one request for the three keywords.
    EXPECT_EQ(MessagesShown(),
              Strings{"This run asks paid sources:\n1 request to DataForSEO search volume, about $0.05\n\nGo on?"});
    ASSERT_EQ(dataForSeo.Requests().size(), 1u);
    const std::string body = R"([{"keywords":["golf clubs","Golf Zzz","golf \"pro\""],"location_code":2840,)"
                             R"("language_code":"en"}])";
    // The exact request: one POST whose body lists the three distinct keywords in row order, with
    // "Golf Zzz" in its own case and the quotes escaped. The Basic header carries the Base64 of
    // the login, and Content-Length matches the body.
    EXPECT_EQ(dataForSeo.Requests()[0], "POST " + path +
                                            " HTTP/1.1\r\n"
                                            "Content-Type: application/json\r\n"
                                            "Host: api.dataforseo.com\r\n"
                                            "Accept: text/html, */*\r\n"
                                            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                                            "Authorization: Basic " +
                                            Base64(login) + "\r\nContent-Length: " + std::to_string(body.size()) +
                                            "\r\n\r\n" + body);
    // Both "golf clubs" rows get 90500. The row whose keyword has a null figure in the answer
    // stays empty.
    EXPECT_EQ(Window().Column(2), (Strings{"90500", "", "880", "90500"}));
    auto* view = Window().Find<QTableView>("lvwItems");
    EXPECT_EQ(FromQ(view->model()->index(1, 2).data(Qt::ToolTipRole).toString()),
              "DataForSEO search volume has no figure for this keyword");
    // Three figures counts the filled cells: rows 0, 2 and 3.
    EXPECT_EQ(Window().Text("MainStatusPanel"), "Searches: 3 figures from 1 request, 1 keyword without one");
    // The password shows nowhere.
    EXPECT_EQ(FromQ(Window().Find<QWidget>("MainStatusPanel")->toolTip()).find("s3cret"), std::string::npos);
    // The price question is the only message shown.
    EXPECT_EQ(MessagesShown().size(), 1u);
}

// The Sources dialog's rows "Suggestions" and "Searches": a preset of each
// kind, a key, and a Test that asks the source once; OK writes the choices
// into the user's file and "Gather Keywords" asks the chosen source at once.
TEST_F(SuggestSourceWindowTest, TheSourcesDialogChoosesAndTestsBothSources) {
    const std::string userFile = UserSettingsFilePath();
    QDir().mkpath(QFileInfo(QString::fromStdString(userFile)).absolutePath());
    // The user file already holds a Suggest section; the dialog must keep its keys and add the
    // chosen presets to it.
    std::ofstream(userFile, std::ios::binary) << "[Suggest]\nPauseMs=0\nJitterMs=0\nDigits=no\n";
    Start("");
    Window().SetMainKeyword("golf");
    google.Route(kGoogle + "golf", Reply::Ok(Answer("golf", {"golf clubs", "golf balls"})));
    const std::string volumePath = "/v3/keywords_data/google_ads/search_volume/live";
    dataForSeo.Route(volumePath, Reply::Status(401, "Unauthorized",
                                               R"({"status_code":40100,"status_message":"You are not authorized."})",
                                               "Content-Type: application/json\r\n"));
    std::vector<std::string> suggestPresets, volumePresets;
    std::string suggestTest, volumeTest;
    // The callback runs while the Sources dialog is open: it records both preset lists, chooses a
    // preset for each row, types the key, runs both tests and presses Ok.
    test::DialogDriver driver([&](test::DialogDriver& d) {
        auto* suggest = d.Find<QComboBox>("cmbSuggestionsPreset");
        auto* volume = d.Find<QComboBox>("cmbSearchesPreset");
        ASSERT_TRUE(suggest && volume);
        EXPECT_EQ(suggest->accessibleName(), QStringLiteral("Suggestions preset"));
        EXPECT_EQ(d.Find<QLineEdit>("edtSearchesKey")->accessibleName(), QStringLiteral("Searches key"));
        for (int i = 0; i < suggest->count(); ++i)
            suggestPresets.push_back(FromQ(suggest->itemText(i)));
        for (int i = 0; i < volume->count(); ++i)
            volumePresets.push_back(FromQ(volume->itemText(i)));
        suggest->setCurrentText(QStringLiteral("Google autocomplete"));
        volume->setCurrentText(QStringLiteral("DataForSEO search volume"));
        d.Type("edtSearchesKey", QStringLiteral("me@example.com:s3cret"));
        auto* result = d.Find<QPlainTextEdit>("memTestResult");
        // Each test's answer comes after the click.
        const auto answer = [result] {
            // Waits up to 20 seconds for the result text to stop ending with "asking...", which is
            // the sign that the test's answer has come.
            EXPECT_TRUE(test::EventsUntil([result] { return !result->toPlainText().endsWith("asking..."); }, 20000));
            return FromQ(result->toPlainText());
        };
        d.Click("btnSuggestionsTest");
        suggestTest = answer();
        d.Click("btnSearchesTest");
        volumeTest = answer();
        d.Click("btnOk");
    });
    window->findChild<QAction*>("actSources")->trigger();
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(suggestPresets,
              (Strings{"Built-in", "Amazon autocomplete", "Bing autocomplete", "DuckDuckGo autocomplete",
                       "Google autocomplete", "Yahoo autocomplete", "YouTube autocomplete"}));
    // The Searches row has no source of its own: its first entry is "None".
    EXPECT_EQ(volumePresets, (Strings{"None", "Bing Webmaster keyword impressions", "DataForSEO search volume",
                                      "Keywords Everywhere"}));
    EXPECT_EQ(suggestTest, "Suggestions: 2 phrases: golf clubs, golf balls");
    // A service that said no did answer: its status and its own words.
    EXPECT_EQ(volumeTest.substr(0, volumeTest.find('\n')), "Searches: refused: 401 Unauthorized");
    EXPECT_NE(volumeTest.find("You are not authorized."), std::string::npos) << volumeTest;
    // The key typed into the dialog never shows in the test result.
    EXPECT_EQ(volumeTest.find("s3cret"), std::string::npos) << volumeTest;

    std::ifstream in(userFile, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The existing keys stay as written, the Suggest preset is appended after them, and a new
    // Volume section holds the preset and the key.
    EXPECT_EQ(saved, "[Suggest]\nPauseMs=0\nJitterMs=0\nDigits=no\nPreset=Google autocomplete\n\n"
                     "[Volume]\nPreset=DataForSEO search volume\nApiKey=me@example.com:s3cret\n");

    // At once: the section's own keys still apply over the preset.
    google.Route(kGoogle + "golf", Reply::Ok(Answer("golf", {"golf tees"})));
    dataForSeo.Route(volumePath, Reply::Ok(R"({"tasks":[{"status_message":"Ok.","result":[)"
                                           R"({"keyword":"golf tees","search_volume":8100}]}]})"));
    // The DataForSEO preset asks its price question before the paid request; Yes lets it go on.
    MessageBoxSeam::SetNextAnswer(mrYes); // the searches' price
    Gather();
    EXPECT_EQ(Window().Column(1), Strings{"golf tees"});
    EXPECT_EQ(Window().Column(2), Strings{"8100"});
    // The count covers every request this server got in the test, the Test button's one included.
    EXPECT_EQ(google.Targets().size(), 2u + 13 + 7 + 26);
}

} // namespace
} // namespace tw
