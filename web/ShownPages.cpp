#include "web/ShownPages.h"

#include "web/core/Secrets.h"

namespace tw {

namespace {
// Tickets of answers given at once, far from the pages' own.
constexpr PageSource::Ticket kAtOnceTickets = PageSource::Ticket{1} << 63;
} // namespace

// The page under way; its ticket is the pages' own.
struct ShownPages::Shown {
    Ticket inner = 0;
    std::function<void(PageAnswer)> done;
    // Keys and passwords of the request, never shown.
    std::vector<std::string> secrets;
    // Stop (or closing the window) while it comes cuts it.
    std::optional<StopState::CutScope> cut;
};

ShownPages::ShownPages(PageSource& pages, StopState& stop, ProgressView& view)
    : pages_(pages), stop_(stop), view_(view) {}

ShownPages::~ShownPages() {
    // Its end finds the pages gone (alive_) and calls nobody.
    if (shown_) {
        shown_->cut.reset();
        pages_.Cut(shown_->inner);
    }
}

PageSource::Ticket ShownPages::Fetch(PageRequest request, std::function<void(PageAnswer)> done) {
    if (request.body == BodyGoes::Memory)
        return pages_.Fetch(std::move(request), std::move(done));
    if (stop_.IsSet()) {
        QMetaObject::invokeMethod(
            &context_, [done = std::move(done)] { done({}); }, Qt::QueuedConnection);
        return kAtOnceTickets + ++answeredAtOnce_;
    }
    outcome_ = DownloadOutcome{};
    outcome_.address = request.address;
    auto shown = std::make_unique<Shown>();
    shown->done = std::move(done);
    shown->secrets = request.options.secrets;
    const std::string address = MaskSecrets(request.address, shown->secrets);
    request.progress.begin = [this](int max) {
        view_.ShowGaugeMax(max);
        view_.ShowGaugeValue(0);
    };
    request.progress.grew = [this](int count) { view_.ShowGaugeValue(count); };
    request.progress.end = [this] { view_.ShowGaugeValue(view_.GaugeMax()); };
    const std::weak_ptr<char> alive = alive_;
    try {
        shown->inner = pages_.Fetch(std::move(request), [this, alive](PageAnswer answer) {
            if (!alive.expired())
                Ended(std::move(answer));
        });
    } catch (const std::exception& e) {
        outcome_.error = std::string("the download file cannot be written: ") + e.what();
        throw;
    }
    shown->cut.emplace(stop_, [this] {
        if (shown_)
            pages_.Cut(shown_->inner);
    });
    shown_ = std::move(shown);
    view_.ShowStatus(kStatusGettingUrl + address + "...");
    view_.ShowReason({});
    view_.ShowGaugeValue(0);
    return shown_->inner;
}

void ShownPages::Ended(PageAnswer answer) {
    const std::unique_ptr<Shown> shown = std::move(shown_);
    outcome_ = answer.outcome;
    const std::string reason = MaskSecrets(outcome_.Describe(), shown->secrets);
    if (stop_.IsSet()) {
        // The user's own stop, whenever it came: no network failure.
        answer.ok = false;
        answer.page.clear();
        view_.ShowStatus(kStatusAborted);
    } else if (!answer.ok) {
        // Sets the state and cuts nothing more: the page has ended.
        stop_.Set();
        view_.ShowStatus(kStatusConnectionError);
    } else {
        view_.ShowStatus(kStatusCompleted);
    }
    view_.ShowReason(reason);
    // The caller's own cut is back before it hears the answer.
    shown->cut.reset();
    shown->done(std::move(answer));
}

void ShownPages::Cut(Ticket ticket) {
    if (ticket < kAtOnceTickets)
        pages_.Cut(ticket);
}

} // namespace tw
