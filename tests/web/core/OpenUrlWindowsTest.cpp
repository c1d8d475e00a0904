// OpenUrl on Windows: the browser command registered for HTML documents, and
// what the shell is asked to start. A small program of ours (fake_browser.exe,
// built beside this test) stands in for the browser and records how it was
// started. Every test registers its own command or removes the key first, as
// a fresh Wine prefix registers a browser of its own there.
#ifdef _WIN32

#include "tests/support/WindowsBrowser.h"
#include "web/core/UUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tw {
namespace {

using test::BrowserLaunch;
using test::HtmlCommandKey;

std::string TempFolder() {
    char buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathA(sizeof buffer, buffer);
    return std::string(buffer, n);
}

class OpenUrlWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key_.emplace(); }
    static void TearDownTestSuite() { key_.reset(); }

    void SetUp() override {
        // A browser folder with a space in its name: the quoted path must be
        // taken whole.
        static int counter = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            browserFolder_ = TempFolder() + "tw browser " + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++counter) + "\\";
            if (CreateDirectoryA(browserFolder_.c_str(), nullptr))
                break;
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << browserFolder_;
        }
        browser_ = browserFolder_ + "Browser.exe";
        ASSERT_TRUE(CopyFileA(test::FakeBrowserProgram().c_str(), browser_.c_str(), TRUE))
            << "fake_browser.exe is built beside this test";
        log_ = browserFolder_ + "launches.txt";
        ASSERT_TRUE(SetEnvironmentVariableA("TARNWICK_FAKE_BROWSER_LOG", log_.c_str()));
    }

    void TearDown() override {
        SetEnvironmentVariableA("TARNWICK_FAKE_BROWSER_LOG", nullptr);
        // A browser that has just written its record may still be running, and
        // its program file cannot be deleted until it ends.
        for (int i = 0; i < 250 && GetFileAttributesA(browser_.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
            if (!DeleteFileA(browser_.c_str()))
                Sleep(20);
        DeleteFileA(log_.c_str());
        RemoveDirectoryA(browserFolder_.c_str());
    }

    static void RegisterCommand(const std::string& data, DWORD type = REG_SZ) { HtmlCommandKey::Register(data, type); }
    static void RegisterKeyWithoutValue() { HtmlCommandKey::RegisterWithoutValue(); }
    static void DeleteCommandKey() { HtmlCommandKey::Delete(); }

    std::string QuotedBrowserCommand() const { return "\"" + browser_ + "\" -nohome -osint -url \"%1\""; }

    std::vector<BrowserLaunch> Launches() const { return test::ReadBrowserLaunches(log_); }

    // Waits, for a bounded time, until the browser has recorded a launch whose
    // command line ends in the address.
    std::vector<BrowserLaunch> WaitForLaunchOf(const std::string& url) const {
        for (int i = 0; i < 1500; ++i) {
            auto launches = Launches();
            for (const auto& l : launches)
                if (l.commandLine.size() >= url.size() &&
                    l.commandLine.compare(l.commandLine.size() - url.size(), url.size(), url) == 0)
                    return launches;
            Sleep(20);
        }
        ADD_FAILURE() << "the browser was not started with " << url;
        return Launches();
    }

    // After a call that must start nothing: a call that does start the
    // browser, so that the log, once it holds that launch, holds it alone.
    void ExpectOnlyTheFenceLaunch() {
        RegisterCommand(QuotedBrowserCommand());
        const std::string fence = "http://fence.example.test/" + std::to_string(GetTickCount64());
        ASSERT_TRUE(OpenUrl(fence));
        const auto launches = WaitForLaunchOf(fence);
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].commandLine.substr(launches[0].commandLine.size() - fence.size()), fence);
    }

    std::string browserFolder_;
    std::string browser_;
    std::string log_;
    static inline std::optional<HtmlCommandKey> key_;
};

TEST_F(OpenUrlWindows, StartsTheQuotedProgramWithTheAddressAsItsOnlyParameter) {
    RegisterCommand(QuotedBrowserCommand());
    const std::string url = "http://www.example.test/path?a=1&b=two%20words#top";

    EXPECT_TRUE(OpenUrl(url));

    const auto launches = WaitForLaunchOf(url);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(lstrcmpiA(launches[0].program.c_str(), browser_.c_str()), 0) << launches[0].program;
    const std::string& line = launches[0].commandLine;
    // The program, then one space, then the address unchanged: the
    // registered options and the document placeholder are not passed on.
    ASSERT_GT(line.size(), url.size());
    EXPECT_EQ(line.substr(line.size() - url.size() - 1), " " + url) << line;
    EXPECT_EQ(line.find("-nohome"), std::string::npos) << line;
    EXPECT_EQ(line.find("%1"), std::string::npos) << line;
}

TEST_F(OpenUrlWindows, ExpandableStringIsTakenAsStored) {
    RegisterCommand("\"" + browser_ + "\" \"%1\"", REG_EXPAND_SZ);
    const std::string url = "http://expand.example.test/";
    EXPECT_TRUE(OpenUrl(url));
    const auto launches = WaitForLaunchOf(url);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(lstrcmpiA(launches[0].program.c_str(), browser_.c_str()), 0) << launches[0].program;
}

TEST_F(OpenUrlWindows, FewerThanTwoQuotesStartNothingYetReportTrue) {
    const std::string commands[] = {
        browser_ + " %1",                                 // no quote at all
        "\"" + browser_ + " %1",                          // one quote
        std::string("x") + '\0' + QuotedBrowserCommand(), // the value ends at its first NUL
    };
    for (const auto& command : commands) {
        RegisterCommand(command);
        EXPECT_TRUE(OpenUrl("http://never.example.test/")) << command;
    }
    ExpectOnlyTheFenceLaunch();
}

TEST_F(OpenUrlWindows, NoRegisteredCommandReportsFalse) {
    DeleteCommandKey();
    EXPECT_FALSE(OpenUrl("http://never.example.test/missing-key"));

    RegisterKeyWithoutValue();
    EXPECT_FALSE(OpenUrl("http://never.example.test/missing-value"));

    RegisterCommand("");
    EXPECT_FALSE(OpenUrl("http://never.example.test/empty-value"));

    ExpectOnlyTheFenceLaunch();
}

TEST_F(OpenUrlWindows, AMissingProgramIsNotReported) {
    RegisterCommand("\"" + browserFolder_ + "no such browser.exe\" \"%1\"");
    EXPECT_TRUE(OpenUrl("http://never.example.test/missing-program"));
    ExpectOnlyTheFenceLaunch();
}

} // namespace
} // namespace tw

#endif // _WIN32
