// The session journal with the main window in this process: what a start
// asks and says, what "Yes" and "No" bring, and that the window keeps its
// table, main keyword and sort in it. Kills of the real program are in
// JournalKillTest.cpp.
#include "app/FMain.h"
#include "table/SessionJournal.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileFixture.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"
#include "tests/table/core/JournalFixture.h"

#include <sqlite3.h>

#include <QCloseEvent>
#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace tw {
namespace {

using Texts = std::vector<std::string>;

class JournalWindowTest : public test::SeamTest {
protected:
    std::string Folder() const { return data_.Folder() + "data"; }
    std::string JournalPath() const { return Folder() + "/journal.db"; }
    QStringList Files() const { return QDir(QString::fromStdString(Folder())).entryList(QDir::Files); }

    // A session of the rows fill makes, with a main keyword and a sort by
    // Keywords descending; kept at a clean close, or left as a kill leaves it.
    Texts LeaveRows(const std::function<void(KeywordTable&)>& fill, bool closedCleanly = false) {
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        window.show();
        test::WindowDriver w(window);
        fill(w.Rows());
        test::DialogDriver driver([](test::DialogDriver& d) {
            d.Type("edtMainKeyword", "board games");
            d.Click("btnOk");
        });
        w.Click("btnMainKeyword");
        w.ClickHeading(1);
        w.ClickHeading(1);
        EXPECT_TRUE(journal.WaitWritten());
        if (closedCleanly)
            journal.CloseKeeping();
        return test::TableLines(w.Rows());
    }

    // Four rows, two ticked, three counts.
    Texts LeaveASession() {
        return LeaveRows([](KeywordTable& rows) {
            for (const char* k : {"golf", "tennis", "chess", "darts"})
                rows.AddKeywordRow(rows.RowCount() + 1, k, "");
            rows.SetCell(0, 3, "2,340");
            rows.SetCell(2, 4, "17");
            rows.SetCell(2, 5, "1-10 of 5");
            rows.SetRowChecked(1, true);
            rows.SetRowChecked(3, true);
        });
    }

    static constexpr int kLargeRows = 20000;

    // More rows than are read before the window is made (some 1.4 MB), every
    // third ticked, a count in every fifth.
    Texts LeaveALargeSession(bool closedCleanly) {
        return LeaveRows(
            [](KeywordTable& rows) {
                std::vector<KeywordRow> made;
                for (int i = 1; i <= kLargeRows; ++i)
                    made.push_back(
                        KeywordTable::MakeRow(i, "a keyword of some length, number " + std::to_string(i), ""));
                rows.AppendRows(std::move(made));
                std::vector<int> ticked;
                for (int r = 0; r < kLargeRows; r += 3)
                    ticked.push_back(r);
                rows.SetRowsChecked(ticked, true);
                for (int r = 0; r < kLargeRows; r += 5)
                    rows.SetCell(r, 4, std::to_string(r));
            },
            closedCleanly);
    }

    // A start after a large session kept at a clean close: no question,
    // the window shown while the rows are still being read.
    struct LargeStart {
        explicit LargeStart(const std::string& folder) : journal(folder), window(nullptr, &journal), w(window) {
            window.show();
            EXPECT_TRUE(MessagesShown().empty());
            EXPECT_TRUE(journal.Restoring());
        }
        SessionJournal journal;
        TfrmMain window;
        test::WindowDriver w;
    };

    test::TempFolder data_;
};

TEST_F(JournalWindowTest, YesBringsBackTheTableTheMainKeywordAndTheSort) {
    const Texts before = LeaveASession();
    ASSERT_EQ(before,
              (Texts{"[x]|2|tennis||||", "[ ]|1|golf||2,340||", "[x]|4|darts||||", "[ ]|3|chess|||17|1-10 of 5"}));
    EXPECT_TRUE(MessagesShown().empty());

    MessageBoxSeam::SetNextAnswer(mrYes);
    SessionJournal journal(Folder());
    EXPECT_EQ(MessagesShown(),
              (Texts{"The last session ended unexpectedly with 4 keywords and 3 counts. Restore it?"}));
    ASSERT_EQ(MessageBoxSeam::History().size(), 1u);
    EXPECT_EQ(MessageBoxSeam::History()[0].buttons, mbYesNo);
    TfrmMain window(nullptr, &journal);
    window.show();
    test::WindowDriver w(window);
    EXPECT_EQ(test::TableLines(w.Rows()), before);
    EXPECT_EQ(w.MainKeyword(), "board games");
    EXPECT_EQ(w.Text("bsSkinStatusPanel1"), "Main Keyword: board games");
    EXPECT_EQ(w.Text("SecondStatusPanel"), "4 items listed");
    EXPECT_EQ(w.Sort().SortColumn, 1);
    EXPECT_FALSE(w.Sort().SortAscending);
    // The sort goes on from where it was: the same heading again turns it.
    w.ClickHeading(1);
    EXPECT_EQ(w.Column(1), (Texts{"chess", "darts", "golf", "tennis"}));

    // The session brought back is kept as any other, until a clean close.
    w.Rows().SetCell(0, 4, "new");
    ASSERT_TRUE(journal.WaitWritten());
    journal.End();
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
}

// A clean close keeps the session (a hot exit): the next start shows the
// table as it was without a question; a crash after that asks again.
TEST_F(JournalWindowTest, AClosedSessionComesBackWithoutAQuestion) {
    Texts lines;
    {
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        window.show();
        test::WindowDriver w(window);
        auto& rows = w.Rows();
        for (int i = 1; i <= 200; ++i)
            rows.AddKeywordRow(i, "keyword " + std::to_string(i), i % 3 ? "" : "90");
        rows.SetRowChecked(4, true);
        w.ClickHeading(1);
        lines = test::TableLines(rows);
        journal.CloseKeeping();
    }
    {
        SessionJournal journal(Folder());
        EXPECT_TRUE(MessagesShown().empty());
        TfrmMain window(nullptr, &journal);
        test::WindowDriver w(window);
        EXPECT_EQ(test::TableLines(w.Rows()), lines);
        EXPECT_EQ(w.Sort().SortColumn, 1);
        EXPECT_EQ(w.Text("SecondStatusPanel"), "200 items listed");
        // Not closed this time: the next start asks, as after a crash.
        w.Rows().AddKeywordRow(201, "after", "");
        ASSERT_TRUE(journal.WaitWritten());
    }
    MessageBoxSeam::SetNextAnswer(mrNo);
    {
        SessionJournal journal(Folder());
        ASSERT_EQ(MessagesShown().size(), 1u);
        EXPECT_EQ(MessagesShown()[0].rfind("The last session ended unexpectedly with 201 keywords", 0), 0u);
    }
    // Delete All, then a clean close: the next start is empty.
    {
        MessageBoxSeam::Reset();
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        test::WindowDriver w(window);
        w.Rows().AddKeywordRow(1, "golf", "");
        w.Rows().ClearRows();
        journal.CloseKeeping();
    }
    MessageBoxSeam::Reset();
    SessionJournal journal(Folder());
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_FALSE(journal.TakeRestored());
}

// A large session is read on a thread of its own: the window shows at once,
// empty, says what it waits for and takes no action that changes rows; then
// the rows come in whole and the journal goes on from them.
TEST_F(JournalWindowTest, ALargeSessionComesInWhileTheWindowShows) {
    Texts expected = LeaveALargeSession(true);
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kLargeRows));
    for (int round = 0; round < 2; ++round) {
        LargeStart start(Folder());
        auto& [journal, window, w] = start;
        EXPECT_EQ(w.RowCount(), 0);
        EXPECT_EQ(w.Text("MainStatusPanel"), "Restoring the last session...");
        EXPECT_FALSE(window.isEnabled());
        // Delete All and a dropped list would change the rows: neither acts.
        MessageBoxSeam::SetNextAnswer(mrOk);
        w.Click("bsSkinButton4");
        const std::string list = data_.Write("list.txt", "dropped\n");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromStdString(list))});
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
        EXPECT_FALSE(drop.isAccepted());

        ASSERT_TRUE(test::EventsUntil([&] { return !journal.Restoring(); }, 60000));
        EXPECT_TRUE(MessagesShown().empty());
        EXPECT_TRUE(window.isEnabled());
        // The keyboard is back where an ordinary start puts it.
        EXPECT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(w.Text("MainStatusPanel"), "");
        EXPECT_EQ(test::TableLines(w.Rows()), expected);
        EXPECT_EQ(w.Text("bsSkinStatusPanel1"), "Main Keyword: board games");
        EXPECT_EQ(w.Text("SecondStatusPanel"), std::to_string(expected.size()) + " items listed");
        EXPECT_EQ(w.Sort().SortColumn, 1);
        EXPECT_FALSE(w.Sort().SortAscending);
        // The journal goes on from the rows brought back.
        w.Rows().SetCell(0, 5, "new");
        w.Rows().AddKeywordRow(kLargeRows + 1, "added", "");
        expected = test::TableLines(w.Rows());
        ASSERT_TRUE(journal.WaitWritten());
        journal.CloseKeeping();
    }
}

// The window is closed while a large session is still being read: the
// journal keeps it whole for the next start. A crash's question comes first.
TEST_F(JournalWindowTest, ALargeSessionClosedBeforeItIsInComesBackNextTime) {
    const Texts before = LeaveALargeSession(false);
    MessageBoxSeam::SetNextAnswer(mrYes);
    {
        SessionJournal journal(Folder());
        EXPECT_EQ(MessagesShown(),
                  (Texts{"The last session ended unexpectedly with 20000 keywords and 4000 counts. Restore it?"}));
        TfrmMain window(nullptr, &journal);
        window.show();
        ASSERT_TRUE(journal.Restoring());
        // As the close button does, then as the program ends.
        ASSERT_NE(window.windowHandle(), nullptr);
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
        EXPECT_FALSE(window.isVisible());
        journal.CloseKeeping();
        EXPECT_FALSE(journal.Restoring());
    }
    MessageBoxSeam::Reset();
    {
        // Kept at that close: back without a question. Gone before the rows
        // were in, as in a crash: the file still holds the session, whatever
        // the read had got to (the next start may ask).
        SessionJournal journal(Folder());
        EXPECT_TRUE(MessagesShown().empty());
        TfrmMain window(nullptr, &journal);
        ASSERT_TRUE(journal.Restoring());
    }
    MessageBoxSeam::Reset();
    MessageBoxSeam::SetNextAnswer(mrYes);
    {
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        test::WindowDriver w(window);
        ASSERT_TRUE(test::EventsUntil([&] { return !journal.Restoring(); }, 60000));
        EXPECT_EQ(test::TableLines(w.Rows()), before);
        journal.CloseKeeping();
    }
    MessageBoxSeam::Reset();
    {
        // Ended while being read: nothing is left behind.
        SessionJournal journal(Folder());
        TfrmMain window(nullptr, &journal);
        ASSERT_TRUE(journal.Restoring());
        journal.End();
    }
    EXPECT_TRUE(Files().isEmpty()) << Files().join(' ').toStdString();
}

// A large session kept at a clean close is checked through on the reading
// thread: damage found there is said once the window shows, the file is set
// aside as at a start, and the window goes on with a new journal.
TEST_F(JournalWindowTest, ALargeKeptSessionFoundDamagedIsSetAside) {
    LeaveALargeSession(true);
    {
        // Everything into the file itself, then a page in its middle spoilt.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(JournalPath().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::string bytes = test::FileBytes(JournalPath());
        ASSERT_GT(bytes.size(), 64u * 4096u);
        const std::size_t page = bytes.size() / 4096 / 2 * 4096;
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page), 4096, '\x5a');
        test::WriteBytes(JournalPath(), bytes);
    }
    LargeStart start(Folder());
    auto& [journal, window, w] = start;
    MessageBoxSeam::SetNextAnswer(mrOk);
    ASSERT_TRUE(test::EventsUntil([&] { return !journal.Restoring(); }, 60000));
    ASSERT_EQ(MessagesShown().size(), 1u);
    EXPECT_EQ(MessagesShown()[0].rfind("The journal of the last session could not be read (", 0), 0u)
        << MessagesShown()[0];
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(w.RowCount(), 0);
    EXPECT_TRUE(journal.Keeping());
    w.Rows().AddKeywordRow(1, "golf", "");
    EXPECT_TRUE(journal.WaitWritten());
    EXPECT_EQ(Files().filter(QRegularExpression(QStringLiteral("^journal-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.db$"))).size(),
              1)
        << Files().join(' ').toStdString();
}

TEST_F(JournalWindowTest, NoSetsTheFileAsideAndStartsEmpty) {
    LeaveASession();
    MessageBoxSeam::SetNextAnswer(mrNo);
    SessionJournal journal(Folder());
    ASSERT_EQ(MessagesShown().size(), 1u);
    TfrmMain window(nullptr, &journal);
    test::WindowDriver w(window);
    EXPECT_EQ(w.RowCount(), 0);
    EXPECT_EQ(w.MainKeyword(), "");
    EXPECT_TRUE(journal.Keeping());

    // The old session lies beside the new journal under a dated name, whole.
    QStringList aside =
        Files().filter(QRegularExpression(QStringLiteral("^journal-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.db$")));
    ASSERT_EQ(aside.size(), 1) << Files().join(' ').toStdString();
    const SavedSession old = test::ReadJournal(Folder() + "/" + aside[0].toStdString());
    EXPECT_EQ(old.rows.size(), 4u);
    EXPECT_EQ(old.values.mainKeyword, "board games");

    // And the next start asks nothing after a clean close.
    w.Rows().AddKeywordRow(1, "new", "");
    ASSERT_TRUE(journal.WaitWritten());
    journal.End();
    MessageBoxSeam::Reset();
    SessionJournal next(Folder());
    EXPECT_TRUE(MessagesShown().empty());
    EXPECT_FALSE(next.TakeRestored());
    EXPECT_TRUE(Files().contains(aside[0]));
}

TEST_F(JournalWindowTest, JournalsThatCannotBeKeptAreToldOnceAndTheWindowWorks) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        const char* saysFirst;
        bool keeping;
    };
    const auto journalBytes = [](std::string bytes) {
        return [bytes](const std::string& folder) {
            QDir().mkpath(QString::fromStdString(folder));
            test::WriteBytes(folder + "/journal.db", bytes);
        };
    };
    const Case cases[] = {
        {"garbage", journalBytes(std::string(5000, '#')), "The journal of the last session could not be read (", true},
        {"a newer version",
         [](const std::string& folder) {
             QDir().mkpath(QString::fromStdString(folder));
             sqlite3* db = nullptr;
             sqlite3_open((folder + "/journal.db").c_str(), &db);
             sqlite3_exec(db, "PRAGMA application_id=1415006798; PRAGMA user_version=9; CREATE TABLE t(x);", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         "The journal in ", false},
        {"a file where the folder goes", [](const std::string& folder) { test::WriteBytes(folder, "not a folder"); },
         "No journal can be kept in ", false},
    };
    for (const Case& c : cases) {
        test::TempFolder data;
        const std::string folder = data.Folder() + "data";
        c.make(folder);
        const std::string before = test::FileBytes(folder + "/journal.db");
        MessageBoxSeam::Reset();
        MessageBoxSeam::SetNextAnswer(mrOk);
        SessionJournal journal(folder);
        ASSERT_EQ(MessagesShown().size(), 1u) << c.name;
        EXPECT_EQ(MessagesShown()[0].rfind(c.saysFirst, 0), 0u) << c.name << ": " << MessagesShown()[0];
        EXPECT_EQ(journal.Keeping(), c.keeping) << c.name;
        TfrmMain window(nullptr, &journal);
        test::WindowDriver w(window);
        w.Rows().AddKeywordRow(1, "golf", "");
        EXPECT_EQ(journal.WaitWritten(), c.keeping) << c.name;
        EXPECT_EQ(w.RowCount(), 1) << c.name;
        if (!c.keeping) {
            EXPECT_EQ(test::FileBytes(folder + "/journal.db"), before) << c.name;
        }
    }
}

TEST_F(JournalWindowTest, ASecondCopyRunsWithoutAJournalAndSaysWhy) {
    SessionJournal first(Folder());
    TfrmMain window(nullptr, &first);
    test::WindowDriver w(window);
    w.Rows().AddKeywordRow(1, "golf", "");
    ASSERT_TRUE(first.WaitWritten());

    MessageBoxSeam::SetNextAnswer(mrOk);
    SessionJournal second(Folder());
    ASSERT_EQ(MessagesShown().size(), 1u);
    EXPECT_EQ(MessagesShown()[0].rfind("The program is already running and keeps its journal in ", 0), 0u)
        << MessagesShown()[0];
    EXPECT_FALSE(second.Keeping());
    TfrmMain other(nullptr, &second);
    test::WindowDriver o(other);
    o.Rows().AddKeywordRow(1, "tennis", "");
    EXPECT_EQ(o.RowCount(), 1);
    second.End();
    // The first copy's journal is untouched by the second.
    EXPECT_TRUE(first.WaitWritten());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(JournalPath())));
}

#ifndef _WIN32
// In a child process: the window's journal runs into a full disk while a
// large list is imported; the message comes once and the table stays whole.
void FullDiskDuringAnImport(const std::string& folder, const std::string& list) {
    SessionJournal journal(folder);
    TfrmMain window(nullptr, &journal);
    test::WindowDriver w(window);
    if (!journal.WaitWritten())
        std::_Exit(3);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{256 * 1024, 256 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        std::_Exit(4);
    w.ImportKeywordFile(list);
    journal.WaitWritten();
    test::EventsUntil([] { return !MessageBoxSeam::History().empty(); }, 10000);
    w.Rows().AddKeywordRow(1, "after", "");
    journal.WaitWritten();
    test::EventsUntil([] { return false; }, 50);
    const auto& shown = MessageBoxSeam::History();
    for (const auto& m : shown)
        std::fprintf(stderr, "said: %s\n", m.text.c_str());
    const bool once = shown.size() == 1 && shown[0].text.rfind("The journal can no longer be written (", 0) == 0;
    std::_Exit(once && w.RowCount() == 20001 && w.Cell(20000, 1) == "after" ? 0 : 1);
}

TEST_F(JournalWindowTest, AFullDiskIsToldOnceAndTheTableStaysWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "a keyword of some length, number " + std::to_string(i) + "\n";
    const std::string path = data_.Write("list.txt", list);
    MessageBoxSeam::SetNextAnswer(mrOk);
    EXPECT_EXIT(FullDiskDuringAnImport(Folder(), path), ::testing::ExitedWithCode(0), "said: The journal can no");
}
#endif

} // namespace
} // namespace tw
