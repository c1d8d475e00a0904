// The main window's handlers for: Suggestion gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "suggest/SuggestionRun.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FMain.h"
#include "web/HttpClient.h"
#include "web/core/NetworkBusy.h"

#include <QPushButton>

namespace tw {

namespace {
constexpr const char* kGatherKeywordsCaption = "Gather Keywords";
constexpr const char* kStopCaption = "Stop";
} // namespace

void TfrmMain::btnGatherKeywordClick() {
    if (FromQ(ui_->btnGatherKeyword->text()) != kGatherKeywordsCaption) {
        // Stop, as the Stop of "Gather Data": the download under way is cut
        // and the gathering ends.
        StopRequested.Set();
        RestoreGatherKeywordButton();
        return;
    }
    auto scope = NetworkActions.TryBegin();
    if (!scope) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while the gathering runs.
    const std::string keyword = MainKeyword;
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        ui_->btnGatherKeyword->setText(ToQ(kStopCaption));
    runHoldsNetwork_.emplace(std::move(*scope));
    SuggestionGathering::Hooks hooks;
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherKeywordClick", what); };
    hooks.ended = [this] { GatherKeywordsEnded(); };
    suggestionRun_ = std::make_unique<SuggestionRun>(this, keyword, StopRequested, *fetcher_, Items, IdHTTP1->Proxy(),
                                                     std::move(hooks));
    suggestionRun_->Start();
}

void TfrmMain::GatherKeywordsEnded() {
    RestoreGatherKeywordButton();
    runHoldsNetwork_.reset();
    CloseIfAsked();
}

void TfrmMain::RestoreGatherKeywordButton() {
    ui_->btnGatherKeyword->setText(ToQ(kGatherKeywordsCaption));
}

} // namespace tw
