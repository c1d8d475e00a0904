#pragma once

#include "counts/core/CellOutcomes.h"
#include "counts/core/EngineProfiles.h"
#include "counts/core/ResultCountRun.h"
#include "sources/core/SourceAdvice.h"
#include "suggest/core/ExpansionRun.h"
#include "suggest/core/SourceProfiles.h"
#include "suggest/core/SourceRun.h"
#include "suggest/core/VolumeRun.h"
#include "table/ColumnSort.h"
#include "table/core/KeywordTable.h"
#include "ui/FailureReport.h"
#include "web/PageFetcher.h"
#include "web/RunTimer.h"
#include "web/core/NetworkBusy.h"
#include "web/core/RunControl.h"
#include "web/core/StopState.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class TfrmMain;
}

namespace tw {

class InfoBar;
class KeywordTableModel;
class KeywordTableMenu;
class ProfileSuggestionSource;
class ProfileVolumeSource;
class SessionJournal;
class SuggestionRun;
namespace test {
class WindowDriver;
}

enum SearchTypes : std::int32_t { stPrecise = 0, stBroad = 1 };

// The program's one window. Everything in it is reached through its controls:
// a person clicks them, tests drive them by object name (test::WindowDriver,
// which alone may also read the state that no control shows).
class TfrmMain : public QWidget, private FetchView, private RunView {
    Q_OBJECT
public:
    // With a journal, the window starts with the session it brings back, if
    // any, and keeps its table and values in it.
    explicit TfrmMain(QWidget* parent = nullptr, SessionJournal* journal = nullptr);
    ~TfrmMain() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class test::WindowDriver;

    // Event handlers, wired in Wire().
    void FormCreate();
    void FormShow();
    void FormResize();
    void btnMainKeywordClick();
    void btnGatherKeywordClick();
    void btnAddKeywordClick();
    void btnGatherDataClick();
    void btnSaveResultsClick();
    void btnMakeMoneyClick();
    void imgBannerClick();
    void lvwItemsColumnClick(int column);
    void bsSkinButton1Click();
    void bsSkinButton2Click();
    void bsSkinButton3Click();
    void bsSkinButton4Click();

    // Operations of the window.
    void GatherData(ResultCountRun::Cells cells);
    void GatherSearchData(ResultCountRun::Cells cells);
    void GatherDataEnded();
    void LoadSettings();
    void SaveResults();
    void ImportKeywordFile(const std::string& path);
    void UpdateRowCount(RowCountStyle style) { Items.UpdateRowCount(style); }

    // The table's context menu, its keys and files dropped on the window
    // (FMainTableMenu.cpp).
    void actCopyClick();
    void actCopyKeywordsClick();
    void actOpenResultsClick();
    void actRemoveDuplicatesClick();
    void actTickDuplicatesClick();
    void actTickContainingClick();
    void actGatherEmptyCellsClick();
    // The Sources dialog (FMainSources.cpp), through its editor.
    void actSourcesClick();
    void FormDropFiles(const std::vector<std::string>& paths);
    // Appends the rows of a results file; a file that cannot be read or parsed
    // is named in a message and leaves the table as it was.
    void OpenResults(const std::string& path);
    void WireTableMenu();

    void SetUpTable();
    void Wire();
    // Runs handler, under its name for failure reports, whenever sender
    // sends signal.
    template <typename Sender, typename Signal>
    void WireHandler(Sender* sender, Signal signal, const char* name, void (TfrmMain::*handler)()) {
        connect(sender, signal, this, [this, name, handler] { RunHandler(name, [&] { (this->*handler)(); }); });
    }
    void PlaceLink2();

    // FetchView
    void SetStatusText(const std::string& text) override;
    int GaugeMax() const override;
    void SetGaugeMax(int max) override;
    void SetGaugeValue(int value) override;
    void SetStatusReason(const std::string& reason) override;

    // The controls of the layout.
    std::unique_ptr<Ui::TfrmMain> ui_;
    HttpClient* IdHTTP1 = nullptr;

    // The window's own state.
    StopState StopRequested;
    std::string MainKeyword;
    std::int32_t SearchType = stPrecise;
    std::string AffiliateId;
    std::string BannerUrl;
    std::string BannerPath;
    std::string Link1Url;
    std::string Link2Url;
    std::string Link1Name;
    std::string Link2Name;
    std::string IconPath;
    ColumnSortState Sort;
    // The save dialog opens where the last results file was saved.
    std::string LastSavePath;

    // Result count gathering (FMainCounts.cpp): the engine profiles of this
    // start, and the outcome of every engine cell a run asked.
    void LoadEngineProfiles();
    // The engine settings, and the sources' read from the same files;
    // userFile, when given, stands for the user's file.
    static EngineSettings LoadSettings(SourceSettings& sources, const std::string* userFile = nullptr);
    std::string EngineCellNote(int row, int column) const;
    EngineSettings engines_;
    // The profiles of every load of the settings this session, oldest first.
    std::vector<EngineProfileSet> engineGenerations_;
    CellOutcomes cellOutcomes_;

    // Suggestion gathering (FMainSuggest.cpp).
    void GatherKeywordsEnded();
    // "Gather Keywords" with the [Suggest] source: the expanded run, then
    // the monthly searches of the rows it added when [Volume] is set.
    void GatherFromSuggestSource(const std::string& mainKeyword);
    void ExpansionEnded();
    // Starts asking the [Volume] source for the monthly searches of rows;
    // false when it cannot be asked (the reason is shown).
    bool GetSearches(const std::vector<RowId>& rows);
    void VolumeEnded();
    void actGetSearchesClick();
    // RunView: while a source run shows its own progress, the fetcher's
    // per-download status and gauge stay out of the way.
    void Progress(const RunProgress& progress) override;
    void ShowRunEnd(const std::string& status, const std::string& reason);
    std::string SearchesCellNote(int row) const;
    SourceSettings sources_;
    SearchesNotes searchesNotes_;
    // What a source run is asking for: "suggestions" or "searches"; empty
    // while none runs.
    std::string sourceRunKind_;
    // Stop was pressed during the run: a failed download sets the stop state
    // too, and this tells the two apart.
    bool stopPressed_ = false;

    // The info bar above the table (FMainInfoBar.cpp): placed and wired
    // here; what it says is decided by the features.
    void SetUpInfoBar();
    void ShowAdvice();
    // "Use Google autocomplete": the user's [Suggest] gets the free
    // preset, and "Gather Keywords" starts with it.
    void UseFreeSuggestClick();
    InfoBar* infoBar_ = nullptr;
    SourceAdvice advice_;

    // The session journal (FMainJournal.cpp): the session it brings back,
    // and the values besides the table that it keeps.
    void FollowJournal();
    void KeepSessionValues();
    void ShowMainKeyword();
    SessionJournal* journal_ = nullptr;

    // The rows behind lvwItems.
    KeywordTable Items;
    KeywordTableModel* itemsModel_ = nullptr;
    KeywordTableMenu* pmnItems_ = nullptr;
    // The open dialog of "Open results…" starts where the last one was opened.
    std::string openResultsFolder_;

    std::unique_ptr<PageFetcher> fetcher_;
    // Downloads never overlap: every action that downloads holds a scope of
    // this guard for as long as it runs.
    NetworkBusy NetworkActions;
    // Whether "Gather Data" and "Gather Keywords" run, and their Stop
    // (FMainCounts.cpp, FMainSuggest.cpp).
    RunControl MakeGatherDataRun();
    RunControl MakeGatherKeywordsRun();
    RunControl gatherDataRun_;
    RunControl gatherKeywordsRun_;
    // A run goes on after its handler has returned, holding the network
    // until it ends; each run is kept until the next one of its kind.
    std::optional<RunControl::Run> gatherDataGoing_;
    std::optional<RunControl::Run> gatherKeywordsGoing_;
    RunTimer runClock_;
    std::unique_ptr<ResultCountRun> countRun_;
    std::unique_ptr<SuggestionRun> suggestionRun_;
    // The source runs and their sources, each kept until the next of its
    // kind; a run goes before its source.
    RunTimer sourceRunClock_;
    std::unique_ptr<ProfileSuggestionSource> suggestSource_;
    std::unique_ptr<ExpansionRun> expansionRun_;
    std::unique_ptr<ProfileVolumeSource> volumeSource_;
    std::unique_ptr<VolumeRun> volumeRun_;
    bool RunGoing() const;
    // Closes the window once it was asked to while something ran, and
    // nothing runs any more.
    void CloseIfAsked();
    bool closeRequested_ = false;
};

// The one instance, while it exists.
extern TfrmMain* frmMain;

} // namespace tw
