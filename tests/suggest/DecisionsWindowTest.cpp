// The figures a marketer decides with, end to end: the real window and
// fetcher, TLS servers on 127.0.0.1 answering in the services' documented
// shapes, reached by the services' host names through the test SOCKS5 proxy.
#include "app/FMain.h"
#include "sources/SettingsFiles.h"
#include "table/core/Decisions.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestProxy.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QStandardPaths>
#include <QTableView>
#include <filesystem>
#include <map>

namespace tw {
namespace {

using test::Reply;
using Strings = std::vector<std::string>;

// The value of a query's q parameter, decoded, without quotes.
std::string QueryOf(const std::string& target) {
    const std::size_t at = target.find("q=");
    if (at == std::string::npos)
        return {};
    const std::string raw = target.substr(at + 2, target.find('&', at) - at - 2);
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size()) {
            text += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            text += raw[i] == '+' ? ' ' : raw[i];
        }
    }
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

// A keyword's planted figures: searches, CPC and competition as DataForSEO
// answers them, its result count, its "allintitle:" count, and the pages of
// its first results.
struct Planted {
    const char* keyword;
    int searches;
    const char* cpc;
    int competition;
    int results;
    int inTitles;
    std::vector<int> pages;
};

const std::vector<Planted> kPlanted = {
    // Two topics: three golf keywords on one set of pages, two tennis ones
    // on another; "golf bag" shares three pages with the golf ones only.
    {"golf balls", 900, "0.18", 46, 81000, 90, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"tennis", 50, "1.234", 12, 2500, 60, {101, 102, 103, 104, 105, 106, 201, 202, 203, 204}},
    {"cheap golf balls", 1200, "\"$2.05\"", 80, 3600, 30, {1, 2, 3, 4, 5, 11, 12, 13, 14, 15}},
    {"tennis racket", 70, "null", 33, 1, 7, {101, 102, 103, 104, 301, 302, 303, 304, 305, 306}},
    {"golf ball", 400, "0.5", 50, 0, 0, {2, 3, 4, 5, 6, 21, 22, 23, 24, 25}},
    {"golf bag", 10, "3", 99, 10, 1, {1, 2, 3, 31, 32, 33, 34, 35, 36, 37}},
};

// Twelve months, newest first as DataForSEO lists them: rising from a
// tenth below the figure.
std::string Months(int searches) {
    std::string list;
    for (int m = 12; m >= 1; --m)
        list += (list.empty() ? "" : ",") + std::string("{\"year\":2026,\"month\":") + std::to_string(m) +
                ",\"search_volume\":" + std::to_string(searches - (searches / 10) * (12 - m) / 11) + "}";
    return "[" + list + "]";
}

std::string VolumeReply() {
    std::string items;
    for (const Planted& p : kPlanted)
        items += (items.empty() ? "" : ",") + std::string("{\"keyword\":\"") + p.keyword +
                 "\",\"search_volume\":" + std::to_string(p.searches) + ",\"cpc\":" + p.cpc +
                 ",\"competition\":\"HIGH\",\"competition_index\":" + std::to_string(p.competition) +
                 ",\"monthly_searches\":" + Months(p.searches) + "}";
    return R"({"status_code":20000,"tasks":[{"status_code":20000,"status_message":"Ok.","result":[)" + items + "]}]}";
}

// SerpApi's answer for a query: the count and the first page's links, each
// page spelt a little differently on each keyword's list.
std::string SerpReply(const std::string& query) {
    const bool titles = query.rfind("allintitle:", 0) == 0;
    const std::string keyword = titles ? query.substr(11) : query;
    for (const Planted& p : kPlanted) {
        if (keyword != p.keyword)
            continue;
        std::string links;
        for (const int page : p.pages)
            links += (links.empty() ? "" : ",") + std::string("{\"position\":1,\"link\":\"") +
                     (page % 2 ? "https://www." : "http://") + "site" + std::to_string(page) + ".example/a" +
                     (p.searches % 3 ? "/" : "?utm_source=x") + "\"}";
        return "{\"search_information\":{\"total_results\":" + std::to_string(titles ? p.inTitles : p.results) +
               "},\"organic_results\":[" + links + "]}";
    }
    return R"({"error":"Google hasn't returned any results for this query."})";
}

class DecisionsWindowTest : public test::GatherDataFixture {
protected:
    void SetUp() override {
        GatherDataFixture::SetUp();
        proxy.Map("api.dataforseo.com", 443, services.Port());
        proxy.Map("serpapi.com", 443, services.Port());
        services.Route("/v3/keywords_data/google_ads/search_volume/live",
                       Reply::Ok(VolumeReply(), "Content-Type: application/json\r\n"));
        services.OnRequest = [this](const std::string& target, const std::string&) {
            if (target.rfind("/search.json", 0) == 0)
                services.Route(target, Reply::Ok(SerpReply(QueryOf(target)), "Content-Type: application/json\r\n"));
        };
    }
    void TearDown() override {
        window.reset();
        std::remove(UserSettingsFilePath().c_str());
        std::filesystem::remove(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() +
                                "/table.ini");
        GatherDataFixture::TearDown();
    }
    void Start() {
        UsePresets("[Volume]\nPreset=DataForSEO search volume\nApiKey=me@example.com:pw\nPauseMs=0\n"
                   "[Google]\nPreset=SerpApi (Google)\nApiKey=k\nPauseMs=0\n"
                   "[Yahoo]\nPreset=SerpApi (Bing)\nApiKey=k\nPauseMs=0\n"
                   "[Msn]\nPreset=SerpApi (Bing)\nApiKey=k\nPauseMs=0\n"
                   "[Network]\nProxy=socks5://127.0.0.1:" +
                   std::to_string(proxy.Setting().port) + "\n");
        window = MakeWindow();
        for (const Planted& p : kPlanted)
            Window().Rows().AddKeywordRow(Window().RowCount() + 1, p.keyword, "");
    }
    test::WindowDriver Window() const { return test::WindowDriver(*window); }
    QAbstractItemModel& Model() const { return *Window().Find<QTableView>("lvwItems")->model(); }
    void Trigger(const char* action) const {
        auto* a = window->findChild<QAction*>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // The model column headed so; -1 when none is.
    int ColumnHeaded(const char* caption) const {
        for (int c = 0; c < Model().columnCount(); ++c)
            if (Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromLatin1(caption))
                return c;
        return -1;
    }
    Strings ModelColumn(int column, int role = Qt::DisplayRole) const {
        Strings out;
        for (int r = 0; r < Model().rowCount(); ++r)
            out.push_back(FromQ(Model().index(r, column).data(role).toString()));
        return out;
    }
    void GatherData(bool inTitles) {
        test::DialogDriver answer([inTitles](test::DialogDriver& d) {
            if (inTitles)
                d.Click("bsSkinCheckRadioBox3");
            d.Click("btnOk");
        });
        Window().Click("btnGatherData");
        EXPECT_TRUE(answer.Ran());
        EXPECT_TRUE(Window().WaitForRunsToEnd(60000));
    }

    test::ScopedEnv trust{"SSL_CERT_FILE", test::TlsFile("ca.pem")};
    test::TestProxy proxy{ProxySetting::Socks5};
    test::TestHttpServer services{test::TlsIdentity{"services"}};
    std::unique_ptr<TfrmMain> window;
};

TEST_F(DecisionsWindowTest, SearchesCpcCompetitionTrendKeiKgrAndGroupsFromTheRepliesTheRunsGet) {
    Start();
    // No extra column until the user asks for one.
    ASSERT_EQ(Model().columnCount(), KeywordTable::kColumnCount);
    for (const char* action :
         {"actColumnCPC", "actColumnCompetition", "actColumnTrend", "actColumnKEI", "actColumnKGR"})
        Trigger(action);
    ASSERT_EQ(Model().columnCount(), KeywordTable::kColumnCount + 5);

    // One "Get searches": one request fills Searches, CPC, Competition and
    // Trend for every row.
    // Yes to the question of what the paid sources will cost.
    MessageBoxSeam::SetNextAnswer(mrYes);
    window->findChild<QAction*>("actGetSearches")->trigger();
    EXPECT_TRUE(Window().WaitForRunsToEnd(60000));
    ASSERT_EQ(services.Requests().size(), 1u);
    EXPECT_EQ(Window().Column(2), (Strings{"900", "50", "1200", "70", "400", "10"}));
    EXPECT_EQ(ModelColumn(ColumnHeaded("CPC")), (Strings{"0.18", "1.23", "2.05", "", "0.50", "3.00"}));
    EXPECT_EQ(ModelColumn(ColumnHeaded("Competition")), (Strings{"46", "12", "80", "33", "50", "99"}));
    EXPECT_NE(ModelColumn(ColumnHeaded("CPC"), Qt::ToolTipRole)[3].find("no CPC"), std::string::npos);
    const int trend = ColumnHeaded("Trend");
    EXPECT_EQ(ModelColumn(trend, Qt::AccessibleTextRole)[0], "rising: 810 to 900 over 12 months");
    EXPECT_EQ(ModelColumn(trend, Qt::ToolTipRole)[0].substr(0, 13), "Jan 2026: 810");
    for (int r = 0; r < Model().rowCount(); ++r)
        EXPECT_EQ(Model().index(r, trend).data(Qt::UserRole + 1).toList().size(), 12) << r;

    // Gather Data: the counts and, from the same replies, the result pages.
    const std::size_t before = services.Requests().size();
    MessageBoxSeam::SetNextAnswer(mrYes);
    GatherData(false);
    EXPECT_EQ(services.Requests().size(), before + 3 * kPlanted.size());
    EXPECT_EQ(Window().Column(3), (Strings{"81000", "2500", "3600", "1", "0", "10"}));
    // KEI = searches² / results of the Google column, as its formula says.
    std::vector<std::string> kei;
    for (const Planted& p : kPlanted)
        kei.push_back(Kei(std::to_string(p.searches), std::to_string(p.results)).text);
    EXPECT_EQ(ModelColumn(ColumnHeaded("KEI")), kei);
    EXPECT_EQ(kei, (Strings{"10.00", "1.00", "400.00", "4900.00", "", "10.00"}));
    EXPECT_EQ(ModelColumn(ColumnHeaded("KGR"))[0], "");

    // "in titles": KGR = the allintitle: count / searches, the cells unchanged.
    MessageBoxSeam::SetNextAnswer(mrYes);
    GatherData(true);
    EXPECT_EQ(Window().Column(3), (Strings{"81000", "2500", "3600", "1", "0", "10"}));
    EXPECT_EQ(ModelColumn(ColumnHeaded("KGR")), (Strings{"0.10", "1.20", "0.03", "0.10", "0.00", "0.10"}));
    EXPECT_NE(ModelColumn(ColumnHeaded("KGR"), Qt::ToolTipRole)[1].find("poor"), std::string::npos);

    // "Group by results" with four shared pages of ten.
    test::DialogDriver group([](test::DialogDriver& d) { d.Click("btnOk"); });
    Trigger("actGroupByResults");
    EXPECT_TRUE(group.Ran());
    const int groupColumn = ColumnHeaded("Group");
    ASSERT_GE(groupColumn, 0);
    EXPECT_EQ(ModelColumn(groupColumn), (Strings{"cheap golf balls", "tennis racket", "cheap golf balls",
                                                 "tennis racket", "cheap golf balls", "golf bag"}));
    // Sorting by Group: groups together, largest first, each headed by its
    // keyword with the most searches.
    Window().ClickHeading(groupColumn);
    EXPECT_EQ(Window().Column(1),
              (Strings{"cheap golf balls", "golf balls", "golf ball", "tennis racket", "tennis", "golf bag"}));

    // The chart of the selected keyword.
    Window().Find<QTableView>("lvwItems")->setCurrentIndex(Model().index(0, 1));
    std::string chartName;
    test::DialogDriver chart([&chartName](test::DialogDriver& d) {
        chartName = FromQ(d.Dialog().findChild<QWidget*>("chartMonths")->accessibleName());
        d.CloseFrame();
    });
    Trigger("actMonthlyChart");
    EXPECT_TRUE(chart.Ran());
    EXPECT_EQ(chartName, "rising: 1,080 to 1,200 over 12 months");

    // The columns shown are remembered.
    window.reset();
    window = MakeWindow();
    EXPECT_EQ(Model().columnCount(), KeywordTable::kColumnCount + 6);
}

} // namespace
} // namespace tw
