// The main window's handlers for: "Gather Data", "Gather Keywords" and "Get
// searches". They read the window and call the features' controllers, which
// hold the runs.
#include "app/FMain.h"
#include "app/ProgramSettings.h"
#include "sources/core/SettingsFile.h"
#include "table/TableMenu.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FMain.h"
#include "web/HttpClient.h"

#include <QPushButton>

namespace tw {

void TfrmMain::WireRuns() {
    const auto window = [this](QPushButton* button) {
        return RunWindow{static_cast<StatusView&>(*this), this,
                         [button](const std::string& caption) { button->setText(ToQ(caption)); },
                         [this] { CloseIfAsked(); }};
    };
    gatherData_ = std::make_unique<GatherDataController>(Items, *fetcher_, StopRequested, NetworkActions,
                                                         window(ui_->btnGatherData));
    gatherKeywords_ =
        std::make_unique<GatherKeywordsController>(Items, *fetcher_, StopRequested, NetworkActions,
                                                   window(ui_->btnGatherKeyword), [this] { return IdHTTP1->Proxy(); });
}

void TfrmMain::btnGatherDataClick() {
    gatherData_->GatherDataClick();
}

void TfrmMain::actGatherEmptyCellsClick() {
    gatherData_->GatherEmptyCellsClick();
}

void TfrmMain::btnGatherKeywordClick() {
    gatherKeywords_->GatherKeywordsClick(MainKeyword);
}

void TfrmMain::actGetSearchesClick() {
    std::vector<RowId> rows;
    for (const int row : SelectedRows(*ui_->lvwItems))
        rows.push_back(Items.IdAt(row));
    gatherKeywords_->GetSearchesClick(rows);
}

void TfrmMain::LoadEngineProfiles() {
    ProgramSettings settings = ReadProgramSettings();
    IdHTTP1->SetProxy(settings.engines.proxy);
    const std::vector<ProfileProblem> problems = settings.Problems();
    gatherData_->UseSettings(std::move(settings.engines));
    gatherKeywords_->UseSources(std::move(settings.sources));
    if (!problems.empty())
        ShowMessageBox(SettingsProblemsMessage(problems));
}

} // namespace tw
