#include "table/TableController.h"

#include "table/ColumnSort.h"
#include "table/KeywordTableModel.h"
#include "table/TableMenu.h"
#include "table/core/KeywordMatch.h"
#include "table/core/RowsText.h"
#include "table/core/TypedKeywords.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QTableView>

namespace tw {

namespace {
constexpr const char* kDeleteSelectedQuestion = "Are you sure do you want to delete the selected keywords?";
constexpr const char* kDeleteAllQuestion = "Are you sure do you want to delete all?";
constexpr const char* kDeleteHighlightedQuestion = "Do you want to delete the highlighted rows?";
constexpr const char* kNoDuplicates = "There are no duplicate keywords.";
constexpr int kKeywordsColumn = 1;

std::string RemoveDuplicatesQuestion(std::size_t count) {
    if (count == 1)
        return "1 row repeats the keyword of an earlier row. Do you want to delete it?";
    return std::to_string(count) + " rows repeat the keyword of an earlier row. Do you want to delete them?";
}

std::vector<RowId> IdsAt(const KeywordTable& table, const std::vector<int>& rows) {
    std::vector<RowId> ids;
    ids.reserve(rows.size());
    for (int row : rows)
        ids.push_back(table.IdAt(row));
    return ids;
}

// Where those rows stand now, ascending; rows gone meanwhile are left out.
std::vector<int> PositionsOf(const KeywordTable& table, const std::vector<RowId>& ids) {
    std::vector<int> rows;
    rows.reserve(ids.size());
    for (RowId id : ids)
        if (auto row = table.PositionOf(id))
            rows.push_back(*row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<int> TickedRows(const KeywordTable& table) {
    std::vector<int> rows;
    for (int row = 0; row < table.RowCount(); ++row)
        if (table.IsRowChecked(row))
            rows.push_back(row);
    return rows;
}

// The label with an underlined letter that no other entry of the menu
// underlines, so that the letter picks it alone.
QString WithFreeAccelerator(const QString& label, const QMenu& menu, const QAction* self) {
    QString taken;
    for (const QAction* action : menu.actions()) {
        const auto amp = action->text().indexOf('&');
        if (action != self && action->isVisible() && amp >= 0 && amp + 1 < action->text().size())
            taken += action->text().at(amp + 1).toLower();
    }
    for (qsizetype i = 0; i < label.size(); ++i)
        if (label.at(i).isLetter() && !taken.contains(label.at(i).toLower()))
            return QString(label).insert(i, '&');
    return label;
}
} // namespace

KeywordTableController::KeywordTableController(KeywordTableModel& model, QTableView& view, KeywordTableMenu& menu)
    : QObject(&view), model_(model), table_(model.Table()), view_(view), menu_(menu), history_(model.Table()) {
    history_.OnChanged = [this] { UpdateActions(); };
    model.OnEdit = [this](int row, int column, const std::string& text) { return Edit(row, column, text); };
    // F2, a double click and typing on a cell edit it. A click on a row
    // already highlighted keeps editing the No only, as it always did: on a
    // keyword it picks the row out of a highlighted range.
    view_.setEditTriggers(view_.editTriggers() | QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    view_.viewport()->installEventFilter(this);
    UpdateActions();
}

bool KeywordTableController::eventFilter(QObject* watched, QEvent* event) {
    // The event's type first: while the view is destroyed its viewport
    // still hears events, and the view is no scroll area any more.
    if (event->type() == QEvent::MouseButtonRelease && watched == view_.viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QAbstractItemView::EditTriggers triggers = view_.editTriggers();
        if (view_.indexAt(mouse->position().toPoint()).column() != 0 &&
            triggers.testFlag(QAbstractItemView::SelectedClicked)) {
            // Off for this release only.
            view_.setEditTriggers(triggers & ~QAbstractItemView::SelectedClicked);
            QMetaObject::invokeMethod(
                this, [this, triggers] { view_.setEditTriggers(triggers); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

std::string KeywordTableController::RowsNamed(const std::vector<int>& rows, const char* kind) const {
    if (!model_.Shown().Filtered())
        return tw::RowsNamed(table_, rows, kind);
    const std::string shownKind = *kind ? std::string("shown ") + kind : std::string("shown");
    return tw::RowsNamed(table_, rows, shownKind) + " Rows the filter hides stay as they are.";
}

// Asks, and deletes the rows if OK: the question waits in an event loop of
// its own, so the rows are found again by identity afterwards.
void KeywordTableController::AskAndDelete(const std::vector<int>& rows, const std::string& question, const char* kind,
                                          const char* step) {
    const std::vector<RowId> ids = IdsAt(table_, rows);
    if (ShowMessageBox(question, mbOkCancel, RowsNamed(rows, kind)) == mrOk)
        history_.Delete(PositionsOf(table_, ids), step);
}

void KeywordTableController::DeleteHighlighted() {
    const std::vector<int> rows = SelectedRows(view_);
    if (rows.empty())
        return;
    AskAndDelete(rows, kDeleteHighlightedQuestion, "highlighted", "Delete");
}

void KeywordTableController::TickAll(bool checked) {
    if (model_.Shown().Filtered())
        table_.SetRowsChecked(model_.Shown().All(table_), checked);
    else
        table_.SetAllChecked(checked);
}

void KeywordTableController::Tick(const std::vector<int>& rows) {
    table_.SetRowsChecked(model_.Shown().OnlyShown(rows), true);
}

void KeywordTableController::DeleteTicked() {
    AskAndDelete(model_.Shown().OnlyShown(TickedRows(table_)), kDeleteSelectedQuestion, "ticked", "Delete Selected");
}

void KeywordTableController::DeleteAll() {
    const std::vector<int> rows = model_.Shown().All(table_);
    if (!model_.Shown().Filtered()) {
        if (ShowMessageBox(kDeleteAllQuestion, mbOkCancel, RowsNamed(rows, "")) == mrOk)
            history_.DeleteAll("Delete All");
        return;
    }
    AskAndDelete(rows, kDeleteAllQuestion, "", "Delete All");
}

void KeywordTableController::RemoveDuplicates() {
    const std::vector<int> duplicates = model_.Shown().OnlyShown(DuplicateKeywordRows(table_));
    if (duplicates.empty())
        ShowMessageBox(kNoDuplicates);
    else
        AskAndDelete(duplicates, RemoveDuplicatesQuestion(duplicates.size()), "", "Remove Duplicates");
}

void KeywordTableController::SortBy(int column, bool ascending) {
    const std::vector<int> rows = model_.Shown().All(table_);
    if (const auto extra = model_.ExtraAt(column))
        SortByExtra(table_, *extra, ascending, model_.Options(), rows);
    else
        SortByColumn(table_, column, ascending, rows);
    // The view shows the first row of the new order.
    view_.scrollToTop();
}

void KeywordTableController::Paste() {
    AddLines(FromQ(QGuiApplication::clipboard()->text()), "Paste");
}

void KeywordTableController::AddTyped(const std::string& text) {
    AddLines(text, "Add Keywords");
}

void KeywordTableController::AddLines(const std::string& text, const char* name) {
    TypedRows typed = RowsFromTypedLines(text, static_cast<long long>(table_.RowCount()) + 1);
    const std::size_t added = typed.rows.size();
    history_.Append(std::move(typed.rows), name);
    if (typed.refused > 0)
        ShowMessageBox(std::to_string(added) + (added == 1 ? " row was" : " rows were") + " added; " +
                       std::to_string(typed.refused) + (typed.refused == 1 ? " line was" : " lines were") +
                       " left out. " + typed.problem);
}

ImportOutcome KeywordTableController::Import(const std::string& path, const std::string& name) {
    return ImportKeywordList(table_, path, &history_, name);
}

OpenResultsOutcome KeywordTableController::Open(const std::string& path, const std::string& name) {
    return OpenResultsFile(table_, path, &history_, name);
}

void KeywordTableController::Undo() {
    history_.Undo();
}

void KeywordTableController::Redo() {
    history_.Redo();
}

bool KeywordTableController::Edit(int row, int column, const std::string& text) {
    if (column == kKeywordsColumn) {
        if (std::string problem = TypedKeywordProblem(text); !problem.empty()) {
            // Said once the editor has closed, not from inside its commit.
            QMetaObject::invokeMethod(
                this, [problem] { ShowMessageBox(problem); }, Qt::QueuedConnection);
            return false;
        }
    }
    std::array<std::string_view, KeywordRow::kColumns> cells = table_.GetCells(row);
    const std::string before(cells[kKeywordsColumn]);
    cells[column] = text;
    // The counts, and the figures beside them, were for the old words.
    const bool newWords = column == kKeywordsColumn && text != before;
    if (newWords)
        for (int c = kKeywordsColumn + 1; c < KeywordRow::kColumns; ++c)
            cells[c] = {};
    history_.SetCells(row, cells, "Edit", newWords);
    return true;
}

void KeywordTableController::UpdateActions() {
    const auto show = [this](TableAction which, bool can, const char* verb, const std::string& name) {
        QAction* action = menu_.Action(which);
        QMenu& menu = *menu_.Menu();
        action->setEnabled(can);
        // In the menu only while it can act, at the top, Undo before Redo.
        menu.removeAction(action);
        if (can) {
            QAction* before = menu.actions().value(0);
            if (which == TableAction::Redo && before == menu_.Action(TableAction::Undo))
                before = menu.actions().value(1);
            menu.insertAction(before, action);
        }
        const QString label = QString::fromUtf8(verb) + (name.empty() ? QString() : " " + ToQ(name));
        action->setText(WithFreeAccelerator(label, *menu_.Menu(), action));
    };
    // Undo once more after Redo: each picks its letter among the other's.
    show(TableAction::Undo, history_.CanUndo(), "Undo", history_.UndoName());
    show(TableAction::Redo, history_.CanRedo(), "Redo", history_.RedoName());
    show(TableAction::Undo, history_.CanUndo(), "Undo", history_.UndoName());
}

} // namespace tw
