#include "web/PageFetcher.h"

#include "base/FileOps.h"
#include "web/core/ExclusiveFile.h"
#include "web/core/PageText.h"
#include "web/core/Secrets.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <charconv>
#include <optional>

namespace tw {

namespace {
// The download file, held exclusively from its creation until it has been
// read back, so that a second copy of the program in the same folder cannot
// write it or read another's page.
class DownloadFile : public BodySink {
public:
    explicit DownloadFile(const std::string& path) : file_(Open(path)) {}

    // The body stays in memory too, so that reading it back needs no second
    // pass over the file: it is exactly what was written.
    void Write(const char* data, std::size_t size) override {
        file_.Write(data, size);
        body_.append(data, size);
    }
    void Discard() override {
        file_.Empty();
        body_.clear();
    }
    const std::string& Body() const { return body_; }
    void Close() { file_.Close(); }

private:
    static ExclusiveFile Open(const std::string& path) {
        try {
            return ExclusiveFile(path);
        } catch (const ExclusiveFile::OpenError& e) {
            throw DownloadFileError(e.what());
        }
    }
    ExclusiveFile file_;
    std::string body_;
};

// How long a 429 or 503 asks to be left alone: Retry-After in seconds, or
// the date it names.
std::optional<std::int64_t> WaitAsked(const DownloadOutcome& outcome) {
    if ((outcome.status != 429 && outcome.status != 503) || outcome.retryAfter.empty())
        return std::nullopt;
    const std::string& value = outcome.retryAfter;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error == std::errc() && end == value.data() + value.size())
        return seconds * 1000;
    const QDateTime when = QDateTime::fromString(QString::fromStdString(value), Qt::RFC2822Date);
    if (!when.isValid())
        return std::nullopt;
    return std::max<std::int64_t>(0, QDateTime::currentDateTimeUtc().msecsTo(when));
}

class MemoryBody : public BodySink {
public:
    void Write(const char* data, std::size_t size) override { body_.append(data, size); }
    void Discard() override { body_.clear(); }
    const std::string& Body() const { return body_; }

private:
    std::string body_;
};
} // namespace

// The page asked for in the open, while it runs.
struct PageFetcher::Open {
    Ticket ticket = 0;
    HttpClient::DownloadId download = 0;
    std::optional<DownloadFile> file;
    std::function<void(PageAnswer)> done;
    // Keys and passwords of the request, never shown.
    std::vector<std::string> secrets;
    // Stop (or closing the window) during the download cuts it.
    std::optional<StopState::CutScope> cut;
};

struct PageFetcher::Quiet {
    HttpClient::DownloadId download = 0;
    MemoryBody body;
    std::function<void(PageAnswer)> done;
};

PageFetcher::PageFetcher(HttpClient& client, StopState& stop, FetchView& view,
                         std::function<std::string()> downloadFolder)
    : client_(client), stop_(stop), view_(view), downloadFolder_(std::move(downloadFolder)) {}

PageFetcher::~PageFetcher() {
    // Their ends find the fetcher gone (alive_) and call nobody.
    if (open_)
        client_.Cut(open_->download);
    for (const auto& [ticket, quiet] : quiet_)
        client_.Cut(quiet->download);
}

PageSource::Ticket PageFetcher::Fetch(PageRequest request, std::function<void(PageAnswer)> done) {
    return request.quiet ? FetchQuietly(std::move(request), std::move(done))
                         : FetchInOpen(std::move(request), std::move(done));
}

PageSource::Ticket PageFetcher::FetchInOpen(PageRequest request, std::function<void(PageAnswer)> done) {
    if (stop_.IsSet()) {
        AnswerLater(std::move(done), {});
        return ++lastTicket_;
    }
    outcome_ = DownloadOutcome{};
    outcome_.address = request.address;
    auto open = std::make_unique<Open>();
    try {
        open->file.emplace(DownloadPath());
    } catch (const DownloadFileError& e) {
        outcome_.error = std::string("the download file cannot be written: ") + e.what();
        throw;
    }
    open->ticket = ++lastTicket_;
    open->done = std::move(done);
    open->cut.emplace(stop_, [this] {
        if (open_)
            client_.Cut(open_->download);
    });
    open->secrets = request.options.secrets;
    view_.SetStatusText(kStatusGettingUrl + MaskSecrets(request.address, open->secrets) + "...");
    view_.SetStatusReason({});
    view_.SetGaugeValue(0);
    open_ = std::move(open);

    const std::weak_ptr<char> alive = alive_;
    HttpClient::Events events;
    events.workBegin = [this](WorkMode, int max) {
        view_.SetGaugeMax(max);
        view_.SetGaugeValue(0);
    };
    events.work = [this](WorkMode, int count) {
        if (stop_.IsSet() && open_)
            client_.Cut(open_->download);
        view_.SetGaugeValue(count);
    };
    events.workEnd = [this](WorkMode) { view_.SetGaugeValue(view_.GaugeMax()); };
    events.done = [this, alive](const DownloadOutcome& outcome) {
        if (!alive.expired())
            OpenEnded(outcome);
    };
    open_->download = client_.Start(request.address, *open_->file, std::move(request.options), std::move(events));
    return open_->ticket;
}

void PageFetcher::OpenEnded(const DownloadOutcome& outcome) {
    const std::unique_ptr<Open> open = std::move(open_);
    outcome_ = outcome;
    DownloadFile& file = *open->file;
    PageAnswer answer;
    bool failed = !outcome.succeeded && !outcome.bodyCut;
    if (!failed && (outcome.bodyCut || stop_.IsSet())) {
        file.Close();
        view_.SetStatusText(kStatusAborted);
        view_.SetStatusReason(MaskSecrets(outcome_.Describe(), open->secrets));
    } else if (!failed) {
        try {
            answer.page = PageTextFromBody(file.Body());
            answer.ok = true;
        } catch (const std::exception& e) {
            outcome_.succeeded = false;
            outcome_.error = std::string("the download file cannot be read: ") + e.what();
            failed = true;
        }
    }
    if (failed) {
        // Sets the state and cuts the client through the cut above.
        stop_.Set();
        answer.page.clear();
        view_.SetStatusText(kStatusConnectionError);
        view_.SetStatusReason(MaskSecrets(outcome_.Describe(), open->secrets));
    } else if (answer.ok) {
        view_.SetStatusText(kStatusCompleted);
        view_.SetStatusReason(MaskSecrets(outcome_.Describe(), open->secrets));
    }
    file.Close();
    answer.outcome = outcome_;
    answer.waitMs = WaitAsked(outcome_);
    // The caller's own cut is back before it hears the answer.
    open->cut.reset();
    open->done(std::move(answer));
}

PageSource::Ticket PageFetcher::FetchQuietly(PageRequest request, std::function<void(PageAnswer)> done) {
    const Ticket ticket = ++lastTicket_;
    auto quiet = std::make_unique<Quiet>();
    quiet->done = std::move(done);
    const std::weak_ptr<char> alive = alive_;
    HttpClient::Events events;
    events.done = [this, alive, ticket](const DownloadOutcome& outcome) {
        if (!alive.expired())
            QuietEnded(ticket, outcome);
    };
    quiet->download = client_.Start(request.address, quiet->body, std::move(request.options), std::move(events));
    quiet_.emplace(ticket, std::move(quiet));
    return ticket;
}

void PageFetcher::QuietEnded(Ticket ticket, const DownloadOutcome& outcome) {
    const auto found = quiet_.find(ticket);
    if (found == quiet_.end())
        return;
    const std::unique_ptr<Quiet> quiet = std::move(found->second);
    quiet_.erase(found);
    PageAnswer answer;
    answer.outcome = outcome;
    answer.waitMs = WaitAsked(outcome);
    if (outcome.succeeded) {
        answer.page = PageTextFromBody(quiet->body.Body());
        answer.ok = true;
    }
    quiet->done(std::move(answer));
}

void PageFetcher::Cut(Ticket ticket) {
    if (open_ && open_->ticket == ticket) {
        client_.Cut(open_->download);
        return;
    }
    if (const auto found = quiet_.find(ticket); found != quiet_.end())
        client_.Cut(found->second->download);
}

void PageFetcher::AnswerLater(std::function<void(PageAnswer)> done, PageAnswer answer) {
    QMetaObject::invokeMethod(
        &context_, [done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); },
        Qt::QueuedConnection);
}

std::string PageFetcher::DownloadPath() const {
    const std::string folder = downloadFolder_();
    if (!folder.empty() && FolderTakesNewFiles(folder))
        return folder + kDownloadFileName;
    // An installed program: the user's own cache folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    return QDir(cache).filePath(QString::fromLatin1(kDownloadFileName)).toStdString();
}

} // namespace tw
