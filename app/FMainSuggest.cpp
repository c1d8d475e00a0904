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
constexpr const char* kStopCaption = "Stop";
} // namespace

void TfrmMain::btnGatherKeywordClick() {
    if (FromQ(ui_->btnGatherKeyword->text()) != kGatherKeywordsCaption) {
        // Stop, as the Stop of "Gather Data": the download under way is cut
        // and the gathering ends when control comes back to it.
        StopRequested.Set();
        RestoreGatherKeywordButton();
        PumpMessages();
        return;
    }
    auto scope = NetworkActions.TryBegin();
    if (!scope) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while a download pumps events.
    const std::string keyword = MainKeyword;
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        ui_->btnGatherKeyword->setText(ToQ(kStopCaption));
    struct RestoreOnExit {
        TfrmMain& window;
        ~RestoreOnExit() { window.RestoreGatherKeywordButton(); }
    } restore{*this};
    RunSuggestionGathering(this, keyword, StopRequested, *fetcher_, Items, IdHTTP1->Proxy());
}

void TfrmMain::RestoreGatherKeywordButton() {
    ui_->btnGatherKeyword->setText(ToQ(kGatherKeywordsCaption));
}

} // namespace tw
