#include "web/PageFetcher.h"

#include "web/core/ExclusiveFile.h"
#include "web/core/PageText.h"
#include "web/core/Secrets.h"

#include <QDir>
#include <QStandardPaths>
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
} // namespace

PageFetcher::PageFetcher(HttpClient& client, StopState& stop, FetchView& view,
                         std::function<std::string()> downloadFolder)
    : client_(client), stop_(stop), view_(view), downloadFolder_(std::move(downloadFolder)) {
    client_.OnWorkBegin = [this](WorkMode mode, int max) { WorkBegin(mode, max); };
    client_.OnWork = [this](WorkMode mode, int count) { Work(mode, count); };
    client_.OnWorkEnd = [this](WorkMode mode) { WorkEnd(mode); };
}

PageFetcher::~PageFetcher() {
    client_.OnWorkBegin = nullptr;
    client_.OnWork = nullptr;
    client_.OnWorkEnd = nullptr;
}

bool PageFetcher::GetPage(const std::string& address, std::string& page, const RequestOptions& options) {
    if (stop_.IsSet())
        return false;
    page.clear();
    outcome_ = DownloadOutcome{};
    outcome_.address = address;
    std::optional<DownloadFile> opened;
    try {
        opened.emplace(DownloadPath());
    } catch (const DownloadFileError& e) {
        outcome_.error = std::string("the download file cannot be written: ") + e.what();
        throw;
    }
    DownloadFile& file = *opened;
    // Stop (or closing the window) during the download cuts it.
    const auto cut = stop_.CutWith([this] { client_.Disconnect(); });
    // Keys and passwords never reach the status bar.
    const auto reason = [this, &options] { return MaskSecrets(outcome_.Describe(), options.secrets); };
    try {
        view_.SetStatusText(kStatusGettingUrl + MaskSecrets(address, options.secrets) + "...");
        view_.SetStatusReason({});
        view_.SetGaugeValue(0);
        view_.Pump();
        // A stop (or a close of the window) while pumping: no download
        // starts, as if it had been cut while connecting.
        if (stop_.IsSet()) {
            outcome_.error = "the download was stopped before it began";
            throw HttpFailure(outcome_.error);
        }
        client_.SetRequestOptions(options);
        try {
            client_.Download(address, file);
        } catch (...) {
            outcome_ = client_.LastOutcome();
            throw;
        }
        outcome_ = client_.LastOutcome();
        client_.Disconnect();
        if (stop_.IsSet()) {
            file.Close();
            view_.SetStatusText(kStatusAborted);
            view_.SetStatusReason(reason());
            return false;
        }
        std::string text;
        try {
            text = PageTextFromBody(file.Body());
        } catch (const std::exception& e) {
            outcome_.succeeded = false;
            outcome_.error = std::string("the download file cannot be read: ") + e.what();
            throw;
        }
        file.Close();
        page = std::move(text);
        view_.SetStatusText(kStatusCompleted);
        view_.SetStatusReason(reason());
        return true;
    } catch (...) {
        // Sets the state and disconnects the client through the cut above.
        stop_.Set();
        view_.SetStatusText(kStatusConnectionError);
        view_.SetStatusReason(reason());
        file.Close();
        page.clear();
        return false;
    }
}

void PageFetcher::WorkBegin(WorkMode, int workCountMax) {
    view_.SetGaugeMax(workCountMax);
    view_.SetGaugeValue(0);
    view_.Pump();
}

void PageFetcher::Work(WorkMode, int workCount) {
    if (stop_.IsSet())
        client_.Disconnect();
    view_.SetGaugeValue(workCount);
    view_.Pump();
}

void PageFetcher::WorkEnd(WorkMode) {
    view_.SetGaugeValue(view_.GaugeMax());
    view_.Pump();
}

std::string PageFetcher::DownloadPath() const {
    const std::string folder = downloadFolder_();
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0)
        return folder + kDownloadFileName;
    // An installed program: the user's own cache folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(cache);
    return QDir(cache).filePath(QString::fromLatin1(kDownloadFileName)).toStdString();
}

} // namespace tw
