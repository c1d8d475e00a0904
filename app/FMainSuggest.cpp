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
} // namespace

RunControl TfrmMain::MakeGatherKeywordsRun() {
    RunControl::Hooks hooks;
    hooks.showCaption = [this](const std::string& caption) { ui_->btnGatherKeyword->setText(ToQ(caption)); };
    return RunControl(kGatherKeywordsCaption, NetworkActions, StopRequested, std::move(hooks));
}

void TfrmMain::btnGatherKeywordClick() {
    if (gatherKeywordsRun_.Stoppable()) {
        // As the Stop of "Gather Data": the download under way is cut and the
        // gathering ends.
        gatherKeywordsRun_.Stop();
        return;
    }
    auto run = gatherKeywordsRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while the gathering runs.
    const std::string keyword = MainKeyword;
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        run->Go();
    gatherKeywordsGoing_.emplace(std::move(*run));
    SuggestionGathering::Hooks hooks;
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherKeywordClick", what); };
    hooks.ended = [this] { GatherKeywordsEnded(); };
    suggestionRun_ = std::make_unique<SuggestionRun>(this, keyword, StopRequested, *fetcher_, Items, IdHTTP1->Proxy(),
                                                     std::move(hooks));
    suggestionRun_->Start();
}

void TfrmMain::GatherKeywordsEnded() {
    gatherKeywordsGoing_->End();
    gatherKeywordsGoing_.reset();
    CloseIfAsked();
}

} // namespace tw
