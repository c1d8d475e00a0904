// The main window's handlers for: the columns after the six (the heading's
// menu), the trend's chart and "Group by results". They read the window and
// call the subsystems, which hold the logic.
#include "app/FMain.h"

#include "counts/FGroupByResults.h"
#include "counts/GatherDataController.h"
#include "counts/core/GroupRows.h"
#include "table/FMonthlyChart.h"
#include "table/KeywordTableModel.h"
#include "table/TrendDelegate.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui_FMain.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QMenu>

namespace tw {

namespace {
constexpr const char* kNoMonthsMessage =
    "The selected keyword has no monthly searches: \"Get searches\" with a source that gives them.";
constexpr const char* kNoResultsMessage =
    "No keyword has result addresses kept: \"Gather Data\" with a source that lists its results first.";
} // namespace

// The kept view settings reach the model before the menu is built, so each entry's check matches
// what the table shows. One popup serves every heading.
void TfrmMain::SetUpDecisions() {
    tableView_ = ReadTableViewSettings();
    itemsModel_->SetOptions(tableView_.options);
    itemsModel_->SetShownExtras(tableView_.shown);
    ui_->lvwItems->setItemDelegate(new TrendDelegate(ui_->lvwItems));

    pmnColumns_ = new QMenu(this);
    pmnColumns_->setObjectName(QStringLiteral("pmnColumns"));
    for (int c = 0; c < kExtraColumnCount; ++c) {
        const auto column = static_cast<ExtraColumn>(c);
        QAction* action = pmnColumns_->addAction(QString::fromLatin1(ExtraColumnCaption(column)));
        // ShowExtraColumn finds the entry by this name: "actColumn" followed by the caption. An
        // entry starts checked when the model already has a column for it, that is when ColumnOf
        // is not negative.
        action->setObjectName(QStringLiteral("actColumn") + QString::fromLatin1(ExtraColumnCaption(column)));
        action->setCheckable(true);
        action->setChecked(itemsModel_->ColumnOf(column) >= 0);
        // This uses toggled, not triggered, so a setChecked from ShowExtraColumn also calls back.
        // That call finds the check already matching and sets nothing, so the loop stops there.
        connect(action, &QAction::toggled, this, [this, column](bool on) { ShowExtraColumn(column, on); });
    }
    pmnColumns_->addSeparator();
    QMenu* kei = pmnColumns_->addMenu(QStringLiteral("KEI results from"));
    // The group makes the three choices exclusive. A choice is applied to the model and written to
    // the settings at once.
    auto* keiChoices = new QActionGroup(kei);
    for (int c = 3; c <= 5; ++c) {
        QAction* action = kei->addAction(ToQ(KeywordTable::ColumnCaption(c)));
        action->setObjectName(QStringLiteral("actKeiColumn%1").arg(c));
        action->setCheckable(true);
        action->setChecked(tableView_.options.keiResultsColumn == c);
        keiChoices->addAction(action);
        connect(action, &QAction::triggered, this, [this, c] {
            tableView_.options.keiResultsColumn = c;
            itemsModel_->SetOptions(tableView_.options);
            WriteTableViewSettings(tableView_);
        });
    }
    pmnColumns_->addSeparator();
    QAction* group = pmnColumns_->addAction(QStringLiteral("Group by results..."));
    group->setObjectName(QStringLiteral("actGroupByResults"));
    WireHandler(group, &QAction::triggered, "actGroupByResultsClick", &TfrmMain::actGroupByResultsClick);
    QAction* chart = pmnColumns_->addAction(QStringLiteral("Monthly searches chart..."));
    chart->setObjectName(QStringLiteral("actMonthlyChart"));
    WireHandler(chart, &QAction::triggered, "actMonthlyChartClick", &TfrmMain::actMonthlyChartClick);

    QHeaderView* columns = ui_->lvwItems->horizontalHeader();
    // With this policy the header sends its right-click position in its own coordinates. It is
    // mapped to the screen before the popup opens.
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(columns, &QHeaderView::customContextMenuRequested, this,
            [this, columns](const QPoint& at) { pmnColumns_->popup(columns->mapToGlobal(at)); });
    // A double click on a Trend cell opens its chart.
    connect(ui_->lvwItems, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Only a Trend cell opens the chart. A double click anywhere else does nothing here.
        if (itemsModel_->ExtraAt(index.column()) == ExtraColumn::Trend)
            RunHandler("actMonthlyChartClick", [this] { actMonthlyChartClick(); });
    });
    // The Kgr column goes through ShowExtraColumn, so its menu check and the saved settings follow
    // it.
    gatherData_->OnInTitles = [this] { ShowExtraColumn(ExtraColumn::Kgr, true); };
}

// The model changes first, and the check is set only when it differs. The whole shown set is then
// saved on every call.
void TfrmMain::ShowExtraColumn(ExtraColumn column, bool shown) {
    itemsModel_->ShowExtra(column, shown);
    const QString name = QStringLiteral("actColumn") + QString::fromLatin1(ExtraColumnCaption(column));
    if (auto* action = pmnColumns_->findChild<QAction*>(name); action && action->isChecked() != shown)
        action->setChecked(shown);
    tableView_.shown = itemsModel_->ShownExtras();
    WriteTableViewSettings(tableView_);
}

void TfrmMain::actMonthlyChartClick() {
    const QModelIndex current = ui_->lvwItems->currentIndex();
    // The view's row is a place among the rows shown.
    const int row = current.isValid() && current.row() < itemsModel_->rowCount()
                        ? itemsModel_->Shown().TableRow(current.row())
                        : -1;
    const VolumeExtras* volume = row >= 0 ? Items.Extras().Volume(Items.IdAt(row)) : nullptr;
    if (!volume || volume->months.Empty()) {
        ShowMessageBox(kNoMonthsMessage);
        return;
    }
    TfrmMonthlyChart dialog(std::string(Items.GetCell(row, 1)), volume->months, this);
    ModalGate::Exec(dialog);
}

// The dialog opens with the last shared-pages value. An accepted value is kept even when no row
// has results. Otherwise showing the Group column writes it to the settings with the rest.
void TfrmMain::actGroupByResultsClick() {
    TfrmGroupByResults dialog(tableView_.sharedPages, this);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    tableView_.sharedPages = dialog.SharedPages();
    const GroupRowsOutcome outcome = GroupRowsByResults(Items, tableView_.sharedPages);
    if (outcome.withoutResults == static_cast<std::size_t>(Items.RowCount())) {
        ShowMessageBox(kNoResultsMessage);
        return;
    }
    ShowExtraColumn(ExtraColumn::Group, true);
}

} // namespace tw
