/*
 * Starts each page download on the HTTP client with a PageBody as its sink and keeps it in pages_
 * under a rising ticket. On the client's done, it turns the outcome into a PageAnswer: the page
 * text when the download succeeded, plus any wait that a 429 or 503 asked for. Each done holds a
 * weak copy of alive_, so an end that arrives after the fetcher is destroyed touches nothing. Cut
 * and the destructor both reach the download through the client's Cut.
 */
#include "web/PageFetcher.h"

#include "base/FileOps.h"
#include "web/core/ExclusiveFile.h"
#include "web/core/PageText.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <charconv>
#include <optional>

namespace tw {

namespace {
// How long a 429 or 503 asks to be left alone: Retry-After in seconds, or
// the date it names.
std::optional<std::int64_t> WaitAsked(const DownloadOutcome& outcome) {
    // Only these two statuses with a non-empty header count; any other reply asks no wait.
    if ((outcome.status != 429 && outcome.status != 503) || outcome.retryAfter.empty())
        return std::nullopt;
    const std::string& value = outcome.retryAfter;
    std::int64_t seconds = 0;
    // A value that parses whole as an integer is seconds, so "120" gives 120000 ms; "120s" stops
    // the parse early and falls through to the date form.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error == std::errc() && end == value.data() + value.size())
        return seconds * 1000;
    const QDateTime when = QDateTime::fromString(QString::fromStdString(value), Qt::RFC2822Date);
    if (!when.isValid())
        return std::nullopt;
    // A date already past gives 0 rather than a negative wait.
    return std::max<std::int64_t>(0, QDateTime::currentDateTimeUtc().msecsTo(when));
}

// The body in memory, and in the download file when the request asks for it.
class PageBody : public BodySink {
public:
    // With a path, the body goes to the download file there too.
    explicit PageBody(const std::string& path) {
        // An empty path means memory only, and no file is opened.
        if (path.empty())
            return;
        try {
            file_.emplace(path);
        } catch (const ExclusiveFile::OpenError& e) {
            // Rethrown as the one error type that Fetch lets out to its caller.
            throw DownloadFileError(e.what());
        }
    }
    void Write(const char* data, std::size_t size) override {
        if (file_)
            file_->Write(data, size);
        // Each chunk goes to both places, so the file and memory hold the same bytes.
        body_.append(data, size);
    }
    // Empties both together, so later writes start afresh in each.
    void Discard() override {
        if (file_)
            file_->Empty();
        body_.clear();
    }
    const std::string& Body() const { return body_; }
    // The download file is let go of once the body has been read back.
    void Close() {
        if (file_)
            file_->Close();
    }

private:
    std::optional<ExclusiveFile> file_;
    std::string body_;
};
} // namespace

// A page while it comes.
struct PageFetcher::Page {
    HttpClient::DownloadId download = 0;
    std::optional<PageBody> body;
    std::function<void(PageAnswer)> done;
};

PageFetcher::PageFetcher(HttpClient& client, std::function<std::string()> downloadFolder)
    : client_(client), downloadFolder_(std::move(downloadFolder)) {}

PageFetcher::~PageFetcher() {
    // Their ends find the fetcher gone (alive_) and call nobody.
    for (const auto& [ticket, page] : pages_)
        client_.Cut(page->download);
}

PageSource::Ticket PageFetcher::Fetch(PageRequest request, std::function<void(PageAnswer)> done) {
    auto page = std::make_unique<Page>();
    // The body, and with it the download file, is made before the ticket is taken or the client is
    // asked. A DownloadFileError therefore leaves no entry in pages_ and spends no ticket.
    page->body.emplace(request.body == BodyGoes::DownloadFile ? DownloadPath() : std::string());
    page->done = std::move(done);
    // Tickets start at 1 and only rise, so 0 never names a page.
    const Ticket ticket = ++lastTicket_;
    const std::weak_ptr<char> alive = alive_;
    HttpClient::Events events;
    BodyProgress& progress = request.progress;
    // Each progress callback is moved into the client's events only when it is set; the WorkMode
    // the client passes is dropped.
    if (progress.begin)
        events.workBegin = [begin = std::move(progress.begin)](WorkMode, int max) { begin(max); };
    if (progress.grew)
        events.work = [grew = std::move(progress.grew)](WorkMode, int count) { grew(count); };
    if (progress.end)
        events.workEnd = [end = std::move(progress.end)](WorkMode) { end(); };
    // Once the fetcher is destroyed, the shared char is freed and this done calls nothing.
    events.done = [this, alive, ticket](const DownloadOutcome& outcome) {
        if (!alive.expired())
            Ended(ticket, outcome);
    };
    // The reference stays valid after the move into pages_, because the map holds the same heap
    // Page.
    Page& started = *page;
    pages_.emplace(ticket, std::move(page));
    started.download = client_.Start(request.address, *started.body, std::move(request.options), std::move(events));
    return ticket;
}

void PageFetcher::Ended(Ticket ticket, const DownloadOutcome& outcome) {
    const auto found = pages_.find(ticket);
    if (found == pages_.end())
        return;
    // Taken out of the map before done runs, so a Fetch or Cut made from inside done no longer
    // finds this page.
    const std::unique_ptr<Page> page = std::move(found->second);
    pages_.erase(found);
    PageAnswer answer;
    answer.outcome = outcome;
    answer.waitMs = WaitAsked(outcome);
    if (outcome.succeeded) {
        // If PageTextFromBody throws, a succeeded download becomes a failure that carries the
        // reason, and the exception does not pass on.
        try {
            answer.page = PageTextFromBody(page->body->Body());
            answer.ok = true;
        } catch (const std::exception& e) {
            answer.outcome.succeeded = false;
            answer.outcome.error = std::string("the download file cannot be read: ") + e.what();
        }
    }
    // The download file is let go of before the asker hears the answer.
    page->body->Close();
    page->done(std::move(answer));
}

void PageFetcher::Cut(Ticket ticket) {
    // An unknown or finished ticket is ignored.
    if (const auto found = pages_.find(ticket); found != pages_.end())
        client_.Cut(found->second->download);
}

std::string PageFetcher::DownloadPath() const {
    const std::string folder = downloadFolder_();
    // The file name is appended as is, so the folder must end with its separator.
    if (!folder.empty() && FolderTakesNewFiles(folder))
        return folder + kDownloadFileName;
    // An installed program: the user's own cache folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Creates the cache folder and any parents when they are missing, so the file can be created
    // there.
    QDir().mkpath(cache);
    return QDir(cache).filePath(QString::fromLatin1(kDownloadFileName)).toStdString();
}

} // namespace tw
