// The main window's handlers for: Suggestion gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "suggest/SuggestionRun.h"
#include "ui/MessageBox.h"
#include "ui/Pump.h"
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
    hooks.pump = [] { PumpMessages(); };
    return RunControl(kGatherKeywordsCaption, NetworkActions, StopRequested, std::move(hooks));
}

void TfrmMain::btnGatherKeywordClick() {
    if (gatherKeywordsRun_.Stoppable()) {
        // As the Stop of "Gather Data": the download under way is cut and the
        // gathering ends when control comes back to it.
        gatherKeywordsRun_.Stop();
        return;
    }
    auto run = gatherKeywordsRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while a download pumps events.
    const std::string keyword = MainKeyword;
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        run->Go();
    RunSuggestionGathering(this, keyword, StopRequested, *fetcher_, Items, IdHTTP1->Proxy());
}

} // namespace tw
