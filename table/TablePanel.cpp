/*
 * Sets up the keyword table panel and answers its menus: the model and view, the table's menu and
 * keys, the columns menu, the filter bar and dropped files. Every change to the rows goes through
 * the controller (changes_), so each becomes a step Undo can take back, and the panel then
 * rewrites the row count text below the table. Each handler runs through RunHandler under a name.
 * The view settings, the options and the extra columns shown, are read once at setup and written
 * back whenever the columns menu changes them. SetUpView must run first: the menus and the
 * controller use the model it makes.
 */
#include "table/TablePanel.h"

#include "table/ColumnFit.h"
#include "table/FAddKeywords.h"
#include "table/FMonthlyChart.h"
#include "table/FTickFilter.h"
#include "table/FileDrop.h"
#include "table/FilterBar.h"
#include "table/KeywordImport.h"
#include "table/KeywordTableModel.h"
#include "table/TableController.h"
#include "table/TableMenu.h"
#include "table/TrendDelegate.h"
#include "table/core/DroppedFiles.h"
#include "table/core/KeywordMatch.h"
#include "table/core/RowsText.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/QtText.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace tw {

namespace {
constexpr const char* kNoMonthsMessage =
    "The selected keyword has no monthly searches: \"Get searches\" with a source that gives them.";
} // namespace

KeywordTablePanel::KeywordTablePanel(const Places& places, int designWindowWidth, Hooks hooks)
    : places_(places), hooks_(std::move(hooks)) {
    SetUpView(designWindowWidth);
    SetUpMenu();
    SetUpColumnsMenu();
}

// In the body, so both are gone before the members, rows_ among them, are destroyed after it.
KeywordTablePanel::~KeywordTablePanel() {
    // The filter bar and the model listen to the rows, which go with this.
    delete filterBar_.data();
    delete model_;
}

// Row height is the font's height plus 4 pixels: a height of 17 gives 21-pixel rows for every row.
void KeywordTablePanel::SetUpView(int designWindowWidth) {
    QTableView& view = places_.view;
    model_ = new KeywordTableModel(rows_);
    view.setModel(model_);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    view.setFont(font);
    // Fixed row heights and widths: nothing is measured per row.
    QHeaderView* lines = view.verticalHeader();
    lines->setVisible(false);
    lines->setSectionResizeMode(QHeaderView::Fixed);
    lines->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    QHeaderView* columns = view.horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columnFit_ = new ColumnFit(view, *model_, kColumnWidths, designWindowWidth);
    // Checks sortable_ as well as the header's clickable state that SetSortable sets.
    connect(columns, &QHeaderView::sectionClicked, this, [this](int column) {
        if (sortable_)
            RunHandler("lvwItemsColumnClick", [this, column] { HeadingClick(column); });
    });
    // The label's starting text is kept as the unfiltered count until UpdateRowCount first writes
    // one.
    rowCountText_ = FromQ(places_.rowCount.text());

    // Applied before the delegate is set so the first paint already uses the saved options and
    // columns.
    viewSettings_ = ReadTableViewSettings();
    model_->SetOptions(viewSettings_.options);
    model_->SetShownExtras(viewSettings_.shown);
    view.setItemDelegate(new TrendDelegate(&view));
}

// Wraps a member handler in RunHandler under the name given, so every menu click goes the same
// way.
void KeywordTablePanel::On(QAction* action, const char* name, void (KeywordTablePanel::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, name, handler] { RunHandler(name, [&] { (this->*handler)(); }); });
}

void KeywordTablePanel::SetUpMenu() {
    menu_ = new KeywordTableMenu(places_.view, places_.window);
    changes_ = new KeywordTableController(*model_, places_.view, *menu_);
    On(menu_->Action(TableAction::Copy), "actCopyClick", &KeywordTablePanel::actCopyClick);
    On(menu_->Action(TableAction::CopyKeywords), "actCopyKeywordsClick", &KeywordTablePanel::actCopyKeywordsClick);
    On(menu_->Action(TableAction::OpenResults), "actOpenResultsClick", &KeywordTablePanel::actOpenResultsClick);
    connect(menu_->Action(TableAction::SaveExcel), &QAction::triggered, this,
            [this] { RunHandler("actSaveExcelClick", [this] { SaveAs(SaveKind::Excel); }); });
    connect(menu_->Action(TableAction::SaveProject), &QAction::triggered, this,
            [this] { RunHandler("actSaveProjectClick", [this] { SaveAs(SaveKind::Project); }); });
    On(menu_->Action(TableAction::OpenProject), "actOpenProjectClick", &KeywordTablePanel::actOpenProjectClick);
    On(menu_->Action(TableAction::RemoveDuplicates), "actRemoveDuplicatesClick",
       &KeywordTablePanel::actRemoveDuplicatesClick);
    On(menu_->Action(TableAction::TickDuplicates), "actTickDuplicatesClick",
       &KeywordTablePanel::actTickDuplicatesClick);
    On(menu_->Action(TableAction::TickContaining), "actTickContainingClick",
       &KeywordTablePanel::actTickContainingClick);
    // The table's own changes: the controller holds them, the row count
    // text follows.
    const auto change = [this](TableAction action, const char* name, std::function<void()> act) {
        connect(menu_->Action(action), &QAction::triggered, this, [this, name, act] {
            RunHandler(name, [this, &act] {
                act();
                UpdateRowCount(rcItemsListed);
            });
        });
    };
    change(TableAction::DeleteHighlighted, "actDeleteHighlightedClick", [this] { changes_->DeleteHighlighted(); });
    change(TableAction::Undo, "actUndoClick", [this] { changes_->Undo(); });
    change(TableAction::Redo, "actRedoClick", [this] { changes_->Redo(); });
    change(TableAction::Paste, "actPasteClick", [this] { changes_->Paste(); });
    connect(menu_->RecentMenu(), &QMenu::aboutToShow, this, &KeywordTablePanel::FillRecentMenu);
    // Highlights every row in the view; it does not touch the check marks.
    connect(menu_->Action(TableAction::SelectAllRows), &QAction::triggered, &places_.view, &QTableView::selectAll);
    // The filter's field below the table; the row count text says how many
    // rows it shows.
    filterBar_ = new KeywordFilterBar(*model_, places_.view, &places_.bandOwner);
    places_.band.addWidget(filterBar_);
    connect(menu_->Action(TableAction::Filter), &QAction::triggered, filterBar_, &KeywordFilterBar::Open);
    connect(filterBar_, &KeywordFilterBar::filterChanged, this, &KeywordTablePanel::ShowRowCount);
    new FileDropTarget(places_.window, [this](const std::vector<std::string>& paths) {
        RunHandler("FormDropFiles", [&] { FormDropFiles(paths); });
    });
}

// One checkable entry per extra column, checked when the model already shows it (ColumnOf gives -1
// otherwise). The object name "actColumn" plus the caption is how ShowExtraColumn finds the entry
// again.
void KeywordTablePanel::SetUpColumnsMenu() {
    columnsMenu_ = new QMenu(&places_.window);
    columnsMenu_->setObjectName(QStringLiteral("pmnColumns"));
    for (int c = 0; c < kExtraColumnCount; ++c) {
        const auto column = static_cast<ExtraColumn>(c);
        QAction* action = columnsMenu_->addAction(QString::fromLatin1(ExtraColumnCaption(column)));
        action->setObjectName(QStringLiteral("actColumn") + QString::fromLatin1(ExtraColumnCaption(column)));
        action->setCheckable(true);
        action->setChecked(model_->ColumnOf(column) >= 0);
        connect(action, &QAction::toggled, this, [this, column](bool on) { ShowExtraColumn(column, on); });
    }
    columnsMenu_->addSeparator();
    QMenu* kei = columnsMenu_->addMenu(QStringLiteral("KEI results from"));
    // The group makes the three entries, columns 3 to 5, exclusive; the choice goes to the model
    // and the settings file at once.
    auto* keiChoices = new QActionGroup(kei);
    for (int c = 3; c <= 5; ++c) {
        QAction* action = kei->addAction(ToQ(KeywordTable::ColumnCaption(c)));
        action->setObjectName(QStringLiteral("actKeiColumn%1").arg(c));
        action->setCheckable(true);
        action->setChecked(viewSettings_.options.keiResultsColumn == c);
        keiChoices->addAction(action);
        connect(action, &QAction::triggered, this, [this, c] {
            viewSettings_.options.keiResultsColumn = c;
            model_->SetOptions(viewSettings_.options);
            WriteTableViewSettings(viewSettings_);
        });
    }
    columnsMenu_->addSeparator();
    groupByResults_ = columnsMenu_->addAction(QStringLiteral("Group by results..."));
    groupByResults_->setObjectName(QStringLiteral("actGroupByResults"));
    QAction* chart = columnsMenu_->addAction(QStringLiteral("Monthly searches chart..."));
    chart->setObjectName(QStringLiteral("actMonthlyChart"));
    On(chart, "actMonthlyChartClick", &KeywordTablePanel::actMonthlyChartClick);

    QHeaderView* columns = places_.view.horizontalHeader();
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(columns, &QHeaderView::customContextMenuRequested, this,
            [this, columns](const QPoint& at) { columnsMenu_->popup(columns->mapToGlobal(at)); });
    // A double click on a Trend cell opens its chart.
    connect(&places_.view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (model_->ExtraAt(index.column()) == ExtraColumn::Trend)
            RunHandler("actMonthlyChartClick", [this] { actMonthlyChartClick(); });
    });
}

// Called from an entry's toggled signal its mark already matches shown; from elsewhere setChecked
// fires toggled, which comes back here once with the mark matching, so the guard stops it there.
void KeywordTablePanel::ShowExtraColumn(ExtraColumn column, bool shown) {
    model_->ShowExtra(column, shown);
    const QString name = QStringLiteral("actColumn") + QString::fromLatin1(ExtraColumnCaption(column));
    if (auto* action = columnsMenu_->findChild<QAction*>(name); action && action->isChecked() != shown)
        action->setChecked(shown);
    // The settings are written from what the model reports, not from the argument.
    viewSettings_.shown = model_->ShownExtras();
    WriteTableViewSettings(viewSettings_);
}

// The view's current row is a place among the rows shown: with a filter showing table rows 4, 9
// and 12, view row 1 is table row 9. A stale index past the model's row count counts as no row.
void KeywordTablePanel::actMonthlyChartClick() {
    const QModelIndex current = places_.view.currentIndex();
    // The view's row is a place among the rows shown.
    const int row =
        current.isValid() && current.row() < model_->rowCount() ? model_->Shown().TableRow(current.row()) : -1;
    // Monthly data is kept by row identity, so it stays with the row after a sort or deletion.
    const VolumeExtras* volume = row >= 0 ? rows_.Extras().Volume(rows_.IdAt(row)) : nullptr;
    if (!volume || volume->months.Empty()) {
        ShowMessageBox(kNoMonthsMessage);
        return;
    }
    // Column 1 holds the keyword, which titles the chart.
    TfrmMonthlyChart dialog(std::string(rows_.GetCell(row, 1)), volume->months, &places_.window);
    ModalGate::Exec(dialog);
}

// Click chooses the column and direction from the previous state; the controller sorts the rows
// shown, then the indicator follows and the owner learns through valuesChanged that the sort
// changed.
void KeywordTablePanel::HeadingClick(int column) {
    sort_.Click(column);
    changes_->SortBy(column, sort_.SortAscending);
    ShowSort();
    hooks_.valuesChanged();
}

void KeywordTablePanel::ShowSort() {
    // Shown from the first sort on: until then the headings stay as they are.
    if (sort_.SortColumn < 0)
        return;
    QHeaderView& header = *places_.view.horizontalHeader();
    header.setSortIndicatorShown(true);
    header.setSortIndicator(sort_.SortColumn, sort_.SortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void KeywordTablePanel::SetSortable(bool on) {
    sortable_ = on;
    places_.view.horizontalHeader()->setSectionsClickable(on);
}

// Stored even while a filter is on, so the unfiltered text is ready once the filter clears.
void KeywordTablePanel::UpdateRowCount(RowCountStyle style) {
    rowCountText_ = KeywordTable::RowCountText(style, rows_.RowCount());
    ShowRowCount();
}

void KeywordTablePanel::ShowRowCount() {
    const ShownRows& shown = model_->Shown();
    places_.rowCount.setText(
        ToQ(shown.Filtered() ? ShownRows::CountText(shown.Count(rows_), rows_.RowCount()) : rowCountText_));
}

// Works on rows_ directly, not through the controller. Rows go in first, then the ticks by their
// positions, then the extras. The saved sort only sets the indicator: the rows already come back
// in their saved order and are not sorted again.
void KeywordTablePanel::Restore(SavedSession session) {
    rows_.ReplaceRows(std::move(session.rows));
    rows_.SetRowsChecked(session.checked, true);
    RestoreExtras(rows_, std::move(session.extras));
    sort_.SortColumn = session.values.sortColumn;
    sort_.SortAscending = session.values.sortAscending;
    ShowSort();
    UpdateRowCount(rcItemsListed);
}

std::vector<int> KeywordTablePanel::ColumnWidths() const {
    return columnFit_->Widths();
}

void KeywordTablePanel::SetColumnWidths(const std::vector<int>& widths) {
    columnFit_->SetWidths(widths);
}

void KeywordTablePanel::WindowResized(int width) {
    columnFit_->WindowResized(width);
}

// A typed keyword wins; only with none typed is the list file imported.
void KeywordTablePanel::AddKeywords() {
    TfrmAddKeywords dialog(&places_.window);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return;
    const std::string keyword = dialog.Keyword();
    if (!keyword.empty()) {
        changes_->AddTyped(keyword);
        UpdateRowCount(rcItemsListed);
    } else {
        ImportKeywordFile(dialog.ListPath());
    }
}

// An unreadable file is named in a message and leaves the count as it was; other outcomes than
// Imported change nothing here.
void KeywordTablePanel::ImportKeywordFile(const std::string& path) {
    const ImportOutcome outcome = changes_->Import(path, "Import");
    if (outcome.status == ImportOutcome::Unreadable) {
        ShowMessageBox(UnreadableFileMessage(path, outcome.error));
        return;
    }
    // Nothing paints between the rows of one import, so the count text is
    // written once, as it stands after the last row; an empty file keeps it.
    if (outcome.status == ImportOutcome::Imported && outcome.lines > 0)
        UpdateRowCount(rcTotal);
}

void KeywordTablePanel::TickAll(bool checked) {
    changes_->TickAll(checked);
}

void KeywordTablePanel::DeleteTicked() {
    changes_->DeleteTicked();
    UpdateRowCount(rcItemsListed);
}

void KeywordTablePanel::DeleteAll() {
    changes_->DeleteAll();
    UpdateRowCount(rcItemsListed);
}

// SelectedRows gives table positions, so under a filter only the highlighted shown rows are
// copied, in table order.
void KeywordTablePanel::actCopyClick() {
    const std::vector<int> rows = SelectedRows(places_.view);
    if (!rows.empty())
        CopyToClipboard(RowsAsTabText(rows_, rows));
}

void KeywordTablePanel::actCopyKeywordsClick() {
    const std::vector<int> rows = SelectedRows(places_.view);
    if (!rows.empty())
        CopyToClipboard(KeywordsAsLines(rows_, rows));
}

void KeywordTablePanel::actRemoveDuplicatesClick() {
    changes_->RemoveDuplicates();
    UpdateRowCount(rcItemsListed);
}

// The duplicates of the whole table; the controller's Tick keeps only those the filter shows.
void KeywordTablePanel::actTickDuplicatesClick() {
    const std::vector<int> duplicates = DuplicateKeywordRows(rows_);
    if (duplicates.empty())
        ShowMessageBox("There are no duplicate keywords.");
    else
        changes_->Tick(duplicates);
}

// The dialog lives in its own block so it is destroyed before any message shows or rows are
// ticked.
void KeywordTablePanel::actTickContainingClick() {
    std::string part;
    {
        TfrmTickFilter dialog(&places_.window);
        if (ModalGate::Exec(dialog) != QDialog::Accepted)
            return;
        part = dialog.ContainedText();
    }
    const std::vector<int> rows = RowsWithKeywordContaining(rows_, part);
    if (rows.empty())
        ShowMessageBox("No keyword contains \"" + part + "\".");
    else
        changes_->Tick(rows);
}

// A file of another kind is passed over without a word.
void KeywordTablePanel::FormDropFiles(const std::vector<std::string>& paths) {
    // Each file on its own, in the order given: one that cannot be read is
    // named in its message and the next is still taken.
    for (const std::string& path : paths) {
        switch (KindOfDroppedFile(path)) {
        case DroppedFileKind::KeywordList:
            ImportKeywordFile(path);
            break;
        case DroppedFileKind::Results:
            OpenResults(path);
            break;
        case DroppedFileKind::Other:
            break;
        }
    }
}

} // namespace tw
