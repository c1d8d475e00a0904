/*
 * Drives "Gather Keywords" and "Get searches" through one RunControl: a click either stops the run
 * under way or begins one, keeping its Run in going_ until Ended hands it back. A gathering goes
 * to the built-in service through SuggestionRun and ShownPages, or, with a [Suggest] source
 * configured, to an ExpansionRun whose end may chain a VolumeRun for the rows it added. Source
 * runs report through the RunView overrides, and each path closes with ShowRunEnd and Ended.
 */
#include "suggest/GatherKeywordsController.h"

#include "sources/SpendQuestion.h"
#include "suggest/SourceRuns.h"
#include "suggest/SuggestionRun.h"
#include "suggest/core/Gathering.h"
#include "suggest/core/PhraseKey.h"
#include "suggest/core/SourceSpending.h"
#include "suggest/core/SuggestAdvice.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "web/ShownPages.h"
#include "web/core/ProgressView.h"

namespace tw {

namespace {
// Count with the noun that agrees with it: Plural(1, "query", "queries") gives "1 query", and
// Plural(0, ...) gives "0 queries".
std::string Plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
} // namespace

GatherKeywordsController::GatherKeywordsController(KeywordTable& table, PageSource& pages, StopState& stop,
                                                   NetworkBusy& network, RunWindow window,
                                                   std::function<ProxySetting()> proxy, TlsTrust& trust)
    : table_(table), pages_(pages), stop_(stop), window_(std::move(window)), proxy_(std::move(proxy)), trust_(trust),
      control_(kGatherKeywordsCaption, network, stop, {window_.showCaption, {}, {}}) {}

GatherKeywordsController::~GatherKeywordsController() = default;

void GatherKeywordsController::GatherKeywordsClick(const std::string& mainKeyword) {
    // While a run can be stopped the same button acts as Stop; stopPressed_ lets ExpansionEnded
    // and VolumeEnded report the run as aborted rather than failed.
    if (control_.Stoppable()) {
        // As the Stop of "Gather Data": the download under way is cut and the
        // gathering ends.
        stopPressed_ = true;
        control_.Stop();
        return;
    }
    // The Run is moved into going_ only after the checks below pass, so each early return leaves
    // Going() false.
    auto run = control_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // A copy: the main keyword may be changed while the gathering runs.
    const std::string keyword = mainKeyword;
    if (sources_.suggest.Configured()) {
        // A keyword of spaces alone would ask the source for nothing.
        if (TidyPhrase(keyword).empty()) {
            ShowMessageBox(kNoMainKeywordMessage);
            return;
        }
        // When MaySpend turns down the cost that SuggestSpending works out for this keyword,
        // nothing is started.
        if (!MaySpend(SuggestSpending(sources_.suggest, keyword)))
            return;
        // Cleared only once the run truly starts, so a Stop from the run before is not read as
        // this run's.
        stopPressed_ = false;
        run->Go();
        going_.emplace(std::move(*run));
        GatherFromSuggestSource(keyword);
        return;
    }
    // Without a main keyword nothing is downloaded, so there is nothing to stop.
    if (!keyword.empty())
        run->Go();
    // Even a Run that never went is kept, since hooks.ended calls Ended, which calls End on going_
    // and resets it.
    going_.emplace(std::move(*run));
    SuggestionGathering::Hooks hooks;
    hooks.failed = [](const std::string& what) { FailureReport::Report("btnGatherKeywordClick", what); };
    hooks.listed = [this] { RowsListed(); };
    // asked is captured by value because keyword is local; advice is given only when the service
    // was really asked and the window set an advised hook.
    hooks.ended = [this, asked = !keyword.empty()] {
        // Whether the built-in service is gone, from how its last page came.
        if (asked && advice_.advised)
            advice_.advised(BuiltInSuggestAdvice(shownPages_->LastOutcome(), freeSuggestAtHand_));
        Ended();
    };
    // The run before has ended; its pages go after it.
    suggestionRun_.reset();
    shownPages_ = std::make_unique<ShownPages>(pages_, stop_, window_.status);
    // proxy_() is asked at each run, so a proxy changed between runs applies to the next one.
    suggestionRun_ = std::make_unique<SuggestionRun>(window_.dialogParent, keyword, stop_, *shownPages_, table_,
                                                     proxy_(), trust_, std::move(hooks));
    suggestionRun_->Start();
}

void GatherKeywordsController::Ended() {
    // Every run's path ends here and going_ must hold a Run: the kind is cleared so no old kind is
    // named, End gives the network back, and the window hears of the end.
    sourceRunKind_.clear();
    going_->End();
    going_.reset();
    if (window_.ended)
        window_.ended();
}

void GatherKeywordsController::GatherFromSuggestSource(const std::string& mainKeyword) {
    // The runs before have ended; their schedulers let go of the clock first.
    volumeRun_.reset();
    expansionRun_.reset();
    // A new source per gathering from the current settings and proxy; a bad ListPath or ErrorPath
    // shows as Problem before any request is sent.
    suggestSource_ = std::make_unique<ProfileSuggestionSource>(sources_.suggest, pages_, proxy_());
    if (!suggestSource_->Problem().empty()) {
        ShowRunEnd("Gathering keywords failed", suggestSource_->Problem());
        Ended();
        return;
    }
    sourceRunKind_ = "suggestions";
    // The cast picks the private RunView base, so the run reports Progress and RowsListed back
    // here; ExpansionEnded runs once it finishes.
    expansionRun_ = std::make_unique<ExpansionRun>(mainKeyword, sources_.suggest.expansion,
                                                   PaceOf(sources_.suggest.request), stop_, clock_, *suggestSource_,
                                                   static_cast<RunView&>(*this), table_, [this] { ExpansionEnded(); });
    expansionRun_->Start();
}

void GatherKeywordsController::ExpansionEnded() {
    sourceRunKind_.clear();
    const ExpansionOutcome& outcome = expansionRun_->Outcome();
    // With 12 queries asked and 1 row added, found reads "12 queries asked, 1 new keyword".
    const std::string found = Plural(outcome.queriesAsked, "query", "queries") + " asked, " +
                              Plural(static_cast<int>(outcome.added.size()), "new keyword", "new keywords");
    // Stop outranks failure: a run the user stopped is reported as aborted with what it kept, even
    // when outcome.failure is set.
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
        if (!outcome.added.empty() && sources_.volume.Configured() && !stop_.IsSet() && GetSearches(outcome.added))
            return;
    }
    Ended();
}

bool GatherKeywordsController::GetSearches(const std::vector<RowId>& rows) {
    // A refused cost returns false with no message; both callers then end the run.
    if (!MaySpend(VolumeSpending(sources_.volume, table_, rows)))
        return false;
    // Reset before volumeSource_ is replaced, since the old run was given a reference to the old
    // source.
    volumeRun_.reset();
    volumeSource_ = std::make_unique<ProfileVolumeSource>(sources_.volume, pages_, proxy_());
    if (!volumeSource_->Problem().empty()) {
        ShowRunEnd("Getting searches failed", volumeSource_->Problem());
        return false;
    }
    sourceRunKind_ = "searches";
    // notes_ is handed to the run; SearchesNote reads the same notes for the cell tooltips.
    volumeRun_ = std::make_unique<VolumeRun>(rows, sources_.volume.name, PaceOf(sources_.volume.request), stop_, clock_,
                                             *volumeSource_, static_cast<RunView&>(*this), table_, notes_,
                                             [this] { VolumeEnded(); });
    volumeRun_->Start();
    return true;
}

void GatherKeywordsController::VolumeEnded() {
    sourceRunKind_.clear();
    const VolumeOutcome& outcome = volumeRun_->Outcome();
    // With 3 filled from 1 request and 2 unknown: "3 figures from 1 request, 2 keywords without
    // one"; with unknown at 0 the last part is left out.
    const std::string done =
        Plural(outcome.filled, "figure", "figures") + " from " + Plural(outcome.requests, "request", "requests") +
        (outcome.unknown > 0 ? ", " + Plural(outcome.unknown, "keyword", "keywords") + " without one" : std::string());
    if (stopPressed_)
        ShowRunEnd(kStatusAborted, "Stopped: " + done + " kept");
    else if (!outcome.failure.empty())
        ShowRunEnd("Getting searches failed: " + outcome.failure, outcome.failure + " (after " + done + ")");
    else
        ShowRunEnd("Searches: " + done, {});
    Ended();
}

void GatherKeywordsController::GetSearchesClick(const std::vector<RowId>& chosen) {
    if (!sources_.volume.Configured()) {
        ShowMessageBox("No source of monthly searches is set. Choose one for \"Searches\" in the Sources dialog, or "
                       "set [Volume] in engines.ini.");
        return;
    }
    // An empty choice returns before TryBegin, so nothing is held and no message is shown.
    if (chosen.empty())
        return;
    auto run = control_.TryBegin();
    if (!run) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    // Rows that have a figure are asked again only when the user says so.
    std::vector<int> positions;
    positions.reserve(chosen.size());
    // Ids no longer in the table are skipped, so positions may be shorter than chosen.
    for (const RowId id : chosen)
        if (const std::optional<int> position = table_.PositionOf(id))
            positions.push_back(*position);
    const std::string question =
        RefreshSearchesQuestion(RowsWithSearches(table_, positions), static_cast<int>(positions.size()));
    // When RefreshSearchesQuestion returns empty the user is not asked and refresh stays false.
    const bool refresh = !question.empty() && ShowMessageBox(question, mbYesNo) == mrYes;
    const std::vector<RowId> rows = RowsToAskSearches(table_, positions, refresh);
    if (rows.empty())
        return;
    // The Stop of "Gather Keywords" ends this run too.
    stopPressed_ = false;
    run->Go();
    going_.emplace(std::move(*run));
    // A false GetSearches leaves going_ held, so Ended must give it back here.
    if (!GetSearches(rows))
        Ended();
}

void GatherKeywordsController::RowsListed() {
    if (OnRowsListed)
        OnRowsListed();
}

void GatherKeywordsController::Progress(const RunProgress& progress) {
    std::string text = "Getting " + sourceRunKind_;
    // Three texts: a wait the source asked for, rounded up to whole seconds (1500 ms shows "2 s
    // left"); several requests in flight, naming one and counting the rest; or one request,
    // numbered answered + 1 because it is not yet answered.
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
        window_.status.ShowStatus(text);
    window_.status.ShowGaugeMax(progress.planned);
    window_.status.ShowGaugeValue(progress.answered);
}

void GatherKeywordsController::ShowRunEnd(const std::string& status, const std::string& reason) {
    window_.status.ShowStatus(status);
    window_.status.ShowReason(reason);
    // The gauge is filled to its maximum whatever the outcome, so a stopped or failed run shows no
    // half-filled bar.
    window_.status.ShowGaugeValue(window_.status.GaugeMax());
}

std::string GatherKeywordsController::SearchesNote(int row) const {
    // row is a table position; its note is looked up by that row's id.
    return std::string(notes_.Find(table_.IdAt(row)));
}

} // namespace tw
