#pragma once

#include <QObject>
#include <array>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace tw {

// The table's actions, by name.
enum class TableAction {
    Undo,
    Redo,
    Copy,
    CopyKeywords,
    OpenResults,
    SaveExcel,
    SaveProject,
    OpenProject,
    RemoveDuplicates,
    TickDuplicates,
    TickContaining,
    GatherEmptyCells,
    GetSearches,
    Sources,
    Filter,
    // Keys without an entry of their own.
    Paste,
    SelectAllRows,
    DeleteHighlighted,
    ShowMenu,
};
inline constexpr int kTableActionCount = static_cast<int>(TableAction::ShowMenu) + 1;

// The keyword table's context menu and the keys that go with it. The keys
// work anywhere in the window; the window connects each action's triggered
// signal to its handler.
class KeywordTableMenu : public QObject {
    Q_OBJECT
public:
    KeywordTableMenu(QTableView& view, QWidget& window);

    QAction* Action(TableAction which) const { return actions_[static_cast<std::size_t>(which)]; }

    QMenu* Menu() const { return menu_; }
    // "Open recent": the window fills it as it opens.
    QMenu* RecentMenu() const { return recent_; }
    // Opens the menu below the current row, or at the table's top left corner.
    void PopupAtCurrentRow();

private:
    QTableView& view_;
    QMenu* menu_ = nullptr;
    QMenu* recent_ = nullptr;
    std::array<QAction*, kTableActionCount> actions_{};
};

// Table positions of the view's selected rows, in ascending order, each once.
std::vector<int> SelectedRows(const QTableView& view);

// Puts bytes on the clipboard as text.
void CopyToClipboard(const std::string& text);

} // namespace tw
