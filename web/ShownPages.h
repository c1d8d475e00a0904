#pragma once

#include "web/core/DownloadOutcome.h"
#include "web/core/PageSource.h"
#include "web/core/ProgressView.h"
#include "web/core/StopState.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

// Pages asked for one at a time in view of the user, as the program always
// asked them: the address and the end in the status text, the body's bytes
// on the gauge, the body through the download file. A stop set while a page
// comes cuts it and ends it as "Process aborted!", whenever it comes; a page
// that does not come whole for any other reason sets the stop. A page whose
// body stays in memory is one asked beside others: it passes unshown.
class ShownPages : public PageSource {
public:
    ShownPages(PageSource& pages, StopState& stop, ProgressView& view);
    // Cuts the page under way; no done comes after this.
    ~ShownPages() override;
    ShownPages(const ShownPages&) = delete;
    ShownPages& operator=(const ShownPages&) = delete;

    // Answers false at once (touching nothing) when a stop is requested.
    // What the download file's failure throws passes out, nothing shown.
    Ticket Fetch(PageRequest request, std::function<void(PageAnswer)> done) override;
    void Cut(Ticket ticket) override;
    // How the last page asked for went (the client's account, or why none
    // was made); kept as it was when a stop answered at once.
    const DownloadOutcome& LastOutcome() const { return outcome_; }

private:
    struct Shown;
    void Ended(PageAnswer answer);

    PageSource& pages_;
    StopState& stop_;
    ProgressView& view_;
    DownloadOutcome outcome_;
    Ticket answeredAtOnce_ = 0;
    std::unique_ptr<Shown> shown_;
    // Queued answers go with the pages.
    QObject context_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tw
