/*
 * Drives a KeywordTable through random changes while a TableJournal follows it, then reads the
 * journal file back and checks it holds the same rows, values beside the cells and session values.
 * RandomChanges makes the changes, some directly on the table and some through a TableHistory, and
 * ChangeWhileJournaled mixes them with Handoff calls and waits for the writer. Other tests check
 * that the pending notice comes once per handoff, and that End removes the file while a journal
 * dropped without End leaves one that opens as unfinished.
 */
#include "table/core/TableJournal.h"

#include "table/core/TableHistory.h"

#include "tests/table/core/JournalFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <random>

namespace tw {
namespace {

using test::JournalFolder;
using test::ReadJournal;
using test::SessionLines;
using test::TableLines;

// Opens the journal file at path, failing the test if it cannot, and gives it to a TableJournal
// whose fault callback collects the reasons in faults when that is given.
std::unique_ptr<TableJournal> StartJournal(const std::string& path, std::vector<std::string>* faults = nullptr) {
    JournalFile::Opened opened = JournalFile::Open(path);
    EXPECT_TRUE(opened.file) << opened.reason;
    return std::make_unique<TableJournal>(std::move(opened.file), [faults](const std::string& reason) {
        if (faults)
            faults->push_back(reason);
    });
}

// Every kind of change the window makes, chosen at random, with handoffs
// between them at random: whatever the mix, the journal ends up holding the
// table exactly.
class RandomChanges {
public:
    // With extras, the values beside the cells change too, as the runs and
    // "Group by results" change them.
    explicit RandomChanges(unsigned seed, bool extras = false) : random_(seed), extras_(extras) {}

    void Step(KeywordTable& table) {
        const int rows = table.RowCount();
        // Only called where rows > 0: Pick(0, -1) would ask the distribution for an empty range.
        const auto anyRow = [&] { return Pick(0, rows - 1); };
        // With extras on, about one step in four changes the values beside a row instead of the
        // rows.
        if (extras_ && rows > 0 && Pick(0, 3) == 0) {
            ChangeExtras(table, anyRow());
            return;
        }
        // Undo and redo put rows back between others and with identities
        // the file held before.
        if (Pick(0, 4) == 0) {
            // The history is made on the first such step and kept, so later undos and redos reach
            // earlier steps.
            if (!history_ || &history_->Table() != &table)
                history_ = std::make_unique<TableHistory>(table);
            switch (Pick(0, 4)) {
            case 0: {
                std::vector<int> some;
                for (int r = 0; r < rows; ++r)
                    if (Pick(0, 3) == 0)
                        some.push_back(r);
                history_->Delete(some, "Delete");
                break;
            }
            case 1:
                history_->DeleteAll("Delete All");
                break;
            case 2: {
                KeywordRows added;
                // Numbers count down from the chosen size, so pasted rows share numbers with each
                // other and with existing rows.
                for (int i = Pick(1, 30); i > 0; --i)
                    added.Add(i, Text(), "");
                history_->Append(std::move(added), "Paste");
                break;
            }
            case 3:
                history_->Undo();
                break;
            default:
                history_->Redo();
                break;
            }
            return;
        }
        // With no rows only cases 0 to 2 can be picked, none of which needs an existing row.
        switch (Pick(0, rows == 0 ? 2 : 12)) {
        case 0:
            // The new row is numbered one past the row count; its third value is empty half the
            // time.
            table.AddKeywordRow(rows + 1, Text(), Pick(0, 1) ? "" : Text());
            break;
        case 1: {
            std::vector<KeywordRow> added;
            for (int i = Pick(1, 40); i > 0; --i)
                added.push_back(KeywordTable::MakeRow(Pick(1, 99), Text(), ""));
            table.AppendRows(std::move(added));
            break;
        }
        case 2: {
            KeywordRows replacing;
            // Pick(0, 60) can give zero rows, which replaces the table with an empty one.
            for (int i = Pick(0, 60); i > 0; --i)
                replacing.Add(i, Text(), "");
            table.ReplaceRows(std::move(replacing));
            break;
        }
        case 3:
        case 4:
        case 5:
            // Three of the thirteen choices are cell edits, the most common change; one edit in
            // four clears the cell.
            table.SetCell(anyRow(), Pick(0, 5), Pick(0, 3) ? Text() : "");
            break;
        case 6:
            table.SetRowChecked(anyRow(), Pick(0, 1) == 1);
            break;
        case 7:
            table.SetAllChecked(Pick(0, 1) == 1);
            break;
        case 8:
            table.DeleteRow(anyRow());
            break;
        case 9: {
            std::vector<int> some;
            for (int r = 0; r < rows; ++r)
                if (Pick(0, 3) == 0)
                    some.push_back(r);
            if (Pick(0, 1))
                table.DeleteRows(some);
            else
                table.SetRowsChecked(some, true);
            break;
        }
        case 10:
            table.DeleteCheckedRows();
            break;
        case 11: {
            // A random permutation of all positions, so every row may move.
            std::vector<int> order(static_cast<std::size_t>(rows));
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), random_);
            table.ApplyOrder(order);
            break;
        }
        default:
            // One default pick in ten clears the table, so emptying stays rare.
            if (Pick(0, 9) == 0)
                table.ClearRows();
            break;
        }
    }
    void ChangeExtras(KeywordTable& table, int at) {
        const RowId id = table.IdAt(at);
        KeywordExtras& extras = table.Extras();
        switch (Pick(0, 4)) {
        case 0: {
            // Get searches: the values, then the Searches cell.
            VolumeExtras v;
            v.cpc = Pick(0, 3) ? Text() : "";
            if (Pick(0, 1))
                v.competition.index = Pick(0, 100);
            v.competition.level = static_cast<CompetitionLevel>(Pick(0, 3));
            if (Pick(0, 1)) {
                v.months.lastYear = Pick(1990, 2030);
                v.months.lastMonth = Pick(1, 12);
                for (auto& figure : v.months.figures)
                    if (Pick(0, 2))
                        figure = static_cast<std::uint64_t>(Pick(0, 1000000));
            }
            v.notes = Pick(0, 1) ? Text() : "";
            extras.SetVolume(id, v);
            table.ExtrasChanged(at, at);
            // The Searches cell changes after the values, so the journal sees both a values notice
            // and a cell change.
            table.SetCell(at, 2, Text());
            break;
        }
        case 1: {
            // Gather Data: the addresses, then the count cell, with no
            // notice of its own.
            std::vector<std::string> links;
            for (int i = Pick(0, 10); i > 0; --i)
                links.push_back(Text());
            // Columns 3 to 5 each hold their own links.
            const int column = Pick(3, 5);
            extras.SetLinks(id, column, links);
            // Only the cell change tells the journal, so it must take the new links along with
            // that cell.
            table.SetCell(at, column, Text());
            break;
        }
        case 2:
            extras.SetTitleCount(id, Pick(0, 2) ? Text() : "");
            table.ExtrasChanged(at, at);
            break;
        case 3: {
            std::vector<std::string> names;
            for (int i = Pick(0, 4); i > 0; --i)
                names.push_back(Text());
            std::unordered_map<RowId, GroupPlace> places;
            // No places without names, since every group index must fall within 0 to names.size()
            // - 1.
            for (int r = 0; r < table.RowCount() && !names.empty(); ++r)
                if (Pick(0, 2))
                    places.emplace(table.IdAt(r),
                                   GroupPlace{static_cast<std::uint32_t>(Pick(0, static_cast<int>(names.size()) - 1)),
                                              static_cast<std::uint32_t>(r)});
            extras.SetGroups(std::move(names), std::move(places));
            // A grouping can touch every row, so the whole range is reported; ChangeExtras only
            // runs with at least one row.
            table.ExtrasChanged(0, table.RowCount() - 1);
            break;
        }
        default:
            // An empty VolumeExtras replaces whatever values the row had.
            extras.SetVolume(id, {});
            table.ExtrasChanged(at, at);
            break;
        }
    }
    // Inclusive at both ends and drawn from the one generator, so a seed fixes the whole run.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Text() {
        std::string text;
        // Up to 12 bytes of any value, NUL included; zero bytes gives empty text.
        for (int i = Pick(0, 12); i > 0; --i)
            text += static_cast<char>(Pick(0, 255));
        return text;
    }

private:
    // Shared by every draw in Step, ChangeExtras and the callers' Pick and Text calls.
    std::mt19937 random_;
    bool extras_;
    // Made lazily by Step and rebuilt only if it wraps a different table.
    std::unique_ptr<TableHistory> history_;
};

// 400 random changes with handoffs and waits at random while a journal at
// path follows the table; with values, the session values change too.
void ChangeWhileJournaled(const std::string& path, KeywordTable& table, RandomChanges& changes,
                          SessionValues* values = nullptr) {
    auto journal = StartJournal(path);
    // Following starts from the table as it stands, rows added before included.
    journal->Follow(table);
    for (int step = 0; step < 400; ++step) {
        changes.Step(table);
        // About one step in 21 also changes the session values, which KeepValues hands to the
        // journal.
        if (values && changes.Pick(0, 20) == 0) {
            values->mainKeyword = changes.Text();
            values->sortColumn = changes.Pick(-1, 5);
            values->sortAscending = changes.Pick(0, 1) == 1;
            journal->KeepValues(*values);
        }
        // About one step in seven hands off, and about one in 61 waits for the write.
        if (changes.Pick(0, 6) == 0)
            journal->Handoff();
        if (changes.Pick(0, 60) == 0) {
            ASSERT_TRUE(journal->WaitWritten());
        }
    }
    // Everything must be written before the file is read back.
    ASSERT_TRUE(journal->WaitWritten());
}

TEST(TableJournal, HoldsExactlyTheTableAfterAnyMixOfChanges) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        JournalFolder folder;
        KeywordTable table;
        // A checked row made before Follow shows that the journal starts from the table as it is,
        // not from empty.
        table.AddKeywordRow(1, "before the journal", "12");
        table.SetRowChecked(0, true);
        RandomChanges changes(seed);
        SessionValues values;
        ChangeWhileJournaled(folder.Path(), table, changes, &values);
        const SavedSession session = ReadJournal(folder.Path());
        EXPECT_EQ(SessionLines(session), TableLines(table)) << "seed " << seed;
        EXPECT_EQ(session.values, values) << "seed " << seed;
        // A table without values beside its cells writes none, nor their tables.
        EXPECT_EQ(test::QueryNumber(folder.Path(), "SELECT count(*) FROM sqlite_master WHERE name = 'extras'"), 0)
            << "seed " << seed;
    }
}

// The values beside the cells follow the rows through every kind of change,
// Undo of deletions included (the rows come back with their identities).
TEST(TableJournal, HoldsTheValuesBesideTheCellsAfterAnyMixOfChanges) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        JournalFolder folder;
        KeywordTable table;
        test::FillDecisions(table);
        RandomChanges changes(seed, true);
        ChangeWhileJournaled(folder.Path(), table, changes);
        const SavedSession session = ReadJournal(folder.Path());
        EXPECT_EQ(SessionLines(session), TableLines(table)) << "seed " << seed;
        // The values beside the cells must match row by row, and the group names must match as a
        // list.
        EXPECT_EQ(test::SessionExtrasLines(session), test::TableExtrasLines(table)) << "seed " << seed;
        EXPECT_EQ(session.extras.groupNames, table.Extras().GroupNames()) << "seed " << seed;
    }
}

TEST(TableJournal, SaysWhenAChangeIsWaitingOnceUntilTheHandoff) {
    JournalFolder folder;
    KeywordTable table;
    auto journal = StartJournal(folder.Path());
    int said = 0;
    journal->OnPending = [&] { ++said; };
    journal->Follow(table);
    table.AddKeywordRow(1, "a", "");
    table.SetCell(0, 3, "5");
    // Two changes before the handoff give one notice.
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(journal->Pending());
    journal->Handoff();
    EXPECT_FALSE(journal->Pending());
    // After the handoff the next change gives a new notice.
    table.SetRowChecked(0, true);
    EXPECT_EQ(said, 2);
    // A change is already pending, so keeping values gives no further notice.
    journal->KeepValues(SessionValues{});
    EXPECT_EQ(said, 2);
    ASSERT_TRUE(journal->WaitWritten());
}

TEST(TableJournal, ACleanEndRemovesTheFileAndAnUncleanOneKeepsIt) {
    JournalFolder folder;
    KeywordTable table;
    table.AddKeywordRow(1, "golf", "");
    {
        auto journal = StartJournal(folder.Path());
        journal->Follow(table);
        ASSERT_TRUE(journal->WaitWritten());
    }
    EXPECT_EQ(JournalFile::Open(folder.Path()).status, JournalFile::Status::Unfinished);

    auto journal = StartJournal(folder.Path());
    journal->Follow(table);
    table.AddKeywordRow(2, "tennis", "");
    // End removes the file, leaving the folder empty.
    journal->End();
    EXPECT_TRUE(folder.Names().empty());
    // After End there is nothing more to write, and WaitWritten reports false.
    EXPECT_FALSE(journal->WaitWritten());
    // The table goes on as before, unwatched.
    table.AddKeywordRow(3, "chess", "");
    EXPECT_EQ(table.RowCount(), 3);
}

} // namespace
} // namespace tw
