#pragma once

#include <QObject>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace tw {

// The keyword table's context menu and the keys that go with it. The keys
// work anywhere in the window; the window connects each action's triggered
// signal to its handler.
class KeywordTableMenu : public QObject {
    Q_OBJECT
public:
    KeywordTableMenu(QTableView& view, QWidget& window);

    QAction* actCopy = nullptr;
    QAction* actCopyKeywords = nullptr;
    QAction* actOpenResults = nullptr;
    QAction* actRemoveDuplicates = nullptr;
    QAction* actTickDuplicates = nullptr;
    QAction* actTickContaining = nullptr;
    QAction* actGatherEmptyCells = nullptr;
    QAction* actGetSearches = nullptr;
    QAction* actSources = nullptr;
    // Keys without an entry of their own.
    QAction* actSelectAllRows = nullptr;
    QAction* actDeleteTicked = nullptr;
    QAction* actShowMenu = nullptr;

    QMenu* Menu() const { return menu_; }
    // Opens the menu below the current row, or at the table's top left corner.
    void PopupAtCurrentRow();

private:
    QTableView& view_;
    QMenu* menu_ = nullptr;
};

// Positions of the view's selected rows, in ascending order, each once.
std::vector<int> SelectedRows(const QTableView& view);

// Puts bytes on the clipboard as text.
void CopyToClipboard(const std::string& text);

} // namespace tw
