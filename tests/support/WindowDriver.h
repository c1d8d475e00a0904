#pragma once

// Drives the main window from a test as a person would: controls are found
// by their objectName, clicked, and read back (FormDriver).
//
//   TfrmMain window;
//   test::WindowDriver w(window);
//   w.Rows().AddKeywordRow(1, "golf", "");
//   MessageBoxSeam::SetNextAnswer(mrOk);
//   w.Click("bsSkinButton4");
//   EXPECT_EQ(w.Text("SecondStatusPanel"), "0 items listed");
//
// The few things no control shows (the rows behind the table, the stop flag,
// the main keyword, the search type, the sort state, the download guard, the
// runs behind "Gather Data" and "Gather Keywords") are reached through the
// named hooks at the end, and nowhere else.

#include "app/FMain.h"
#include "table/TablePanel.h"
#include "tests/support/EventWait.h"
#include "tests/support/FormDriver.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <string>
#include <vector>

namespace tw::test {

class WindowDriver : public FormDriver {
public:
    explicit WindowDriver(TfrmMain& window) : FormDriver(window), window_(window) {}

    TfrmMain& Window() const { return window_; }

    // A left click on a column heading of lvwItems.
    void ClickHeading(int column) const {
        auto* view = Find<QTableView>("lvwItems");
        if (!view)
            return;
        QHeaderView* header = view->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The table, as its rows hold it (bytes exactly).
    int RowCount() const { return window_.table_->Rows().RowCount(); }
    std::string Cell(int row, int column) const { return std::string(window_.table_->Rows().GetCell(row, column)); }
    using FormDriver::Checked;
    bool Checked(int row) const { return window_.table_->Rows().IsRowChecked(row); }
    // What the table's model gives for a cell in a role (a tooltip, the
    // description screen readers get).
    QVariant CellData(int row, int column, int role) const {
        auto* view = Find<QTableView>("lvwItems");
        return view ? view->model()->data(view->model()->index(row, column), role) : QVariant();
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 0; r < RowCount(); ++r)
            cells.push_back(Cell(r, column));
        return cells;
    }

    // Hooks for what no control shows.
    KeywordTable& Rows() const { return window_.table_->Rows(); }
    bool StopRequested() const { return window_.StopRequested.IsSet(); }
    StopState& Stop() const { return window_.StopRequested; }
    // Setting it is what Stop does: the wait under way is cut too.
    void SetStopRequested(bool on) const {
        if (on)
            window_.StopRequested.Set();
        else
            window_.StopRequested.Clear();
    }
    const std::string& MainKeyword() const { return window_.MainKeyword; }
    void SetMainKeyword(const std::string& keyword) const { window_.MainKeyword = keyword; }
    std::int32_t SearchType() const { return window_.gatherData_->SearchType(); }
    void SetSearchType(std::int32_t type) const { window_.gatherData_->SetSearchType(type); }
    const ColumnSortState& Sort() const { return window_.table_->Sort(); }
    // Whether the headings sort; a run turns it off while it goes.
    bool Sortable() const { return window_.table_->Sortable(); }
    void SetSortable(bool on) const { window_.table_->SetSortable(on); }
    NetworkBusy& NetworkActions() const { return window_.NetworkActions; }
    RunControl& GatherDataRun() const { return window_.gatherData_->Control(); }
    RunControl& GatherKeywordsRun() const { return window_.gatherKeywords_->Control(); }
    // A run goes on after the click that started it; this waits until every
    // run has ended and let go of the network. Whether they did in time.
    bool WaitForRunsToEnd(int timeoutMs = 20000) const {
        return EventsUntil([this] { return !window_.NetworkActions.Busy(); }, timeoutMs);
    }
    PageFetcher& Fetcher() const { return *window_.fetcher_; }
    // The proxy the runs' requests go through.
    const ProxySetting& Proxy() const { return window_.gatherData_->Settings().proxy; }
    // The status bar every run shows itself on.
    ProgressView& Status() const { return static_cast<ProgressView&>(window_); }
    // The import behind "Add Keywords", without its dialog.
    void ImportKeywordFile(const std::string& path) const { window_.table_->ImportKeywordFile(path); }
    void UpdateRowCount(RowCountStyle style) const { window_.table_->UpdateRowCount(style); }

private:
    TfrmMain& window_;
};

} // namespace tw::test
