// The main window's handlers for: Suggestion gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "suggest/SourceRuns.h"
#include "suggest/SuggestionRun.h"
#include "suggest/core/Gathering.h"
#include "suggest/core/PhraseKey.h"
#include "table/TableMenu.h"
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

// Marks a source run as the one showing progress for as long as it lives.
class SourceRunShown {
public:
    SourceRunShown(std::string& kind, const char* what) : kind_(kind) { kind_ = what; }
    SourceRunShown(const SourceRunShown&) = delete;
    SourceRunShown& operator=(const SourceRunShown&) = delete;
    ~SourceRunShown() { kind_.clear(); }

private:
    std::string& kind_;
};

std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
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
        stopPressed_ = true;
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
    if (sources_.suggest.Configured()) {
        // A keyword of spaces alone would ask the source for nothing.
        if (TidyPhrase(keyword).empty()) {
            ShowMessageBox(kNoMainKeywordMessage);
            return;
        }
        stopPressed_ = false;
        run->Go();
        GatherFromSuggestSource(keyword);
        return;
    }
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

void TfrmMain::GatherFromSuggestSource(const std::string& mainKeyword) {
    ProfileSuggestionSource source(sources_.suggest, *fetcher_);
    if (!source.Problem().empty()) {
        ShowRunEnd("Gathering keywords failed", source.Problem());
        return;
    }
    ExpansionOutcome outcome;
    {
        SourceRunShown shown(sourceRunKind_, "suggestions");
        const EngineProfile& request = sources_.suggest.request;
        outcome = GatherExpansion(mainKeyword, sources_.suggest.expansion, {request.pauseMs, request.jitterMs},
                                  StopRequested, source, *this, Items);
    }
    const std::string found = Plural(outcome.queriesAsked, "query", "queries") + " asked, " +
                              Plural(static_cast<int>(outcome.added.size()), "new keyword", "new keywords");
    if (stopPressed_) {
        ShowRunEnd(kStatusAborted, "Stopped: " + found + " kept");
        return;
    }
    if (!outcome.failure.empty()) {
        ShowRunEnd("Gathering keywords failed: " + outcome.failure, outcome.failure + " (after " + found + ")");
        return;
    }
    ShowRunEnd(found + (outcome.capReached
                            ? " (the cap of " + std::to_string(sources_.suggest.expansion.cap) + " reached)"
                            : std::string()),
               {});
    if (!outcome.added.empty() && sources_.volume.Configured())
        GetSearches(outcome.added);
}

bool TfrmMain::GetSearches(const std::vector<RowId>& rows) {
    ProfileVolumeSource source(sources_.volume, *fetcher_);
    if (!source.Problem().empty()) {
        ShowRunEnd("Getting searches failed", source.Problem());
        return false;
    }
    VolumeOutcome outcome;
    {
        SourceRunShown shown(sourceRunKind_, "searches");
        const EngineProfile& request = sources_.volume.request;
        outcome = GatherVolumes(rows, sources_.volume.name, {request.pauseMs, request.jitterMs}, StopRequested, source,
                                *this, Items, searchesNotes_);
    }
    const std::string done =
        Plural(outcome.filled, "figure", "figures") + " from " + Plural(outcome.requests, "request", "requests") +
        (outcome.unknown > 0 ? ", " + Plural(outcome.unknown, "keyword", "keywords") + " without one" : std::string());
    if (stopPressed_) {
        ShowRunEnd(kStatusAborted, "Stopped: " + done + " kept");
        return false;
    }
    if (!outcome.failure.empty()) {
        ShowRunEnd("Getting searches failed: " + outcome.failure, outcome.failure + " (after " + done + ")");
        return false;
    }
    ShowRunEnd("Searches: " + done, {});
    return true;
}

void TfrmMain::actGetSearchesClick() {
    if (!sources_.volume.Configured()) {
        ShowMessageBox("No source of monthly searches is set. Choose one for \"Searches\" in the Sources dialog, or "
                       "set [Volume] in engines.ini.");
        return;
    }
    const std::vector<int> selected = SelectedRows(*ui_->lvwItems);
    if (selected.empty())
        return;
    auto run = gatherKeywordsRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    std::vector<RowId> rows;
    rows.reserve(selected.size());
    for (const int row : selected)
        rows.push_back(Items.IdAt(row));
    // The Stop of "Gather Keywords" ends this run too.
    stopPressed_ = false;
    run->Go();
    GetSearches(rows);
}

void TfrmMain::Asking(const std::string& what, int done, int planned) {
    ui_->MainStatusPanel->setText(ToQ("Getting " + sourceRunKind_ + " for \"" + what + "\" (" + std::to_string(done) +
                                      " of " + std::to_string(planned) + ")..."));
    ui_->MainGauge->SetMaxValue(planned);
    ui_->MainGauge->SetProgress(done - 1);
}

void TfrmMain::Pause(int ms) {
    PauseRun(StopRequested, ms);
}

void TfrmMain::ShowRunEnd(const std::string& status, const std::string& reason) {
    ui_->MainStatusPanel->setText(ToQ(status));
    SetStatusReason(reason);
    ui_->MainGauge->SetProgress(ui_->MainGauge->MaxValue());
}

std::string TfrmMain::SearchesCellNote(int row) const {
    return std::string(searchesNotes_.Find(Items.IdAt(row)));
}

} // namespace tw
