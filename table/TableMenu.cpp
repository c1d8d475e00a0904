/*
 * Makes the keyword table's actions, gives each its keys and hangs them on the window, then puts
 * some of them into the table's context menu, which a right click or the menu keys open. The
 * actions live in an array indexed by TableAction, so Action() finds each by name. The controller
 * later inserts Undo and Redo at the top of this menu, and the panel connects each action's
 * triggered signal to its handler. SelectedRows turns the view's highlighted rows into table
 * positions, through the model's shown rows while a filter hides some.
 */
#include "table/TableMenu.h"

#include "table/KeywordTableModel.h"
#include "ui/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <algorithm>

namespace tw {

namespace {
// The object name lets the action be found again by name, and WindowShortcut lets its keys fire
// wherever the focus is in the window, not only in the table.
QAction* MakeAction(QWidget& window, const char* text, const QList<QKeySequence>& keys, const char* name) {
    auto* action = new QAction(QString::fromUtf8(text), &window);
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // An action reacts to its keys only while it belongs to a shown widget.
    window.addAction(action);
    return action;
}
} // namespace

KeywordTableMenu::KeywordTableMenu(QTableView& view, QWidget& window) : QObject(&window), view_(view) {
    struct Entry {
        TableAction which;
        const char* text;
        QList<QKeySequence> keys;
        const char* name;
    };
    // Each TableAction must appear here exactly once, since its slot in actions_ is chosen by
    // which and the assert below checks only the count; the order of entries does not matter.
    const Entry entries[] = {
        {TableAction::Copy, "&Copy", {QKeySequence::Copy}, "actCopy"},
        {TableAction::CopyKeywords,
         "Copy &keywords",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         "actCopyKeywords"},
        {TableAction::Paste, "Paste lines as rows", {QKeySequence::Paste}, "actPaste"},
        {TableAction::Undo, "&Undo", {QKeySequence::Undo}, "actUndo"},
        {TableAction::Redo,
         "Re&do",
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
         "actRedo"},
        {TableAction::OpenResults, "&Open results…", {QKeySequence::Open}, "actOpenResults"},
        {TableAction::SaveExcel, "Save as E&xcel…", {}, "actSaveExcel"},
        {TableAction::SaveProject, "Save pro&ject…", {}, "actSaveProject"},
        {TableAction::OpenProject, "Open &project…", {}, "actOpenProject"},
        {TableAction::RemoveDuplicates, "&Remove duplicate keywords", {}, "actRemoveDuplicates"},
        {TableAction::TickDuplicates, "Tick &duplicate keywords", {}, "actTickDuplicates"},
        {TableAction::TickContaining, "&Tick rows containing…", {}, "actTickContaining"},
        {TableAction::GatherEmptyCells, "&Gather Data for empty cells…", {}, "actGatherEmptyCells"},
        {TableAction::GetSearches, "G&et searches", {}, "actGetSearches"},
        {TableAction::Sources, "&Sources…", {QKeySequence(Qt::Key_F9)}, "actSources"},
        {TableAction::Filter, "&Filter rows…", {QKeySequence::Find}, "actFilter"},
        {TableAction::SelectAllRows, "Select all rows", {QKeySequence::SelectAll}, "actSelectAllRows"},
        {TableAction::DeleteHighlighted,
         "Delete highlighted rows",
         {QKeySequence(Qt::Key_Delete)},
         "actDeleteHighlighted"},
        {TableAction::ShowMenu,
         "Show the table's menu",
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)},
         "actShowMenu"},
    };
    static_assert(std::size(entries) == kTableActionCount);
    for (const Entry& e : entries)
        actions_[static_cast<std::size_t>(e.which)] = MakeAction(window, e.text, e.keys, e.name);

    // Paste, SelectAllRows, DeleteHighlighted and ShowMenu stay out of the menu and work by their
    // keys only.
    menu_ = new QMenu(&window);
    menu_->setObjectName(QStringLiteral("pmnItems"));
    const auto add = [this](TableAction which) { menu_->addAction(Action(which)); };
    // Undo and Redo come in at the top while there is something to undo or
    // redo (TableController); the keys stay with the window.
    add(TableAction::Copy);
    add(TableAction::CopyKeywords);
    menu_->addSeparator();
    add(TableAction::OpenResults);
    // Left empty here: the panel fills it on aboutToShow, so it lists the recent files as they are
    // when it opens.
    recent_ = menu_->addMenu(QStringLiteral("Open rece&nt"));
    recent_->setObjectName(QStringLiteral("mnuOpenRecent"));
    add(TableAction::SaveExcel);
    add(TableAction::SaveProject);
    add(TableAction::OpenProject);
    menu_->addSeparator();
    add(TableAction::RemoveDuplicates);
    add(TableAction::TickDuplicates);
    add(TableAction::TickContaining);
    add(TableAction::Filter);
    menu_->addSeparator();
    add(TableAction::GatherEmptyCells);
    add(TableAction::GetSearches);
    add(TableAction::Sources);

    // With CustomContextMenu the view emits customContextMenuRequested with a point in viewport
    // coordinates, which is mapped to the screen before the popup.
    view_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
    connect(Action(TableAction::ShowMenu), &QAction::triggered, this, &KeywordTableMenu::PopupAtCurrentRow);
}

// When the current cell is scrolled out of view or there is none, the menu opens at the viewport's
// top left; a visible cell with left 40 and bottom 118 puts it at (40, 118), just below the row.
void KeywordTableMenu::PopupAtCurrentRow() {
    QPoint at(0, 0);
    const QModelIndex current = view_.currentIndex();
    if (current.isValid()) {
        const QRect cell = view_.visualRect(current);
        if (view_.viewport()->rect().intersects(cell))
            at = QPoint(cell.left(), cell.bottom());
    }
    menu_->popup(view_.viewport()->mapToGlobal(at));
}

// An empty list when the view has no selection model yet.
std::vector<int> SelectedRows(const QTableView& view) {
    std::vector<int> rows;
    if (!view.selectionModel())
        return rows;
    // Whole ranges, not one index per cell: a million selected rows stay cheap.
    for (const QItemSelectionRange& range : view.selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    // Overlapping ranges repeat rows: ranges 2–5 and 4–6 give 2,3,4,5,4,5,6, which sorting and
    // unique turn into 2,3,4,5,6.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The places shown under a filter are other rows of the table.
    if (const auto* model = qobject_cast<const KeywordTableModel*>(view.model()))
        return model->Shown().TableRows(rows);
    return rows;
}

void CopyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQ(text));
}

} // namespace tw
