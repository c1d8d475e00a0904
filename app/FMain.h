#pragma once

#include "app/Branding.h"
#include "counts/GatherDataController.h"
#include "counts/core/EngineProfiles.h"
#include "sources/core/SourceAdvice.h"
#include "suggest/GatherKeywordsController.h"
#include "suggest/core/SourceProfiles.h"
#include "table/core/KeywordTable.h"
#include "ui/FailureReport.h"
#include "web/PageFetcher.h"
#include "web/RunWindow.h"
#include "web/core/NetworkBusy.h"
#include "web/core/StopState.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace Ui {
class TfrmMain;
}

namespace tw {

class InfoBar;
class KeywordTablePanel;
class SessionJournal;
class TlsTrust;
namespace test {
class WindowDriver;
}

// The program's one window. Everything in it is reached through its controls:
// a person clicks them, tests drive them by object name (test::WindowDriver,
// which alone may also read the state that no control shows).
//
// It composes and wires: its handlers read the controls and call the
// features' controllers, which hold the runs and their state and show their
// progress through the window's status bar (ProgressView).
class TfrmMain : public QWidget, private ProgressView {
    Q_OBJECT
public:
    // The size the layout was designed for, and the window's at a first start.
    static constexpr QSize kDesignSize{644, 455};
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
    // The window's size, place, maximised state and column widths, kept
    // across starts (FMainPlace.cpp); the design size at the first start.
    void RestorePlace();
    void KeepPlace();
    void resizeEvent(QResizeEvent* event) override;
    void btnMainKeywordClick();
    void btnGatherKeywordClick();
    void btnGatherDataClick();
    void btnMakeMoneyClick();
    void imgBannerClick();

    // Operations of the window.
    void LoadSettings();
    // The Sources dialog (FMainSources.cpp), through its editor.
    void actSourcesClick();
    // Which service fills a column, for its heading's tooltip.
    std::string HeadingNote(int column) const;
    void SetUpTable();
    void Wire();
    // Runs handler, under its name for failure reports, whenever sender
    // sends signal.
    template <typename Sender, typename Signal>
    void WireHandler(Sender* sender, Signal signal, const char* name, void (TfrmMain::*handler)()) {
        connect(sender, signal, this, [this, name, handler] { RunHandler(name, [&] { (this->*handler)(); }); });
    }
    void PlaceLink2();

    // ProgressView: the status bar every run shows itself on.
    void ShowStatus(const std::string& text) override;
    void ShowReason(const std::string& reason) override;
    int GaugeMax() const override;
    void ShowGaugeMax(int max) override;
    void ShowGaugeValue(int value) override;

    // The controls of the layout.
    std::unique_ptr<Ui::TfrmMain> ui_;
    // Before the client: what it and the security image check TLS with.
    TlsTrust* trust_ = nullptr;
    HttpClient* IdHTTP1 = nullptr;

    // The window's own state.
    StopState StopRequested;
    std::string MainKeyword;
    BrandingSettings branding_;

    // The runs (FMainRuns.cpp): the settings files' engines and sources,
    // read at the start and after the Sources dialog, go to the controllers.
    void LoadEngineProfiles();
    void actGetSearchesClick();
    void actGatherEmptyCellsClick();
    void WireRuns();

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

    // The rows behind lvwItems, and all the user does with them.
    std::unique_ptr<KeywordTablePanel> table_;
    // "Group by results" in the heading's menu.
    void actGroupByResultsClick();

    std::unique_ptr<PageFetcher> fetcher_;
    // Downloads never overlap: every action that downloads holds a scope of
    // this guard for as long as it runs.
    NetworkBusy NetworkActions;
    // "Gather Data" and "Gather Keywords", each with its run and its Stop.
    std::unique_ptr<GatherDataController> gatherData_;
    std::unique_ptr<GatherKeywordsController> gatherKeywords_;
    bool RunGoing() const;
    // Closes the window once it was asked to while something ran, and
    // nothing runs any more.
    void CloseIfAsked();
    bool closeRequested_ = false;
};

// The one instance, while it exists.
extern TfrmMain* frmMain;

} // namespace tw
