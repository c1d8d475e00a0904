// The values beside the cells (CPC, competition, months, "in titles" counts,
// groups and result addresses) through the window's session journal and its
// projects: they come back with their rows after a clean close, after a
// crash and from a saved project.
#include "app/FMain.h"
#include "table/SessionJournal.h"
#include "tests/support/FileFixture.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"
#include "tests/table/core/JournalFixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace tw {
namespace {

using Texts = std::vector<std::string>;

class JournalExtrasWindowTest : public test::SeamTest {
protected:
    std::string Folder() const { return data_.Folder() + "data"; }

    test::TempFolder data_;
};

TEST_F(JournalExtrasWindowTest, ComeBackWholeAfterACleanCloseAndAfterACrash) {
    Texts shown;
    Texts cells;
    {
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        window.show();
        test::WindowDriver w(window);
        test::FillDecisions(w.Rows());
        // The fixture's first row fills every extra column.
        for (int c = 0; c < kExtraColumnCount; ++c)
            EXPECT_NE(ExtraCellAt(w.Rows(), 0, static_cast<ExtraColumn>(c), {}).text, "") << c;
        shown = test::DecisionLines(w.Rows());
        cells = test::TableLines(w.Rows());
        journal.CloseKeeping();
    }
    ASSERT_EQ(shown.size(), 4u);
    Texts changed;
    {
        SessionJournal journal(Folder());
        EXPECT_TRUE(MessagesShown().empty());
        TfrmMain window(nullptr, &journal);
        test::WindowDriver w(window);
        EXPECT_EQ(test::TableLines(w.Rows()), cells);
        EXPECT_EQ(test::DecisionLines(w.Rows()), shown);
        // A new CPC for "tennis", then a crash: the journal is left as it is.
        VolumeExtras tennis;
        tennis.cpc = "2.40";
        w.Rows().Extras().SetVolume(w.Rows().IdAt(2), tennis);
        w.Rows().ExtrasChanged(2, 2);
        changed = test::DecisionLines(w.Rows());
        ASSERT_TRUE(journal.WaitWritten());
    }
    ASSERT_NE(changed, shown);
    MessageBoxSeam::SetNextAnswer(mrYes);
    SessionJournal journal(Folder());
    ASSERT_EQ(MessagesShown().size(), 1u);
    TfrmMain window(nullptr, &journal);
    test::WindowDriver w(window);
    EXPECT_EQ(test::TableLines(w.Rows()), cells);
    EXPECT_EQ(test::DecisionLines(w.Rows()), changed);
    journal.End();
}

TEST_F(JournalExtrasWindowTest, ASavedProjectBringsBackEveryColumnAndTheAddresses) {
    test::TempFolder folder;
    TfrmMain window(nullptr, nullptr);
    window.show();
    test::WindowDriver w(window);
    const auto trigger = [&window](const char* name, const std::string& answer) {
        FileDialogSeam::SetNextAnswer(answer);
        window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    test::FillDecisions(w.Rows());
    const Texts shown = test::DecisionLines(w.Rows());
    const Texts cells = test::TableLines(w.Rows());
    trigger("actSaveProject", folder.Path("golf"));

    w.Rows().ClearRows();
    trigger("actOpenProject", folder.Path("golf.kwp"));
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_EQ(test::TableLines(w.Rows()), cells);
    EXPECT_EQ(test::DecisionLines(w.Rows()), shown);
}

} // namespace
} // namespace tw
