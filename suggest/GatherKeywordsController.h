#pragma once

#include "sources/core/SourceAdvice.h"
#include "suggest/core/ExpansionRun.h"
#include "suggest/core/SourceProfiles.h"
#include "suggest/core/SourceRun.h"
#include "suggest/core/VolumeRun.h"
#include "table/core/KeywordTable.h"
#include "web/RunTimer.h"
#include "web/RunWindow.h"
#include "web/core/DownloadOutcome.h"
#include "web/core/NetworkBusy.h"
#include "web/core/PageSource.h"
#include "web/core/Proxy.h"
#include "web/core/RunControl.h"
#include "web/core/StopState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tw {

class ProfileSuggestionSource;
class ShownPages;
class ProfileVolumeSource;
class SuggestionRun;
class TlsTrust;

inline constexpr const char* kGatherKeywordsCaption = "Gather Keywords";

// "Gather Keywords" behind its one Start/Stop, and "Get searches": the
// built-in suggestion service, or the [Suggest] source's expanded run and
// then the monthly searches of the rows it added when [Volume] is set; the
// status texts of the source runs, and the notes of the searches cells.
//
// A run goes on after the click that started it, holding the network until
// it ends; the window hears of its end through ended.
class GatherKeywordsController : private RunView {
public:
    // proxy: the one every page of a run and the security image go through,
    // asked at each run; trust: the one the security image is checked with,
    // the pages' (it must outlive the controller).
    GatherKeywordsController(KeywordTable& table, PageSource& pages, StopState& stop, NetworkBusy& network,
                             RunWindow window, std::function<ProxySetting()> proxy, TlsTrust& trust);
    ~GatherKeywordsController() override;
    GatherKeywordsController(const GatherKeywordsController&) = delete;
    GatherKeywordsController& operator=(const GatherKeywordsController&) = delete;

    // "Gather Keywords": Stop while a run goes, else a gathering from
    // mainKeyword.
    void GatherKeywordsClick(const std::string& mainKeyword);
    // "Get searches" for the rows chosen (none: nothing happens): those that
    // have a figure only when the user answers the question to refresh them.
    void GetSearchesClick(const std::vector<RowId>& chosen);

    // After a run that asked the built-in suggestion service, what its last
    // download tells of it goes to advised.
    struct AdviceHooks {
        std::function<void(const Advice&)> advised;
    };
    void UseAdviceHooks(AdviceHooks hooks) { advice_ = std::move(hooks); }
    // Whether the free suggestion preset is among the loaded presets, to be
    // offered when the built-in service is gone.
    void SetFreeSuggestAtHand(bool atHand) { freeSuggestAtHand_ = atHand; }

    void UseSources(SourceSettings sources) { sources_ = std::move(sources); }
    const SourceSettings& Sources() const { return sources_; }
    // What the searches cell's tooltip tells of where its figure came from.
    std::string SearchesNote(int row) const;
    // The table has been emptied: the notes go with its rows.
    void ForgetNotes() { notes_.Clear(); }

    // Whether a run goes or winds down.
    bool Going() const { return going_.has_value(); }
    RunControl& Control() { return control_; }
    // A run appended rows: the window writes the row count text.
    std::function<void()> OnRowsListed;

private:
    void GatherFromSuggestSource(const std::string& mainKeyword);
    void ExpansionEnded();
    // Starts asking the [Volume] source for the monthly searches of rows;
    // false when it cannot be asked (the reason is shown) or the user would
    // not spend what it costs.
    bool GetSearches(const std::vector<RowId>& rows);
    void VolumeEnded();
    void Ended();
    // RunView
    void Progress(const RunProgress& progress) override;
    void RowsListed() override;
    void ShowRunEnd(const std::string& status, const std::string& reason);

    KeywordTable& table_;
    PageSource& pages_;
    StopState& stop_;
    RunWindow window_;
    std::function<ProxySetting()> proxy_;
    TlsTrust& trust_;
    AdviceHooks advice_;
    bool freeSuggestAtHand_ = false;
    RunControl control_;
    SourceSettings sources_;
    SearchesNotes notes_;
    // What a source run is asking for: "suggestions" or "searches"; empty
    // while none runs.
    std::string sourceRunKind_;
    // Stop was pressed during the run: a failed download sets the stop state
    // too, and this tells the two apart.
    bool stopPressed_ = false;
    std::optional<RunControl::Run> going_;
    // The built-in service's pages, shown in the status bar one by one.
    std::unique_ptr<ShownPages> shownPages_;
    std::unique_ptr<SuggestionRun> suggestionRun_;
    // The source runs and their sources, each kept until the next of its
    // kind; a run goes before its source, the clock after both.
    RunTimer clock_;
    std::unique_ptr<ProfileSuggestionSource> suggestSource_;
    std::unique_ptr<ExpansionRun> expansionRun_;
    std::unique_ptr<ProfileVolumeSource> volumeSource_;
    std::unique_ptr<VolumeRun> volumeRun_;
};

} // namespace tw
