#pragma once

#include "web/HttpClient.h"
#include "web/core/FetchView.h"
#include "web/core/PageSource.h"
#include "web/core/StopState.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace tw {

// The download file could not be created, emptied or locked: the one failure
// Fetch lets pass to its caller.
class DownloadFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kDownloadFileName = "test.html";

// Downloads pages through the client.
//
// A page asked for in the open goes one at a time as the program always
// has: its address and end in the status text, its bytes on the gauge,
// its body written to the download file and read back. A stop set while it
// runs cuts it; a failure leaves the stop state set.
//
// Quiet pages go side by side: nothing is shown, the body stays in memory,
// and the caller decides what a failure means.
class PageFetcher : public PageSource {
public:
    // downloadFolder names the folder the download file belongs in, asked
    // at every download (the owner's program folder).
    PageFetcher(HttpClient& client, StopState& stop, FetchView& view, std::function<std::string()> downloadFolder);
    // Cuts what is under way; no done comes after this.
    ~PageFetcher() override;
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // In the open: answers false at once (touching nothing) when a stop is
    // requested. Otherwise creates the download file (a DownloadFileError
    // passes out when that fails) and downloads into it.
    Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) override;
    void Cut(Ticket ticket) override;
    // How the last page asked for in the open went (the client's account,
    // or why none was made); kept as it was when a stop answered at once.
    const DownloadOutcome& LastOutcome() const { return outcome_; }

    // Where the download file lies: the download folder, or the user's
    // cache folder when the download folder cannot be written.
    std::string DownloadPath() const;

private:
    struct Open;
    struct Quiet;
    Ticket FetchInOpen(PageRequest request, std::function<void(PageAnswer)> done);
    Ticket FetchQuietly(PageRequest request, std::function<void(PageAnswer)> done);
    void OpenEnded(const DownloadOutcome& outcome);
    void QuietEnded(Ticket ticket, const DownloadOutcome& outcome);
    // Calls done from the event loop, unless the fetcher is gone by then.
    void AnswerLater(std::function<void(PageAnswer)> done, PageAnswer answer);

    HttpClient& client_;
    StopState& stop_;
    FetchView& view_;
    std::function<std::string()> downloadFolder_;
    DownloadOutcome outcome_;
    Ticket lastTicket_ = 0;
    std::unique_ptr<Open> open_;
    std::map<Ticket, std::unique_ptr<Quiet>> quiet_;
    // Queued calls and the client's ends go with the fetcher.
    QObject context_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tw
