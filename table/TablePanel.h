#pragma once

#include "table/ColumnSort.h"
#include "table/ResultsPlaces.h"
#include "table/TableViewSettings.h"
#include "table/core/ExtraColumns.h"
#include "table/core/JournalFile.h"
#include "table/core/KeywordTable.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QBoxLayout;
class QLabel;
class QMenu;
class QTableView;
class QWidget;

namespace tw {

class ColumnFit;
class KeywordFilterBar;
class KeywordTableController;
class KeywordTableMenu;
class KeywordTableModel;

// Everything the window shows of its rows, and every way the user works on
// them: the model behind the view, the context menu and its keys, the
// heading's menu of extra columns, the user's changes and their undo, the
// sort, the column widths, the filter bar, the files saved and opened, and
// the row count text. The window places it, hands it what it needs of the
// window (below) and wires the buttons and the actions that start runs.
class KeywordTablePanel : public QObject {
    Q_OBJECT
public:
    // The window's controls the panel works in.
    struct Places {
        QTableView& view;
        QLabel& rowCount;
        // The band the table stands in, and the widget that holds it: the
        // filter bar goes below the table.
        QBoxLayout& band;
        QWidget& bandOwner;
        // The window: parent of the dialogs, target of dropped files.
        QWidget& window;
    };
    // What the panel asks of the window.
    struct Hooks {
        // The main keyword, the name a save proposes.
        std::function<std::string()> mainKeyword;
        // An opened project brings its main keyword.
        std::function<void(const std::string&)> setMainKeyword;
        // The sort or the main keyword changed: the journal keeps them.
        std::function<void()> valuesChanged;
        // The status bar's text.
        std::function<void(const std::string&)> showStatus;
    };
    static constexpr std::array<int, KeywordTable::kColumnCount> kColumnWidths = {49, 132, 132, 104, 104, 104};

    KeywordTablePanel(const Places& places, int designWindowWidth, Hooks hooks);
    ~KeywordTablePanel() override;

    KeywordTable& Rows() { return rows_; }
    const KeywordTable& Rows() const { return rows_; }
    KeywordTableModel& Model() const { return *model_; }
    KeywordTableMenu& Menu() const { return *menu_; }
    KeywordTableController& Changes() const { return *changes_; }
    const ColumnSortState& Sort() const { return sort_; }
    SessionValues Values() const { return {hooks_.mainKeyword(), sort_.SortColumn, sort_.SortAscending}; }
    // "Group by results..." in the heading's menu: the window hands it to
    // the feature that groups.
    QAction* GroupByResultsAction() const { return groupByResults_; }
    TableViewSettings& ViewSettings() { return viewSettings_; }

    // The buttons beside the table and the Add Keywords dialog.
    void AddKeywords();
    void ImportKeywordFile(const std::string& path);
    void TickAll(bool checked);
    void DeleteTicked();
    void DeleteAll();
    void SaveResults();
    // Appends the rows of a results file; a file that cannot be read or parsed
    // is named in a message and leaves the table as it was.
    void OpenResults(const std::string& path);

    // The rows, marks and sort a session brings back; the window takes
    // the main keyword.
    void Restore(SavedSession session);
    // While a run fills the cells, the headings do not sort.
    void SetSortable(bool on);
    bool Sortable() const { return sortable_; }
    // Writes the row count text for the rows there are now.
    void UpdateRowCount(RowCountStyle style);
    void ShowExtraColumn(ExtraColumn column, bool shown);
    // The widths the user set, kept across starts; the window's width.
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int>& widths);
    void WindowResized(int width);

private:
    enum class SaveKind { Csv, Excel, Project };
    void SetUpView(int designWindowWidth);
    void SetUpMenu();
    void SetUpColumnsMenu();
    void On(QAction* action, const char* name, void (KeywordTablePanel::*handler)());
    void HeadingClick(int column);
    void ShowSort();
    void ShowRowCount();
    void SaveAs(SaveKind kind);
    void actCopyClick();
    void actCopyKeywordsClick();
    void actOpenResultsClick();
    void actOpenProjectClick();
    void actRemoveDuplicatesClick();
    void actTickDuplicatesClick();
    void actTickContainingClick();
    void actMonthlyChartClick();
    void FillRecentMenu();
    void FormDropFiles(const std::vector<std::string>& paths);
    std::optional<std::string> AskForFile(const char* title, const std::string& filter);

    Places places_;
    Hooks hooks_;
    KeywordTable rows_;
    // Deleted before the rows it listens to.
    KeywordTableModel* model_ = nullptr;
    KeywordTableMenu* menu_ = nullptr;
    KeywordTableController* changes_ = nullptr;
    QPointer<KeywordFilterBar> filterBar_;
    ColumnFit* columnFit_ = nullptr;
    QMenu* columnsMenu_ = nullptr;
    QAction* groupByResults_ = nullptr;
    TableViewSettings viewSettings_;
    ColumnSortState sort_;
    bool sortable_ = true;
    std::string rowCountText_;
    // Where results files are saved and opened, and "Open recent".
    ResultsPlaces resultsPlaces_;
    // The save dialog proposes the name of the last file saved.
    std::string lastSavePath_;
};

} // namespace tw
