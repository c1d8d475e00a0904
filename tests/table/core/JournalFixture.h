/*
 * Turns a KeywordTable and a SavedSession read back from a journal into the same kind of text
 * lines, so a test can compare what it wrote with what came back line by line, with messages gtest
 * can show. Cells become "[x]|..." lines, ticks included, and extras become lines that start with
 * their row position, whether taken from a table or from a session. FillDecisions gives the extras
 * tests a fixed table to write, while ReadJournal and QueryNumber read a journal once its
 * JournalFile is closed. FileBytes and WriteBytes work on raw bytes, so damaged or foreign files
 * can be written and then checked as unchanged.
 */
#pragma once

// A folder of its own for each journal test, and the table and a saved
// session as lines of text to compare.

#include "table/core/ExtraColumns.h"
#include "table/core/JournalExtras.h"
#include "table/core/JournalFile.h"
#include "table/core/KeywordTable.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tw::test {

class JournalFolder {
public:
    // Draws random names under the system temp folder until one is unused, then creates it.
    JournalFolder() {
        std::random_device random;
        do
            path_ = std::filesystem::temp_directory_path() / ("tarnwick-journal-" + std::to_string(random()));
        while (std::filesystem::exists(path_));
        std::filesystem::create_directories(path_);
    }
    ~JournalFolder() {
        // Errors are swallowed so the destructor never throws; restoring the owner's rights first
        // lets remove_all clear a folder a test made read-only.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // Not copyable, since each copy's destructor would remove the same folder.
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    std::string Folder() const { return path_.string(); }
    // Defaults to journal.db, the name the journal tests open.
    std::string Path(const std::string& name = "journal.db") const { return (path_ / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        // Sorted because directory_iterator gives no set order.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// The tick mark, then every one of the kColumns cells after a bar, e.g. a ticked row {2, tennis, ,
// , 7, } gives "[x]|2|tennis|||7|".
inline std::string RowLine(const KeywordRow& row) {
    std::string line = row.Checked() ? "[x]" : "[ ]";
    for (int c = 0; c < KeywordRow::kColumns; ++c)
        line += "|" + std::string(row.Cell(c));
    return line;
}

inline std::vector<std::string> TableLines(const KeywordTable& table) {
    std::vector<std::string> lines;
    for (int r = 0; r < table.RowCount(); ++r)
        lines.push_back(RowLine(table.Row(r)));
    return lines;
}

// session.checked must list row positions in rising order without repeats, because one cursor
// moves on only when it meets the current row; e.g. checked {1, 3} over four rows ticks the second
// and fourth. Any tick stored in the row itself is overwritten.
inline std::vector<std::string> SessionLines(const SavedSession& session) {
    std::vector<std::string> lines;
    std::size_t next = 0;
    for (std::size_t r = 0; r < session.rows.size(); ++r) {
        KeywordRow row = session.rows[r];
        const bool ticked = next < session.checked.size() && session.checked[next] == static_cast<int>(r);
        next += ticked ? 1 : 0;
        row.SetChecked(ticked);
        lines.push_back(RowLine(row));
    }
    return lines;
}

// A row's values beside its cells as one line of text.
inline std::string ExtrasLine(const RowExtras& e) {
    std::string line;
    if (e.volume) {
        const VolumeExtras& v = *e.volume;
        // A missing competition index and empty months each print "-"; months otherwise print as
        // year-month of the last month, then the figures.
        line += "cpc " + v.cpc + " competition " + (v.competition.index ? std::to_string(*v.competition.index) : "-") +
                "/" + LevelName(v.competition.level) + " months " +
                (v.months.Empty() ? std::string("-")
                                  : std::to_string(v.months.lastYear) + "-" + std::to_string(v.months.lastMonth) + ":" +
                                        MonthFiguresText(v.months)) +
                " notes " + v.notes + ";";
    }
    // One " links" part per entry, empty entries included, so the count of entries shows in the
    // line.
    for (const std::string& links : e.links)
        line += " links " + links;
    line += " in titles " + e.titleCount;
    if (e.group)
        line += " group " + std::to_string(e.group->group) + "." + std::to_string(e.group->member);
    return line;
}

// The values of each row that has some, by position.
inline std::vector<std::string> TableExtrasLines(const KeywordTable& table) {
    std::vector<std::string> lines;
    for (int r = 0; r < table.RowCount(); ++r)
        if (const RowExtras e = table.Extras().Of(table.IdAt(r)); !e.Empty())
            lines.push_back(std::to_string(r) + ": " + ExtrasLine(e));
    return lines;
}

inline std::vector<std::string> SessionExtrasLines(const SavedSession& session) {
    std::vector<std::string> lines;
    // In the order the session holds them, each line led by the stored position.
    for (const auto& [at, e] : session.extras.rows)
        lines.push_back(std::to_string(at) + ": " + ExtrasLine(e));
    return lines;
}

// What each row shows in every extra column (text and tooltip) and its
// result addresses: the table as a user sees and saves it.
inline std::vector<std::string> DecisionLines(const KeywordTable& table) {
    std::vector<std::string> lines;
    for (int r = 0; r < table.RowCount(); ++r) {
        std::string line = std::to_string(r);
        for (int c = 0; c < kExtraColumnCount; ++c) {
            // Uses default options for every extra column, so a table and a restored copy are
            // rendered alike.
            const ExtraCell cell = ExtraCellAt(table, r, static_cast<ExtraColumn>(c), ExtraOptions{});
            line += " | " + cell.text + " (" + cell.note + ")";
        }
        for (int c = KeywordExtras::kFirstCountColumn;
             c < KeywordExtras::kFirstCountColumn + KeywordExtras::kCountColumns; ++c)
            for (const std::string& address : table.Extras().Links(table.IdAt(r), c))
                line += " " + std::to_string(c) + ":" + address;
        lines.push_back(line);
    }
    return lines;
}

// Four rows with what "Get searches", Gather Data with "in titles" and
// "Group by results" leave beside the cells of three of them.
inline void FillDecisions(KeywordTable& table) {
    // Clears first so an already filled table can be refilled, as the first-shape test does.
    table.ClearRows();
    table.AddKeywordRow(1, "golf clubs", "");
    table.AddKeywordRow(2, "golf balls", "");
    table.AddKeywordRow(3, "tennis", "");
    table.AddKeywordRow(4, "chess", "");
    KeywordExtras& extras = table.Extras();
    VolumeExtras clubs;
    clubs.cpc = "0.18";
    clubs.competition = {46, CompetitionLevel::Medium};
    clubs.months.lastYear = 2026;
    clubs.months.lastMonth = 3;
    // Month index 4 is left without a figure, which the notes describe; the others get 1200 + 150
    // * m, e.g. m = 3 gives 1650.
    for (std::size_t m = 0; m < clubs.months.figures.size(); ++m)
        if (m != 4)
            clubs.months.figures[m] = 1200 + 150 * m;
    clubs.notes = "no figure for 1 of the twelve months up to Mar 2026";
    extras.SetVolume(table.IdAt(0), clubs);
    table.SetCell(0, 2, "1,300");
    VolumeExtras balls;
    balls.cpc = "1.05";
    balls.competition.level = CompetitionLevel::High;
    extras.SetVolume(table.IdAt(1), balls);
    table.SetCell(1, 2, "880");
    extras.SetLinks(table.IdAt(0), 3, {"https://example.com/golf", "https://golf.example/clubs?id=3"});
    table.SetCell(0, 3, "45,600");
    extras.SetLinks(table.IdAt(1), 3, {"https://example.com/golf", "http://shop.example/balls"});
    table.SetCell(1, 3, "1,200");
    extras.SetLinks(table.IdAt(2), 5, {"https://tennis.example/"});
    table.SetCell(2, 5, "7");
    extras.SetTitleCount(table.IdAt(0), "120");
    // Two groups: golf clubs and golf balls as members 0 and 1 of group 0, and tennis as member 0
    // of group 1; chess belongs to none.
    extras.SetGroups({"golf clubs", "tennis"},
                     {{table.IdAt(0), {0, 0}}, {table.IdAt(1), {0, 1}}, {table.IdAt(2), {1, 0}}});
    // Reports every row as changed once all the values are in place.
    table.ExtrasChanged(0, table.RowCount() - 1);
}

// Opens the journal at path, which must hold a session, and reads it.
inline SavedSession ReadJournal(const std::string& path) {
    SavedSession session;
    JournalFile::Opened opened = JournalFile::Open(path);
    // Failures are recorded without stopping the test, and an empty session is returned.
    EXPECT_TRUE(opened.file) << opened.reason;
    if (opened.file) {
        const std::string error = opened.file->Read(session);
        EXPECT_EQ(error, "");
    }
    return session;
}

// The first value of the first row of sql in the database at path (which
// must be closed), or -1.
inline long long QueryNumber(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    long long value = -1;
    sqlite3_stmt* stmt = nullptr;
    // Opens read-only; a failed open, a failed prepare or a query with no row leaves the -1. The
    // statement is finalized and the connection closed on every path.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Creates or truncates the file; the temporary stream is flushed and closed at the end of the
    // statement.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace tw::test
