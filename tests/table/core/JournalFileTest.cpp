/*
 * Tests the session journal kept in a SQLite file: sessions are written through
 * JournalFile::Write, and the file is reopened through JournalFile::Open, whose status (Empty,
 * Unfinished, Damaged, Newer, Locked, Unusable) and Read results are checked. Each test works in
 * its own JournalFolder. The helpers build rows through a KeywordTable and wrap them in batches,
 * or build databases by hand with raw SQLite to stand for older, foreign or damaged files. A
 * JournalFile must be reset before the same file is opened again, because an open one leaves the
 * file Locked to others. Outside Windows, death tests run in child processes to try a read-only
 * folder, and a file-size limit that acts as a full disk.
 */
#include "table/core/JournalFile.h"

#include "table/core/JournalExtras.h"
#include "tests/fuzz/JournalFileCheck.h"
#include "tests/fuzz/Replay.h"
#include "tests/table/core/JournalFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tw {
namespace {

using test::FileBytes;
using test::JournalFolder;
using test::ReadJournal;
using test::SessionLines;
using test::WriteBytes;
using Status = JournalFile::Status;

// The stop flag handed to Write that never turns true, so each write runs to the end;
// AStoppedWriteLeavesTheFileAsItWas passes one already set instead.
const std::atomic<bool> kGoOn{false};

// A journal's id, and its tables as the first version made them.
const std::string kOurs = "PRAGMA application_id=" + std::to_string(0x54574A4E) + ";";
const std::string kOurTables =
    "CREATE TABLE rows(id INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT NULL, number BLOB, "
    "keyword BLOB, searches BLOB, google BLOB, yahoo BLOB, msn BLOB);"
    "CREATE TABLE session(name TEXT PRIMARY KEY, value BLOB);";

// Builds rows through a real KeywordTable so they carry the ids and ticks such a table gives them;
// each array holds the six cells in column order, and ticked lists row positions to check, e.g.
// {1, 3} ticks the second and fourth rows.
KeywordRows Rows(const std::vector<std::array<std::string, 6>>& cells, const std::vector<int>& ticked = {}) {
    KeywordTable table;
    std::vector<KeywordRow> rows;
    for (const auto& c : cells)
        rows.push_back(KeywordRow({c[0], c[1], c[2], c[3], c[4], c[5]}));
    table.AppendRows(std::move(rows));
    table.SetRowsChecked(ticked, true);
    return table.CopyRows();
}

// A batch flagged whole that carries every row, and the session values when given; the tests lead
// each Write with one, and any later batch in the same call lists only removed, changed and added
// rows.
JournalBatch Whole(KeywordRows rows, std::optional<SessionValues> values = {}) {
    JournalBatch batch;
    batch.whole = true;
    batch.rows = std::move(rows);
    batch.values = std::move(values);
    return batch;
}

// Creates or opens the database at path and runs sql, which may hold several statements, through
// one sqlite3_exec; SQLite's message is attached when it fails.
void MakeDatabase(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Corpus seeds sit under the source tree named by TARNWICK_TEST_SOURCE; without that variable the
// name is taken relative to the working directory.
std::string CorpusFile(const std::string& name) {
    const char* source = std::getenv("TARNWICK_TEST_SOURCE");
    return source ? std::string(source) + "/tests/fuzz/corpus/journal_file/" + name : name;
}

// A journal of rows, its log merged into the file as a plain close does.
void MakeJournal(const std::string& path, int rows) {
    // Row i holds number i + 1, "keyword i" and i * 7 in its fourth cell, e.g. i = 2 gives {"3",
    // "keyword 2", "", "14", "", ""}.
    std::vector<std::array<std::string, 6>> cells;
    for (int i = 0; i < rows; ++i)
        cells.push_back({std::to_string(i + 1), "keyword " + std::to_string(i), "", std::to_string(i * 7), "", ""});
    {
        // A path with no file yet must open as Empty with a file to write to.
        JournalFile::Opened opened = JournalFile::Open(path);
        ASSERT_EQ(opened.status, Status::Empty) << opened.reason;
        ASSERT_EQ(opened.file->Write({Whole(Rows(cells))}, kGoOn), "");
    }
    // Runs after the JournalFile is gone so this second connection can merge the log into the main
    // file and truncate it; the cases that cut the file then cut real row pages and not just an
    // empty shell.
    MakeDatabase(path, "PRAGMA wal_checkpoint(TRUNCATE);");
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST(JournalFile, KeepsRowsOrderTicksBytesAndValuesAcrossAnEndThatWasNotClean) {
    JournalFolder folder;
    // The length argument keeps the bytes after the embedded NUL, which a plain C-string
    // constructor would drop.
    const std::string awkward("tab\there, quote \" NUL \0 end\xff", 27);
    const KeywordRows rows = Rows({{"3", "golf clubs", "1,200", "2,340", "", "1-10 of 5 results"},
                                   {"1", awkward, "", "", "", ""},
                                   {"", "", "", "", "", ""},
                                   {"2", "tennis", "", "", "7", ""}},
                                  {1, 3});
    const SessionValues values{"main, keyword ", 3, false};
    {
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        ASSERT_EQ(opened.status, Status::Empty) << opened.reason;
        ASSERT_EQ(opened.file->Write({Whole(rows, values)}, kGoOn), "");
    }
    // Dropping the first JournalFile at the end of the scope is the end that was not clean: the
    // file still holds a session, so it reopens Unfinished.
    JournalFile::Opened opened = JournalFile::Open(folder.Path());
    ASSERT_EQ(opened.status, Status::Unfinished) << opened.reason;
    // Four keywords for four rows, the all-empty one included; 3 counts equals the filled cells
    // among the last three columns here (2,340, the results text and 7).
    EXPECT_EQ(opened.keywords, 4);
    EXPECT_EQ(opened.counts, 3);
    SavedSession session;
    ASSERT_EQ(opened.file->Read(session), "");
    // Ticks come back for rows 1 and 3 only, as Rows set them, and the awkward bytes come back
    // unchanged.
    EXPECT_EQ(SessionLines(session),
              (std::vector<std::string>{"[ ]|3|golf clubs|1,200|2,340||1-10 of 5 results", "[x]|1|" + awkward + "||||",
                                        "[ ]||||||", "[x]|2|tennis|||7|"}));
    EXPECT_EQ(session.values, values);
}

TEST(JournalFile, ChangesFollowTheWholeTableInOneTransaction) {
    JournalFolder folder;
    KeywordTable table;
    // Five rows k0 to k4, numbered 1 to 5.
    for (int i = 0; i < 5; ++i)
        table.AddKeywordRow(i + 1, "k" + std::to_string(i), "");
    JournalFile::Opened opened = JournalFile::Open(folder.Path());
    ASSERT_TRUE(opened.file);
    JournalBatch first = Whole(table.CopyRows());
    // The first batch records the table's id base along with all rows, so the next batch's ids are
    // read against the same base.
    first.idBase = table.IdBase();

    // Then: row 1 goes, row 3 gets a count and a tick, two rows come.
    JournalBatch next;
    next.idBase = table.IdBase();
    // The id is taken before DeleteRow, since afterwards position 1 holds a different row.
    next.removed = {table.IdAt(1)};
    table.DeleteRow(1);
    // After the deletion, position 2 is the row that was at 3, so this is the count and tick the
    // comment above speaks of.
    table.SetCell(2, 3, "99");
    table.SetRowChecked(2, true);
    next.rows = table.CopyRows({2});
    table.AddKeywordRow(6, "k5", "");
    table.AddKeywordRow(7, "k6", "5");
    // Four rows are left after the deletion, so the two new ones sit at positions 4 and 5.
    next.added = table.CopyRows({4, 5});
    next.values = SessionValues{"golf", 1, true};
    // Both batches go in one Write; reading back must give exactly the table's final lines, with
    // the deleted row gone and the changed row updated.
    ASSERT_EQ(opened.file->Write({first, next}, kGoOn), "");
    opened.file.reset();

    const SavedSession session = ReadJournal(folder.Path());
    EXPECT_EQ(SessionLines(session), test::TableLines(table));
    EXPECT_EQ(session.values, (SessionValues{"golf", 1, true}));
}

// A whole batch with the id base and the values beside the cells of every row, as the extras tests
// write their first state.
JournalBatch WholeTable(const KeywordTable& table) {
    JournalBatch batch = Whole(table.CopyRows());
    batch.idBase = table.IdBase();
    AddAllExtras(table, batch);
    return batch;
}

TEST(JournalFile, KeepsTheValuesBesideTheCellsByRowAndDropsThoseOfRowsGone) {
    JournalFolder folder;
    KeywordTable table;
    test::FillDecisions(table);
    // Holds a NUL, a comma, a line break and a 0xff byte, so the extras must be stored as raw
    // bytes rather than split text.
    const std::string awkward("NUL \0, comma, line\nbreak \xff", 26);
    VolumeExtras odd = *table.Extras().Volume(table.IdAt(0));
    odd.notes = awkward;
    table.Extras().SetVolume(table.IdAt(0), odd);
    table.Extras().SetTitleCount(table.IdAt(3), awkward);
    JournalFile::Opened opened = JournalFile::Open(folder.Path());
    ASSERT_TRUE(opened.file);
    JournalBatch first = WholeTable(table);

    // Then: row 1 goes, row 0 loses its volume's values, row 3 ("chess",
    // then at 2) gains addresses, and the groups' names are new.
    JournalBatch next;
    next.idBase = table.IdBase();
    next.removed = {table.IdAt(1)};
    table.DeleteRow(1);
    // Setting an empty VolumeExtras clears row 0's volume values, while its links, title count and
    // group stay.
    table.Extras().SetVolume(table.IdAt(0), {});
    // The chess row has moved from 3 to 2 once row 1 is deleted; its links go to column 4.
    table.Extras().SetLinks(table.IdAt(2), 4, {"https://chess.example/openings"});
    next.rows = table.CopyRows({0, 2});
    // Only the changed positions 0 and 2 are sent, along with their extras, so the file must keep
    // the other row's values from the first batch.
    AddRowExtras(table, {0, 2}, next);
    ASSERT_EQ(opened.file->Write({first, next}, kGoOn), "");
    opened.file.reset();

    const SavedSession session = ReadJournal(folder.Path());
    const std::vector<std::string> lines = test::TableExtrasLines(table);
    // Three rows still have values: row 0 with its links, title count and group, tennis at 1, and
    // chess at 2.
    ASSERT_EQ(lines.size(), 3u);
    // Chess has no volume, so the line starts with " links"; there are three link entries, one per
    // count column, and only the second (column 4) holds an address.
    EXPECT_EQ(lines[2], "2:  links  links https://chess.example/openings links  in titles " + awkward);
    EXPECT_EQ(test::SessionExtrasLines(session), lines);
    EXPECT_EQ(session.extras.groupNames, (std::vector<std::string>{"golf clubs", "tennis"}));
    // The values of the row gone went with it.
    EXPECT_EQ(test::QueryNumber(folder.Path(), "SELECT count(*) FROM extras"), 3);
}

// Files of the first version have no tables for the values beside the cells:
// they open and read as before, gain the tables only with the first such
// value, and keep them from then on.
TEST(JournalFile, AJournalOfTheFirstShapeOpensAsBeforeAndKeepsValuesFromThenOn) {
    JournalFolder folder;
    // Builds a version-1 file by hand: ids 3 and 5 at positions 0 and 1, only the second ticked,
    // and two session values, with no extras or groups tables.
    MakeDatabase(folder.Path(), kOurs + "PRAGMA user_version=1;" + kOurTables +
                                    "INSERT INTO rows VALUES (3, 0, 0, '1', 'golf clubs', NULL, '2,340', NULL, NULL),"
                                    "(5, 1, 1, '2', 'tennis', '12', NULL, NULL, '7');"
                                    "INSERT INTO session VALUES ('mainKeyword', 'golf'), ('sortColumn', 1);");
    KeywordTable table;
    {
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        ASSERT_EQ(opened.status, Status::Unfinished) << opened.reason;
        EXPECT_EQ(opened.keywords, 2);
        EXPECT_EQ(opened.counts, 2);
        SavedSession session;
        ASSERT_EQ(opened.file->Read(session), "");
        EXPECT_EQ(SessionLines(session),
                  (std::vector<std::string>{"[ ]|1|golf clubs||2,340||", "[x]|2|tennis|12|||7"}));
        EXPECT_EQ(session.values, (SessionValues{"golf", 1, true}));
        EXPECT_TRUE(session.extras.rows.empty());
        EXPECT_TRUE(session.extras.groupNames.empty());

        // Moves the read rows into a table and changes a cell, so the next write carries real
        // cells but no extras.
        table.ReplaceRows(KeywordRows(session.rows));
        table.SetCell(0, 4, "15");
        ASSERT_EQ(opened.file->Write({WholeTable(table)}, kGoOn), "");
    }
    // A write with no values beside the cells must not add the extras table to a file of the first
    // shape.
    EXPECT_EQ(test::QueryNumber(folder.Path(), "SELECT count(*) FROM sqlite_master WHERE name = 'extras'"), 0);

    // FillDecisions clears the table first, so the second write carries four new rows with extras;
    // only now must the file gain its extra tables.
    test::FillDecisions(table);
    {
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        ASSERT_EQ(opened.status, Status::Unfinished) << opened.reason;
        ASSERT_EQ(opened.file->Write({WholeTable(table)}, kGoOn), "");
    }
    const SavedSession session = ReadJournal(folder.Path());
    EXPECT_EQ(SessionLines(session), test::TableLines(table));
    EXPECT_EQ(test::SessionExtrasLines(session), test::TableExtrasLines(table));
    EXPECT_EQ(session.extras.groupNames, table.Extras().GroupNames());

    // What a table shows comes back whole in a table filled from the file.
    KeywordTable restored;
    // Filling a fresh table from the read session must reproduce every extra column's text and
    // note as well as the links.
    restored.ReplaceRows(KeywordRows(session.rows));
    RestoreExtras(restored, session.extras);
    EXPECT_EQ(test::DecisionLines(restored), test::DecisionLines(table));
}

TEST(JournalFile, AStoppedWriteLeavesTheFileAsItWas) {
    JournalFolder folder;
    JournalFile::Opened opened = JournalFile::Open(folder.Path());
    ASSERT_TRUE(opened.file);
    ASSERT_EQ(opened.file->Write({Whole(Rows({{"1", "kept", "", "", "", ""}}))}, kGoOn), "");
    // Enough rows that the write is clearly more than a trivial one.
    std::vector<std::array<std::string, 6>> many(5000, {"2", "not kept", "", "", "", ""});
    const std::atomic<bool> stop{true};
    // A stop flag set before the write makes it end without error and without committing any of
    // the 5000 rows.
    EXPECT_EQ(opened.file->Write({Whole(Rows(many))}, stop), "");
    opened.file.reset();
    EXPECT_EQ(SessionLines(ReadJournal(folder.Path())), (std::vector<std::string>{"[ ]|1|kept||||"}));
}

TEST(JournalFile, DamagedOrForeignFilesAreToldApartAndLeftUntouched) {
    JournalFolder source;
    MakeJournal(source.Path(), 3000);
    const std::string good = FileBytes(source.Path());
    // More than three 4096-byte pages, so each truncation point below falls inside the file.
    ASSERT_GT(good.size(), 3u * 4096);

    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        Status status;
    };
    // Each factory returns a maker that holds its content by value, so the case table owns what it
    // writes, e.g. truncated(50) writes the first 50 bytes of the good journal.
    const auto bytes = [](std::string content) { return [content](const std::string& p) { WriteBytes(p, content); }; };
    const auto truncated = [&](std::size_t size) { return bytes(good.substr(0, size)); };
    const auto database = [](std::string sql) { return [sql](const std::string& p) { MakeDatabase(p, sql); }; };
    const std::string& ours = kOurs;
    const std::string& ourTables = kOurTables;
    // Every case but zero bytes and the newer version must open as Damaged; for a file of 50
    // pages, "truncated to half" keeps 204800 / 2 / 4096 * 4096 = 102400 bytes, whole pages only.
    const Case cases[] = {
        {"zero bytes: nothing to bring back", bytes(""), Status::Empty},
        {"garbage", bytes(std::string(20000, 'x')), Status::Damaged},
        {"a text file", bytes("golf clubs\r\ntennis\r\n"), Status::Damaged},
        {"truncated to 50 bytes", truncated(50), Status::Damaged},
        {"truncated to its header", truncated(100), Status::Damaged},
        {"truncated to one page", truncated(4096), Status::Damaged},
        {"truncated to two pages and a bit", truncated(2 * 4096 + 17), Status::Damaged},
        {"truncated to half", truncated(good.size() / 2 / 4096 * 4096), Status::Damaged},
        {"truncated by its last page", truncated(good.size() - 4096), Status::Damaged},
        {"an empty database of another program", database("PRAGMA application_id=7;"), Status::Damaged},
        {"a database of another shape", database("CREATE TABLE notes(x);"), Status::Damaged},
        {"our tables, another program's id", database("PRAGMA application_id=7;PRAGMA user_version=1;" + ourTables),
         Status::Damaged},
        {"our id, rows of another shape",
         database(ours + "PRAGMA user_version=1;CREATE TABLE rows(id, text);CREATE TABLE session(name, value);"),
         Status::Damaged},
        {"our id, no version", database(ours + ourTables), Status::Damaged},
        {"values beside the cells of another shape",
         database(ours + "PRAGMA user_version=1;" + ourTables +
                  "CREATE TABLE extras(id, cpc);CREATE TABLE groups(number INTEGER PRIMARY KEY, name BLOB);"),
         Status::Damaged},
        {"groups' names without the values beside the cells",
         database(ours + "PRAGMA user_version=1;" + ourTables +
                  "CREATE TABLE groups(number INTEGER PRIMARY KEY, name BLOB);"),
         Status::Damaged},
        {"a future version", database(ours + "PRAGMA user_version=2;CREATE TABLE rows(x);"), Status::Newer},
        // Found by the fuzzer: SQLite took the claimed 47 MB from the heap.
        {"a record claiming 47 MB in a file of 2 KB", bytes(FileBytes(CorpusFile("record-claiming-47MB-in-2KB.db"))),
         Status::Damaged},
    };
    // Each case gets its own folder, and its bytes are recorded before Open so any write by Open
    // shows up.
    for (const Case& c : cases) {
        JournalFolder folder;
        c.make(folder.Path());
        const std::string before = FileBytes(folder.Path());
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        EXPECT_EQ(opened.status, c.status) << c.name << ": " << opened.reason;
        // Only Empty hands back a file to write; every refusal gives none.
        EXPECT_EQ(opened.file != nullptr, c.status == Status::Empty) << c.name;
        if (c.status == Status::Damaged) {
            EXPECT_FALSE(opened.reason.empty()) << c.name;
        }
        opened.file.reset();
        // Except for the empty case, which Open may go on to use, Open must leave the bytes
        // exactly as found.
        if (c.status != Status::Empty) {
            EXPECT_EQ(FileBytes(folder.Path()), before) << c.name;
        }
    }
    // The untouched journal itself opens whole.
    JournalFile::Opened opened = JournalFile::Open(source.Path());
    EXPECT_EQ(opened.status, Status::Unfinished) << opened.reason;
    EXPECT_EQ(opened.keywords, 3000);
    EXPECT_EQ(opened.counts, 3000);
}

TEST(JournalFile, IsLockedForAnyoneElseWhileOpen) {
    JournalFolder folder;
    JournalFile::Opened first = JournalFile::Open(folder.Path());
    ASSERT_EQ(first.status, Status::Empty) << first.reason;
    ASSERT_EQ(first.file->Write({Whole(Rows({{"1", "golf", "", "", "", ""}}))}, kGoOn), "");

    // The first JournalFile is still open, so a second Open on the same path must refuse without a
    // file.
    const JournalFile::Opened second = JournalFile::Open(folder.Path());
    EXPECT_EQ(second.status, Status::Locked) << second.reason;
    EXPECT_FALSE(second.file);

    first.file.reset();
    // Once the first is released, the file opens again, Unfinished because of the row written.
    const JournalFile::Opened third = JournalFile::Open(folder.Path());
    EXPECT_EQ(third.status, Status::Unfinished) << third.reason;
}

TEST(JournalFile, SetAsideTakesTheLogAlongAndNeverReplacesAFile) {
    JournalFolder folder;
    {
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        ASSERT_TRUE(opened.file);
        ASSERT_EQ(opened.file->Write({Whole(Rows({{"1", "golf", "", "", "", ""}}))}, kGoOn), "");
    }
    // Unlike MakeJournal, no checkpoint runs here, so the last commit still lives only in the log
    // that SetAside must move.
    ASSERT_TRUE(std::filesystem::exists(folder.Path() + "-wal"));
    const std::string aside = JournalFile::SetAside(folder.Path(), "2026-12-13-101500");
    EXPECT_EQ(aside, folder.Path("journal-2026-12-13-101500.db"));
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"journal-2026-12-13-101500.db", "journal-2026-12-13-101500.db-wal"}));
    // What was set aside still holds the session, its last commit included.
    EXPECT_EQ(SessionLines(ReadJournal(aside)), (std::vector<std::string>{"[ ]|1|golf||||"}));

    // A one-byte file that is no journal: SetAside still moves it and, as the first name is taken,
    // picks the name with -2 and keeps its bytes.
    WriteBytes(folder.Path(), "x");
    EXPECT_EQ(JournalFile::SetAside(folder.Path(), "2026-12-13-101500"), folder.Path("journal-2026-12-13-101500-2.db"));
    EXPECT_EQ(FileBytes(folder.Path("journal-2026-12-13-101500-2.db")), "x");

    WriteBytes(folder.Path(), "y");
    // Remove deletes whatever file sits at the path and reports success.
    EXPECT_TRUE(JournalFile::Remove(folder.Path()));
    EXPECT_FALSE(std::filesystem::exists(folder.Path()));
}

// What a kill in the middle of a clean close leaves: the file removed, its
// log not yet. The next start must not take that log for a session.
TEST(JournalFile, ALogLeftWithoutItsFileIsNoSession) {
    JournalFolder folder;
    {
        JournalFile::Opened opened = JournalFile::Open(folder.Path());
        ASSERT_TRUE(opened.file);
        ASSERT_EQ(opened.file->Write({Whole(Rows({{"1", "golf", "", "", "", ""}}))}, kGoOn), "");
    }
    ASSERT_TRUE(std::filesystem::exists(folder.Path() + "-wal"));
    // Leaves only the -wal log behind, as a kill in the middle of a clean close would.
    std::filesystem::remove(folder.Path());

    const JournalFile::Opened opened = JournalFile::Open(folder.Path());
    EXPECT_EQ(opened.status, Status::Empty) << opened.reason;
    EXPECT_EQ(opened.keywords, 0);
}

TEST(FuzzSeeds, JournalFile) {
    fuzz::ReplayCorpus(fuzz::kJournalFileTarget);
}

#ifndef _WIN32
// Runs check in a child process as a user that cannot write where root
// could; it passes when the child exits with 0.
void AsOrdinaryUser(const std::function<bool()>& check) {
    // A process with effective user id 0 switches to an unprivileged id, group before user,
    // because setgid may no longer be allowed once the user id is dropped; exit code 2 marks a
    // failed switch.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        std::_Exit(2);
    // _Exit ends the child at once, skipping destructors and test teardown, so its exit code
    // carries only the check's result.
    std::_Exit(check() ? 0 : 1);
}

TEST(JournalFileDeathTest, AReadOnlyFolderCannotHoldAJournal) {
    // The threadsafe style starts the child as a fresh run of the test binary rather than a fork
    // of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    JournalFolder folder;
    // One folder stays empty and the other holds an existing zero-byte journal, so both creating a
    // file and opening one are refused.
    JournalFolder withFile;
    WriteBytes(withFile.Path(), "");
    for (const std::string& dir : {folder.Folder(), withFile.Folder()}) {
        // Mode 0555 makes the folder read-only; the JournalFolder destructor gives the owner full
        // rights back so it can still be removed.
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        if (dir == withFile.Folder()) {
            ASSERT_EQ(::chmod(withFile.Path().c_str(), 0444), 0);
        }
        const std::string path = dir + "/journal.db";
        EXPECT_EXIT(AsOrdinaryUser([&] {
                        const JournalFile::Opened opened = JournalFile::Open(path);
                        std::fprintf(stderr, "status %d: %s\n", static_cast<int>(opened.status), opened.reason.c_str());
                        // The child prints the status as an integer and passes only when Open
                        // reports Unusable with a reason and no file.
                        return opened.status == Status::Unusable && !opened.file && !opened.reason.empty();
                    }),
                    ::testing::ExitedWithCode(0), "status 5")
            << path;
    }
}

// In a child process: the journal keeps its first commit, then no file may
// grow beyond 64 KiB, as on a full disk, while a large one is written.
void FillTheDisk(const std::string& path) {
    JournalFile::Opened opened = JournalFile::Open(path);
    // The first commit is made before any limit applies; exit code 3 marks that this setup failed.
    if (!opened.file || !opened.file->Write({Whole(Rows({{"1", "kept", "", "", "", ""}}))}, kGoOn).empty())
        std::_Exit(3);
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of killing the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // 64 KiB is 65536 bytes for both the soft and hard limit; exit code 4 marks a failed
    // setrlimit.
    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        std::_Exit(4);
    // 20000 rows with 100-byte keywords come to about 2 MB of text, far past the limit.
    std::vector<std::array<std::string, 6>> many(20000, {"2", std::string(100, 'k'), "", "", "", ""});
    const std::string error = opened.file->Write({Whole(Rows(many))}, kGoOn);
    std::fprintf(stderr, "write: %s\n", error.c_str());
    opened.file.reset();
    const SavedSession session = ReadJournal(path);
    // Passes only when the write reported an error and the file still reads back the single row of
    // the first commit.
    std::_Exit(!error.empty() && SessionLines(session) == std::vector<std::string>{"[ ]|1|kept||||"} ? 0 : 1);
}

TEST(JournalFileDeathTest, AFullDiskFailsTheWriteAndKeepsTheLastCommit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    JournalFolder folder;
    // The child must print a non-empty write error.
    EXPECT_EXIT(FillTheDisk(folder.Path()), ::testing::ExitedWithCode(0), "write: .+");
}
#endif

} // namespace
} // namespace tw
