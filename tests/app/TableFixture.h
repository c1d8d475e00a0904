#pragma once

// The main window with its keyword table, for tests that click its buttons.

#include "app/FMain.h"
#include "base/Paths.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FileFixture.h"
#include "tests/support/Seams.h"
#include "tests/support/TableCells.h"
#include "tests/support/WindowDriver.h"

namespace tw::test {

class TableWindowTest : public SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        SetProgramFolderForTesting(folder.Folder());
        window = std::make_unique<TfrmMain>();
        window->show();
    }
    void TearDown() override {
        window.reset();
        SetProgramFolderForTesting({});
        SeamTest::TearDown();
    }

    KeywordTable& Items() { return Driver().Rows(); }
    WindowDriver Driver() { return WindowDriver(*window); }

    // Rows numbered 1 to n with keywords k1 to kn, as added by hand.
    void AddRows(int n) {
        for (int i = 1; i <= n; ++i)
            Items().AddKeywordRow(Items().RowCount() + 1, "k" + std::to_string(i), "");
    }
    std::vector<std::string> Column(int column) { return Driver().Column(column); }
    std::string CountText() { return Driver().Text("SecondStatusPanel"); }

    void Click(const char* name) { Driver().Click(name); }
    void ClickHeading(int column) { Driver().ClickHeading(column); }

    TempFolder folder;
    std::unique_ptr<TfrmMain> window;
};

using Cells = std::vector<std::string>;

} // namespace tw::test
