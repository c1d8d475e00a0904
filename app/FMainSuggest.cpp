// The main window's handlers for: Suggestion gathering.
// They read the window and call the subsystem, which holds the logic.
#include "app/FMain.h"
#include "suggest/SourceRuns.h"
#include "suggest/SuggestionRun.h"
#include "suggest/core/Gathering.h"
#include "suggest/core/PhraseKey.h"
#include "suggest/core/SuggestAdvice.h"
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

// Only a count of exactly one takes the singular: Plural(1, "query", "queries") gives "1 query",
// while 0 and 2 give "0 queries" and "2 queries".
std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
} // namespace

// The run control shares NetworkActions and StopRequested with the other runs, so only one
// download holds the network at a time; the captions it sets are written onto the Gather Keywords
// button.
RunControl TfrmMain::MakeGatherKeywordsRun() {
    RunControl::Hooks hooks;
    hooks.showCaption = [this](const std::string& caption) { ui_->btnGatherKeyword->setText(ToQ(caption)); };
    return RunControl(kGatherKeywordsCaption, NetworkActions, StopRequested, std::move(hooks));
}

void TfrmMain::btnGatherKeywordClick() {
    // While the run can be stopped, a press is a Stop, not a new run. stopPressed_ is set first so
    // that ExpansionEnded and VolumeEnded report the end as stopped, with what was kept.
    if (gatherKeywordsRun_.Stoppable()) {
        // As the Stop of "Gather Data": the download under way is cut and the
        // gathering ends.
        stopPressed_ = true;
        gatherKeywordsRun_.Stop();
        return;
    }
    // TryBegin yields nothing while another download holds the network; the user is asked to wait
    // and nothing starts.
    auto run = gatherKeywordsRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while the gathering runs.
    const std::string keyword = MainKeyword;
    // With a suggestion source set in the profiles, the gathering goes through it; otherwise
    // through the built-in SuggestionRun below.
    if (sources_.suggest.Configured()) {
        // A keyword of spaces alone would ask the source for nothing.
        if (TidyPhrase(keyword).empty()) {
            ShowMessageBox(kNoMainKeywordMessage);
            return;
        }
        // Cleared for this run, then the run is marked going and kept in gatherKeywordsGoing_,
        // which GatherKeywordsEnded ends once the expansion, and any searches chained after it,
        // have finished.
        stopPressed_ = false;
        run->Go();
        gatherKeywordsGoing_.emplace(std::move(*run));
        GatherFromSuggestSource(keyword);
        return;
    }
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        run->Go();
    // Kept whether or not anything is asked, because hooks.ended calls GatherKeywordsEnded, which
    // ends and resets gatherKeywordsGoing_.
    gatherKeywordsGoing_.emplace(std::move(*run));
    SuggestionGathering::Hooks hooks;
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherKeywordClick", what); };
    // asked is fixed at the start, so advice about the built-in service is given only when a
    // keyword was actually sent to it.
    hooks.ended = [this, asked = !keyword.empty()] {
        // Whether the built-in service is gone, from how its last page came.
        if (asked) {
            // Whether the free suggestion preset is among the loaded presets; the advice can then
            // offer it.
            const bool freeAtHand = engines_.presets.Find(kFreeSuggestPreset, kSuggestPresetKind) != nullptr;
            advice_.RunEnded(BuiltInSuggestAdvice(fetcher_->LastOutcome(), freeAtHand));
            ShowAdvice();
        }
        GatherKeywordsEnded();
    };
    // A new SuggestionRun replaces any earlier one. It gets its own copy of the keyword, the
    // shared stop flag, the fetcher, the Items table it fills and the proxy of IdHTTP1.
    suggestionRun_ = std::make_unique<SuggestionRun>(this, keyword, StopRequested, *fetcher_, Items, IdHTTP1->Proxy(),
                                                     std::move(hooks));
    suggestionRun_->Start();
}

// The one ending of every Gather Keywords and Get Searches path. gatherKeywordsGoing_ must hold a
// run here, since it is dereferenced. A close asked for during the run goes ahead only after the
// run is ended.
void TfrmMain::GatherKeywordsEnded() {
    sourceRunKind_.clear();
    gatherKeywordsGoing_->End();
    gatherKeywordsGoing_.reset();
    CloseIfAsked();
}

void TfrmMain::GatherFromSuggestSource(const std::string& mainKeyword) {
    // The runs before have ended; their schedulers let go of the clock first.
    volumeRun_.reset();
    expansionRun_.reset();
    suggestSource_ = std::make_unique<ProfileSuggestionSource>(sources_.suggest, *fetcher_);
    // A source whose profile can't be used ends the gathering at once, before any request, with
    // its problem as the reason.
    if (!suggestSource_->Problem().empty()) {
        ShowRunEnd("Gathering keywords failed", suggestSource_->Problem());
        GatherKeywordsEnded();
        return;
    }
    // Progress puts this word into its text, e.g. "Getting suggestions for ...".
    sourceRunKind_ = "suggestions";
    // The expansion starts from the main keyword, with the profile's expansion settings and pace.
    // It adds keywords to Items and calls ExpansionEnded when it finishes.
    expansionRun_ = std::make_unique<ExpansionRun>(
        mainKeyword, sources_.suggest.expansion, PaceOf(sources_.suggest.request), StopRequested, sourceRunClock_,
        *suggestSource_, static_cast<RunView&>(*this), Items, [this] { ExpansionEnded(); });
    expansionRun_->Start();
}

void TfrmMain::ExpansionEnded() {
    sourceRunKind_.clear();
    const ExpansionOutcome& outcome = expansionRun_->Outcome();
    // For example, 12 queries and 1 added keyword give "12 queries asked, 1 new keyword".
    const std::string found = Plural(outcome.queriesAsked, "query", "queries") + " asked, " +
                              Plural(static_cast<int>(outcome.added.size()), "new keyword", "new keywords");
    // A Stop is reported before a failure, and a failure before success.
    if (stopPressed_) {
        ShowRunEnd(kStatusAborted, "Stopped: " + found + " kept");
    } else if (!outcome.failure.empty()) {
        ShowRunEnd("Gathering keywords failed: " + outcome.failure, outcome.failure + " (after " + found + ")");
    } else {
        ShowRunEnd(found + (outcome.capReached
                                ? " (the cap of " + std::to_string(sources_.suggest.expansion.cap) + " reached)"
                                : std::string()),
                   {});
        // Not while the window closes: its stop ended the run.
        if (!outcome.added.empty() && sources_.volume.Configured() && !StopRequested.IsSet() &&
            GetSearches(outcome.added))
            return;
    }
    // Reached on a stop, a failure, nothing to chain, or a searches source that could not be made;
    // returning above instead leaves the run open for VolumeEnded to close.
    GatherKeywordsEnded();
}

// Returns false, with the problem already shown, when the volume source can't be made; the caller
// must then end the run itself. It returns true once the run has started, and VolumeEnded ends it
// later.
bool TfrmMain::GetSearches(const std::vector<RowId>& rows) {
    volumeRun_.reset();
    volumeSource_ = std::make_unique<ProfileVolumeSource>(sources_.volume, *fetcher_);
    if (!volumeSource_->Problem().empty()) {
        ShowRunEnd("Getting searches failed", volumeSource_->Problem());
        return false;
    }
    sourceRunKind_ = "searches";
    // The answers go into Items and into searchesNotes_, the notes that SearchesCellNote reads.
    volumeRun_ = std::make_unique<VolumeRun>(rows, sources_.volume.name, PaceOf(sources_.volume.request), StopRequested,
                                             sourceRunClock_, *volumeSource_, static_cast<RunView&>(*this), Items,
                                             searchesNotes_, [this] { VolumeEnded(); });
    volumeRun_->Start();
    return true;
}

void TfrmMain::VolumeEnded() {
    sourceRunKind_.clear();
    const VolumeOutcome& outcome = volumeRun_->Outcome();
    // filled 3, requests 2 and unknown 1 give "3 figures from 2 requests, 1 keyword without one";
    // with unknown at 0 the tail is dropped.
    const std::string done =
        Plural(outcome.filled, "figure", "figures") + " from " + Plural(outcome.requests, "request", "requests") +
        (outcome.unknown > 0 ? ", " + Plural(outcome.unknown, "keyword", "keywords") + " without one" : std::string());
    if (stopPressed_)
        ShowRunEnd(kStatusAborted, "Stopped: " + done + " kept");
    else if (!outcome.failure.empty())
        ShowRunEnd("Getting searches failed: " + outcome.failure, outcome.failure + " (after " + done + ")");
    else
        ShowRunEnd("Searches: " + done, {});
    GatherKeywordsEnded();
}

void TfrmMain::actGetSearchesClick() {
    // Checked before any row is chosen or the network is taken.
    if (!sources_.volume.Configured()) {
        ShowMessageBox("No source of monthly searches is set. Choose one for \"Searches\" in the Sources dialog, or "
                       "set [Volume] in engines.ini.");
        return;
    }
    // Without a selection, every row: those a stopped run kept get theirs
    // without a step of their own.
    std::vector<int> chosen = SelectedRows(*ui_->lvwItems);
    if (chosen.empty())
        for (int row = 0; row < Items.RowCount(); ++row)
            chosen.push_back(row);
    // An empty table leaves nothing to ask.
    if (chosen.empty())
        return;
    auto run = gatherKeywordsRun_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    const std::string question =
        RefreshSearchesQuestion(RowsWithSearches(Items, chosen), static_cast<int>(chosen.size()));
    // An empty question asks nothing and counts as no refresh; otherwise only a Yes refreshes.
    const bool refresh = !question.empty() && ShowMessageBox(question, mbYesNo) == mrYes;
    const std::vector<RowId> rows = RowsToAskSearches(Items, chosen, refresh);
    // When no row is left to ask, nothing starts.
    if (rows.empty())
        return;
    // The Stop of "Gather Keywords" ends this run too.
    stopPressed_ = false;
    run->Go();
    gatherKeywordsGoing_.emplace(std::move(*run));
    // On false, VolumeEnded will never come, so the run is ended here.
    if (!GetSearches(rows))
        GatherKeywordsEnded();
}

void TfrmMain::Progress(const RunProgress& progress) {
    // Waiting, for example waitMs 1500, shows "(1500+999)/1000 = 2 s left". With 3 requests in
    // flight it shows "and 2 more". Asking one at a time, answered 4 of planned 10 shows "(5 of
    // 10)", naming the request under way.
    std::string text = "Getting " + sourceRunKind_;
    if (progress.waitMs)
        text += ": the source asked to wait, " + std::to_string((*progress.waitMs + 999) / 1000) + " s left (" +
                std::to_string(progress.answered) + " of " + std::to_string(progress.planned) + " answered)...";
    else if (progress.inFlight > 1)
        text += " for \"" + progress.asking + "\" and " + std::to_string(progress.inFlight - 1) + " more (" +
                std::to_string(progress.answered) + " of " + std::to_string(progress.planned) + " answered)...";
    else
        text += " for \"" + progress.asking + "\" (" + std::to_string(progress.answered + 1) + " of " +
                std::to_string(progress.planned) + ")...";
    // Between two requests asked one at a time the text names the last.
    if (progress.inFlight > 0 || progress.waitMs)
        ui_->MainStatusPanel->setText(ToQ(text));
    // The gauge counts answers against the plan, so its maximum can change from call to call.
    ui_->MainGauge->SetMaxValue(progress.planned);
    ui_->MainGauge->SetProgress(progress.answered);
}

// The gauge is filled to its maximum whatever number was answered, so a stopped or failed run also
// shows as ended.
void TfrmMain::ShowRunEnd(const std::string& status, const std::string& reason) {
    ui_->MainStatusPanel->setText(ToQ(status));
    SetStatusReason(reason);
    ui_->MainGauge->SetProgress(ui_->MainGauge->MaxValue());
}

// Looked up by the row's id, not its place, so a note stays with its keyword after sorting or
// deleting.
std::string TfrmMain::SearchesCellNote(int row) const {
    return std::string(searchesNotes_.Find(Items.IdAt(row)));
}

} // namespace tw
