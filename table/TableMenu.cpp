#include "table/TableMenu.h"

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
    actCopy = MakeAction(window, "&Copy", {QKeySequence::Copy}, "actCopy");
    actCopyKeywords =
        MakeAction(window, "Copy &keywords", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, "actCopyKeywords");
    actOpenResults = MakeAction(window, "&Open results…", {QKeySequence::Open}, "actOpenResults");
    actRemoveDuplicates = MakeAction(window, "&Remove duplicate keywords", {}, "actRemoveDuplicates");
    actTickDuplicates = MakeAction(window, "Tick &duplicate keywords", {}, "actTickDuplicates");
    actTickContaining = MakeAction(window, "&Tick rows containing…", {}, "actTickContaining");
    actGatherEmptyCells = MakeAction(window, "&Gather Data for empty cells…", {}, "actGatherEmptyCells");
    actGetSearches = MakeAction(window, "G&et searches", {}, "actGetSearches");
    actSources = MakeAction(window, "&Sources…", {QKeySequence(Qt::Key_F9)}, "actSources");
    actSelectAllRows = MakeAction(window, "Select all rows", {QKeySequence::SelectAll}, "actSelectAllRows");
    actDeleteTicked = MakeAction(window, "Delete ticked rows", {QKeySequence(Qt::Key_Delete)}, "actDeleteTicked");
    actShowMenu = MakeAction(window, "Show the table's menu",
                             {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}, "actShowMenu");

    menu_ = new QMenu(&window);
    menu_->setObjectName(QStringLiteral("pmnItems"));
    menu_->addAction(actCopy);
    menu_->addAction(actCopyKeywords);
    menu_->addSeparator();
    menu_->addAction(actOpenResults);
    menu_->addSeparator();
    menu_->addAction(actRemoveDuplicates);
    menu_->addAction(actTickDuplicates);
    menu_->addAction(actTickContaining);
    menu_->addSeparator();
    menu_->addAction(actGatherEmptyCells);
    menu_->addAction(actGetSearches);
    menu_->addAction(actSources);

    view_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(view_.viewport()->mapToGlobal(at)); });
    connect(actShowMenu, &QAction::triggered, this, &KeywordTableMenu::PopupAtCurrentRow);
}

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

std::vector<int> SelectedRows(const QTableView& view) {
    std::vector<int> rows;
    if (!view.selectionModel())
        return rows;
    // Whole ranges, not one index per cell: a million selected rows stay cheap.
    for (const QItemSelectionRange& range : view.selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CopyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQ(text));
}

} // namespace tw
