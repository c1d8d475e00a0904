#pragma once

// Drives the main window from a test as a person would: controls are found
// by their objectName, clicked, and read back.
//
//   TfrmMain window;
//   test::WindowDriver w(window);
//   w.Rows().AddKeywordRow(1, "golf", "");
//   MessageBoxSeam::SetNextAnswer(mrOk);
//   w.Click("bsSkinButton4");
//   EXPECT_EQ(w.Text("SecondStatusPanel"), "0 items listed");
//
// The few things no control shows (the rows behind the table, the stop flag,
// the main keyword, the search type, the sort state, the download guard) are
// reached through the named hooks at the end, and nowhere else.

#include "app/FMain.h"
#include "tests/support/EventWait.h"
#include "ui/QtText.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tw::test {

class WindowDriver {
public:
    explicit WindowDriver(TfrmMain& window) : window_(window) {}

    TfrmMain& Window() const { return window_; }

    // A control of the window by objectName; a missing one fails the test.
    template <class T = QWidget> T* Find(const char* name) const {
        T* w = window_.findChild<T*>(QString::fromUtf8(name));
        if (!w)
            ADD_FAILURE() << "no control named " << name << " in the main window";
        return w;
    }

    // A left click in the middle of a control (a button, a link, the banner).
    void Click(const char* name) const {
        if (auto* w = Find(name))
            QTest::mouseClick(w, Qt::LeftButton);
    }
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

    // The text a label, link, button or edit shows.
    std::string Text(const char* name) const {
        QWidget* w = Find(name);
        if (auto* label = qobject_cast<QLabel*>(w))
            return FromQ(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return FromQ(button->text());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return FromQ(edit->text());
        if (w)
            ADD_FAILURE() << name << " shows no text";
        return {};
    }
    // Writes a text as the program's own code would (a status, a caption).
    void SetText(const char* name, const std::string& text) const {
        QWidget* w = Find(name);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(ToQ(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(ToQ(text));
        else if (w)
            ADD_FAILURE() << name << " takes no text";
    }

    // The table, as its rows hold it (bytes exactly).
    int RowCount() const { return window_.Items.RowCount(); }
    std::string Cell(int row, int column) const { return std::string(window_.Items.GetCell(row, column)); }
    bool Checked(int row) const { return window_.Items.IsRowChecked(row); }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 0; r < RowCount(); ++r)
            cells.push_back(Cell(r, column));
        return cells;
    }

    // Hooks for what no control shows.
    KeywordTable& Rows() const { return window_.Items; }
    bool StopRequested() const { return window_.StopRequested.IsSet(); }
    // Setting it is what Stop does: the wait under way is cut too.
    void SetStopRequested(bool on) const {
        if (on)
            window_.StopRequested.Set();
        else
            window_.StopRequested.Clear();
    }
    const std::string& MainKeyword() const { return window_.MainKeyword; }
    void SetMainKeyword(const std::string& keyword) const { window_.MainKeyword = keyword; }
    std::int32_t SearchType() const { return window_.SearchType; }
    void SetSearchType(std::int32_t type) const { window_.SearchType = type; }
    const ColumnSortState& Sort() const { return window_.Sort; }
    NetworkBusy& NetworkActions() const { return window_.NetworkActions; }
    // A run goes on after the click that started it; this waits until every
    // run has ended and let go of the network. Whether they did in time.
    bool WaitForRunsToEnd(int timeoutMs = 20000) const {
        return EventsUntil([this] { return !window_.NetworkActions.Busy(); }, timeoutMs);
    }
    PageFetcher& Fetcher() const { return *window_.fetcher_; }
    // The import behind "Add Keywords", without its dialog.
    void ImportKeywordFile(const std::string& path) const { window_.ImportKeywordFile(path); }
    void UpdateRowCount(RowCountStyle style) const { window_.UpdateRowCount(style); }

private:
    TfrmMain& window_;
};

} // namespace tw::test
