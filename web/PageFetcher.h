#pragma once

#include "web/HttpClient.h"
#include "web/core/PageSource.h"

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

// Downloads pages through the client, side by side as they are asked for.
// Each request says where its body goes: memory, or the download file too
// (created when the request starts, held exclusively until the body has
// been read back). The fetcher shows nothing and sets no stop: a request
// ends in its answer, and what that means is the asker's to say.
class PageFetcher : public PageSource {
public:
    // downloadFolder names the folder the download file belongs in, asked
    // at every download into it (the owner's program folder).
    PageFetcher(HttpClient& client, std::function<std::string()> downloadFolder);
    // Cuts what is under way; no done comes after this.
    ~PageFetcher() override;
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // A request whose body goes to the download file creates it first: a
    // DownloadFileError passes out when that fails, and nothing is asked.
    Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) override;
    void Cut(Ticket ticket) override;

    // Where the download file lies: the download folder, or the user's
    // cache folder when the download folder cannot be written.
    std::string DownloadPath() const;

private:
    struct Page;
    void Ended(Ticket ticket, const DownloadOutcome& outcome);

    HttpClient& client_;
    std::function<std::string()> downloadFolder_;
    Ticket lastTicket_ = 0;
    std::map<Ticket, std::unique_ptr<Page>> pages_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tw
