#pragma once

#include "web/HttpClient.h"
#include "web/core/PageSource.h"
#include "web/core/StopState.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace tw {

// What the fetcher shows while it works: the main status text and the gauge.
class FetchView {
public:
    virtual ~FetchView() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual int GaugeMax() const = 0;
    virtual void SetGaugeMax(int max) = 0;
    virtual void SetGaugeValue(int value) = 0;
    virtual void Pump() = 0;
    // Why the last download ended as it did (the status line and host, or
    // the network error), beside the status text; empty while one runs.
    virtual void SetStatusReason(const std::string& /*reason*/) {}
};

// The download file could not be created, emptied or locked: the one failure
// GetPage lets pass to its caller.
class DownloadFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDownloadFileName = "test.html";
inline constexpr const char* kStatusGettingUrl = "Getting URL: ";
inline constexpr const char* kStatusCompleted = "Process completed sucessfull!";
inline constexpr const char* kStatusAborted = "Process aborted!";
inline constexpr const char* kStatusConnectionError = "Connection error, check if you are connected and url exists.";

// Downloads one address into the download file, reads it back and reports
// by a Boolean; see GetPage.
class PageFetcher : public PageSource {
public:
    // downloadFolder names the folder the download file belongs in, asked
    // at every download (the owner's program folder). The fetcher takes the
    // client's progress events for as long as it lives.
    PageFetcher(HttpClient& client, StopState& stop, FetchView& view, std::function<std::string()> downloadFolder);
    ~PageFetcher() override;
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // False at once when a stop is requested. Otherwise empties page,
    // creates the download file (a DownloadFileError passes out when that
    // fails), downloads into it and reads it back with CR LF line breaks.
    // Every other failure is shown in the status text and gives false with
    // the stop state set. While the download runs, setting the stop state
    // cuts it.
    bool GetPage(const std::string& address, std::string& page, const RequestOptions& options) override;
    using PageSource::GetPage;
    // How the last download went (the client's account, or why none was
    // made); kept as it was when GetPage returns at once.
    const DownloadOutcome& LastOutcome() const override { return outcome_; }

    // The client's progress events.
    void WorkBegin(WorkMode mode, int workCountMax);
    void Work(WorkMode mode, int workCount);
    void WorkEnd(WorkMode mode);

    // Where the download file lies: the download folder, or the user's
    // cache folder when the download folder cannot be written.
    std::string DownloadPath() const;

private:
    HttpClient& client_;
    StopState& stop_;
    FetchView& view_;
    std::function<std::string()> downloadFolder_;
    DownloadOutcome outcome_;
};

} // namespace tw
