// The main window's info bar above the table: where it stands, what its
// buttons do. What it says comes from the features (sources/, counts/,
// suggest/).
#include "app/FMain.h"
#include "sources/SettingsFiles.h"
#include "suggest/core/SuggestAdvice.h"
#include "ui/InfoBar.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tw {

void TfrmMain::SetUpInfoBar() {
    // In the table's band, above the table: only the table gives up room.
    infoBar_ = new InfoBar(ui_->bsSkinPanel3);
    ui_->tableBand->insertWidget(0, infoBar_);
    // Tab reaches its buttons after the top bar's, before the table.
    QWidget* before = ui_->btnMakeMoney;
    for (QWidget* next : infoBar_->FocusChain()) {
        setTabOrder(before, next);
        before = next;
    }
    setTabOrder(before, ui_->lvwItems);
    connect(infoBar_, &InfoBar::closed, this, [this] { advice_.Closed(); });
}

void TfrmMain::ShowAdvice() {
    const Advice advice = advice_.Shown();
    std::vector<InfoBar::Action> actions;
    for (const Advice::Offer offer : advice.offers) {
        if (offer == Advice::Offer::ChooseSources)
            actions.push_back({ToQ(kChooseSourcesOffer), QStringLiteral("btnChooseSources"),
                               [this] { RunHandler("btnChooseSourcesClick", [this] { actSourcesClick(); }); }});
        else
            actions.push_back({ToQ(kUseFreeSuggestOffer), QStringLiteral("btnUseFreeSuggest"),
                               [this] { RunHandler("btnUseFreeSuggestClick", [this] { UseFreeSuggestClick(); }); }});
    }
    infoBar_->Say(ToQ(advice.text), std::move(actions));
}

void TfrmMain::UseFreeSuggestClick() {
    // New settings must not change a run under way.
    if (NetworkActions.Busy()) {
        ShowMessageBox(kWaitForDownloadMessage);
        return;
    }
    if (const std::string message = SaveSourcePreset(kSuggestSection, kFreeSuggestPreset); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    LoadEngineProfiles();
    btnGatherKeywordClick();
}

} // namespace tw
