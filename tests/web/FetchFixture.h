#pragma once

#include "base/Paths.h"
#include "tests/support/EventWait.h"
#include "tests/support/RecordingView.h"
#include "tests/support/TestHttpServer.h"
#include "web/PageFetcher.h"
#include "web/ShownPages.h"
#include "web/TlsTrust.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <vector>

namespace tw::test {

using test::RecordingView;

// The longest a test waits for an answer.
inline constexpr int kAnswerWaitMs = 20000;

// A download's body in memory.
struct StringSink : BodySink {
    std::string bytes;
    void Write(const char* data, std::size_t size) override { bytes.append(data, size); }
    void Discard() override { bytes.clear(); }
};

// Starts a download and waits for its end; the outcome.
inline DownloadOutcome DownloadAndWait(HttpClient& client, const std::string& address, BodySink& sink,
                                       RequestOptions options = {}, HttpClient::Events events = {}) {
    std::optional<DownloadOutcome> outcome;
    events.done = [&outcome](const DownloadOutcome& o) { outcome = o; };
    client.Start(address, sink, std::move(options), std::move(events));
    EXPECT_TRUE(EventsUntil([&] { return outcome.has_value(); }, kAnswerWaitMs)) << "no end of " << address;
    return outcome.value_or(DownloadOutcome{});
}

inline constexpr const char* kConnectionError = "Connection error, check if you are connected and url exists.";

// The request the client sends for target to hostPort, exactly.
inline std::string Expected(const std::string& target, const std::string& hostPort, const std::string& cookie = {}) {
    std::string r = "GET " + target + " HTTP/1.1\r\nContent-Type: text/html\r\nHost: " + hostPort +
                    "\r\nAccept: text/html, */*\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    if (!cookie.empty())
        r += "Cookie: " + cookie + "\r\n";
    return r + "\r\n";
}

// A fetcher wired as the main window wires it, its pages shown as the
// built-in services' are, with the program folder in a temporary folder of
// its own.
class FetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderForTesting(folder.path().toStdString());
    }
    void TearDown() override { SetProgramFolderForTesting({}); }

    // Asks for a page in the open and waits for the answer, as a run does;
    // page is left as it was when no download was made.
    bool GetPage(const std::string& address, std::string& page, RequestOptions options = {}) {
        std::optional<PageAnswer> answer;
        if (options.proxy.kind == ProxySetting::None)
            options.proxy = pageProxy;
        fetcher.Fetch({address, std::move(options), BodyGoes::DownloadFile},
                      [&answer](PageAnswer a) { answer = std::move(a); });
        EXPECT_TRUE(EventsUntil([&] { return answer.has_value(); }, kAnswerWaitMs)) << "no answer for " << address;
        if (!answer)
            return false;
        if (!answer->outcome.address.empty())
            page = answer->page;
        return answer->ok;
    }

    std::string DownloadFilePath() const { return folder.path().toStdString() + "/test.html"; }
    std::string DownloadFileBytes() const {
        std::ifstream in(DownloadFilePath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteDownloadFile(const std::string& bytes) const {
        std::ofstream(DownloadFilePath(), std::ios::binary) << bytes;
    }

    QTemporaryDir folder;
    // The proxy of every page GetPage asks for that names none, as a run's
    // settings give it.
    ProxySetting pageProxy;
    TlsTrust tlsTrust;
    HttpClient client{tlsTrust};
    StopState stop;
    RecordingView view;
    PageFetcher pages{client, &ProgramFolder};
    ShownPages fetcher{pages, stop, view};
    TestHttpServer server;
};

} // namespace tw::test
