// The info bar above the table, from a fresh home: what it says while the
// columns ask their built-in engines, after runs whose built-in service is
// gone, and where its buttons lead. The engines' and the suggestion
// service's hosts are test servers on 127.0.0.1.
#include "app/FMain.h"
#include "sources/SettingsFiles.h"
#include "sources/core/SourceAdvice.h"
#include "tests/counts/GatherDataFixture.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/EventWait.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/TestProxy.h"
#include "ui/InfoBar.h"
#include "web/core/ProgressView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tw {
namespace {

using test::Reply;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class InfoBarWindowTest : public test::GatherDataFixture {
protected:
    void SetUp() override {
        GatherDataFixture::SetUp();
        std::remove(UserSettingsFilePath().c_str());
        const char* source = std::getenv("TARNWICK_TEST_SOURCE");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::string(source) + "/presets", FolderPath() + "/presets");
    }
    void TearDown() override {
        window.reset();
        std::remove(UserSettingsFilePath().c_str());
        GatherDataFixture::TearDown();
    }
    test::WindowDriver Window() const { return test::WindowDriver(*window); }
    InfoBar* Bar() const { return window->findChild<InfoBar*>(QStringLiteral("infoBar")); }
    std::string BarText() const { return Bar() ? Bar()->Text().toStdString() : "(no bar)"; }
    std::string Status() const { return Window().Text("MainStatusPanel"); }

    std::unique_ptr<TfrmMain> window;
};

TEST_F(InfoBarWindowTest, AFreshHomeIsToldToChooseSourcesAndTheBarLeadsToTheDialog) {
    window = MakeWindow();
    EXPECT_EQ(BarText(), kNoOwnSourceText);
    EXPECT_FALSE(window->focusWidget() && Bar()->isAncestorOf(window->focusWidget())) << "the bar takes no focus";
    // Only the table gives up room: the bands keep their places.
    EXPECT_EQ(Window().Find("bsSkinPanel3")->geometry(), QRect(0, 98, 644, 286));
    EXPECT_EQ(Bar()->parentWidget(), Window().Find("bsSkinPanel3"));
    EXPECT_LT(Bar()->y(), Window().Find("lvwItems")->y());

    // "Choose sources…" opens the Sources dialog; Cancel leaves the bar.
    test::DialogDriver cancel([](test::DialogDriver& d) { d.Click("btnCancel"); });
    Window().Click("btnChooseSources");
    ASSERT_TRUE(cancel.Ran());
    EXPECT_EQ(cancel.Name(), "frmSources \"Sources\"");
    EXPECT_EQ(BarText(), kNoOwnSourceText);

    // A source of the user's own for one column: the notice has done its work.
    test::DialogDriver choose([](test::DialogDriver& d) {
        auto* preset = d.Dialog().findChild<QComboBox*>(QStringLiteral("cmbYahooPreset"));
        ASSERT_NE(preset, nullptr);
        preset->setCurrentText(QStringLiteral("Mojeek"));
        d.Click("btnOk");
    });
    Window().Click("btnChooseSources");
    ASSERT_TRUE(choose.Ran());
    EXPECT_EQ(ReadFile(UserSettingsFilePath()), "[Yahoo]\nPreset=Mojeek\n");
    EXPECT_EQ(BarText(), "");
    EXPECT_TRUE(Bar()->isHidden());
    // Nor does it come back at the next start.
    window = MakeWindow();
    EXPECT_EQ(BarText(), "");
}

TEST_F(InfoBarWindowTest, ClosedTheNoticeStaysAwayForThisStart) {
    window = MakeWindow();
    Window().Click("infoBarClose");
    EXPECT_TRUE(Bar()->isHidden());
    // The settings read again (as after the Sources dialog): still closed.
    test::DialogDriver cancel([](test::DialogDriver& d) { d.Click("btnCancel"); });
    window->findChild<QAction*>("actSources")->trigger();
    ASSERT_TRUE(cancel.Ran());
    EXPECT_EQ(BarText(), "");
}

TEST_F(InfoBarWindowTest, AfterARunTheBarNamesWhyABuiltInEngineGaveNothing) {
    test::TestHttpServer engines;
    const test::ScopedEnv google{"TARNWICK_GOOGLE_HOST", engines.HostPort()};
    const test::ScopedEnv yahoo{"TARNWICK_YAHOO_HOST", engines.HostPort()};
    const test::ScopedEnv msn{"TARNWICK_MSN_HOST", engines.HostPort()};
    // Google answers with its count; Yahoo's address is gone (404).
    engines.Route("/search?q=%22golf%22", Reply::Ok(test::GooglePage("1,234")));
    window = MakeWindow();
    Window().Rows().AddKeywordRow(1, "golf", "");
    AnswerSearchDialog(Ok);
    ClickGatherData(*window);
    FinishDrivers();
    ASSERT_TRUE(Window().WaitForRunsToEnd());
    EXPECT_EQ(Window().Cell(0, 3), "1,234");
    // The status text of the built-in path is as it always was.
    EXPECT_EQ(Status(), kStatusConnectionError);
    EXPECT_EQ(BarText(),
              engines.HostPort() + " answered 404 Not Found: the built-in Yahoo engine no longer answers programs.");
    ASSERT_NE(window->findChild<QPushButton*>("btnChooseSources"), nullptr);
    EXPECT_TRUE(window->findChild<QPushButton*>("btnChooseSources")->isVisible());
    EXPECT_EQ(window->findChild<QPushButton*>("btnUseFreeSuggest"), nullptr);

    // Closed, it stays closed; the next run that fails says so again.
    Window().Click("infoBarClose");
    EXPECT_EQ(BarText(), "");
    AnswerSearchDialog(Ok);
    ClickGatherData(*window);
    FinishDrivers();
    ASSERT_TRUE(Window().WaitForRunsToEnd());
    EXPECT_NE(BarText().find("the built-in Yahoo engine"), std::string::npos) << BarText();
}

TEST_F(InfoBarWindowTest, UseGoogleAutocompleteWritesTheSuggestSourceAndStartsTheRun) {
    const test::ScopedEnv trust{"SSL_CERT_FILE", test::TlsFile("ca.pem")};
    test::TestHttpServer builtIn;
    test::TestHttpServer autocomplete{test::TlsIdentity{"services"}};
    test::TestProxy proxy{ProxySetting::Socks5};
    proxy.Map("suggestqueries.google.com", 443, autocomplete.Port());
    autocomplete.SetFallback(Reply::Ok("[\"x\",[]]", "Content-Type: application/json; charset=UTF-8\r\n"));
    const test::ScopedEnv suggest{"TARNWICK_SUGGEST_HOST", builtIn.HostPort()};
    std::ofstream(FolderPath() + "/engines.ini", std::ios::binary)
        << "[Network]\nProxy=socks5://127.0.0.1:" << proxy.Setting().port << "\n";
    window = MakeWindow();
    Window().SetMainKeyword("golf");

    // The built-in service answers 404: the status stays the built-in path's.
    Window().Click("btnGatherKeyword");
    ASSERT_TRUE(Window().WaitForRunsToEnd());
    EXPECT_EQ(builtIn.Targets().size(), 1u);
    EXPECT_EQ(Status(), kStatusConnectionError);
    EXPECT_EQ(BarText(), builtIn.HostPort() +
                             " answered 404 Not Found: the built-in suggestion service no longer answers programs. "
                             "Google autocomplete is free and needs no key.");

    // One click: [Suggest] is written and the run asks the free source.
    Window().Click("btnUseFreeSuggest");
    EXPECT_EQ(ReadFile(UserSettingsFilePath()), "[Suggest]\nPreset=Google autocomplete\n");
    EXPECT_TRUE(test::EventsUntil([&] { return !autocomplete.Targets().empty(); }, 20000));
    EXPECT_EQ(Window().Text("btnGatherKeyword"), "Stop");
    Window().Click("btnGatherKeyword");
    ASSERT_TRUE(Window().WaitForRunsToEnd());
    ASSERT_FALSE(autocomplete.Targets().empty());
    EXPECT_EQ(autocomplete.Targets().front(), "/complete/search?client=firefox&hl=en&gl=us&q=golf");
    EXPECT_EQ(builtIn.Targets().size(), 1u) << "the built-in service is not asked again";
    EXPECT_EQ(Status(), kStatusAborted);
    // What stands now is the engines' notice: they are still built-in.
    EXPECT_EQ(BarText(), kNoOwnSourceText);
    EXPECT_TRUE(MessagesShown().empty());
}

} // namespace
} // namespace tw
