#include "table/core/JournalFile.h"

#include "base/FileOps.h"
#include "table/core/JournalExtras.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <utility>

namespace tw {

namespace {

// "TWJN" in the header's application id: a database of this program's.
constexpr int kApplicationId = 0x54574A4E;
// The shape of the tables below; a newer program may have changed it.
constexpr int kSchemaVersion = 1;
constexpr const char* kSchema = "CREATE TABLE rows(id INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT "
                                "NULL, number BLOB, keyword BLOB, searches BLOB, google BLOB, yahoo BLOB, msn BLOB);"
                                "CREATE TABLE session(name TEXT PRIMARY KEY, value BLOB);";
constexpr int kRowValues = 9;
// The values beside the cells, one row of extras for each table row that has
// some, and the groups' names. Made with the first such value, so that files
// of tables without any (and files of earlier versions) hold neither; a
// reader that does not know them reads the rows as before.
constexpr const char* kExtrasSchema =
    "CREATE TABLE IF NOT EXISTS extras(id INTEGER PRIMARY KEY, cpc BLOB, competition INTEGER, level INTEGER, "
    "lastYear INTEGER, lastMonth INTEGER, months BLOB, notes BLOB, googleLinks BLOB, yahooLinks BLOB, msnLinks BLOB, "
    "inTitles BLOB, grp INTEGER, member INTEGER);"
    "CREATE TABLE IF NOT EXISTS groups(number INTEGER PRIMARY KEY, name BLOB);";
constexpr const char* kExtrasColumns = "cpc, competition, level, lastYear, lastMonth, months, notes, googleLinks, "
                                       "yahooLinks, msnLinks, inTitles, grp, member";
// Rows per insert statement: one statement for many rows costs SQLite far
// less per row than one each (a million rows: about 0.8 s against 1.4 s).
constexpr int kRowsPerInsert = 64;
// The log's length, in pages of 4 KiB, from which a commit empties it.
constexpr int kLongLogPages = 1000;
// Rows written between two looks at the stop flag.
constexpr std::size_t kRowsBetweenStops = 1024;

// A prepared statement, finalized when it goes.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
        }
    }
    Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
    Statement& operator=(Statement&& other) noexcept {
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    void BindCell(int index, std::string_view text) const {
        // Empty cells stay NULL, so that counting the counts is count(column).
        if (text.empty())
            sqlite3_bind_null(stmt_, index);
        else
            sqlite3_bind_blob64(stmt_, index, text.data(), text.size(), SQLITE_STATIC);
    }
    void BindInt(int index, long long value) const { sqlite3_bind_int64(stmt_, index, value); }
    void BindIntOrNull(int index, std::optional<long long> value) const {
        if (value)
            sqlite3_bind_int64(stmt_, index, *value);
        else
            sqlite3_bind_null(stmt_, index);
    }
    std::string_view Cell(int column) const {
        const void* bytes = sqlite3_column_blob(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<std::size_t>(size))
                     : std::string_view();
    }
    long long Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // One step of a statement that changes something: SQLITE_DONE when done.
    int Run() const {
        const int rc = sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
        return rc;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// SQLite's heap while a journal is checked and read: what it held before,
// plus its page cache and a few copies of the file. A damaged record may claim
// a payload of many megabytes in a file of two kilobytes, and SQLite takes the
// claimed size from the heap before it finds the pages missing; bounded, the
// claim fails as SQLITE_NOMEM instead, which says the file is damaged.
constexpr sqlite3_int64 kHeapMargin = sqlite3_int64{4} << 20;
constexpr sqlite3_int64 kHeapPerFileByte = 4;

sqlite3_int64 JournalBytes(const std::string& path) {
    sqlite3_int64 total = 0;
    for (const char* companion : {"", "-wal"}) {
        std::error_code error;
        const auto size = std::filesystem::file_size(std::filesystem::u8path(path + companion), error);
        if (!error)
            total += static_cast<sqlite3_int64>(size);
    }
    return total;
}

// Holds SQLite's heap (a process-wide limit: the journal is the program's one
// database) to the margin above while it lives, then puts the old limit back.
class HeapBound {
public:
    explicit HeapBound(const std::string& path)
        : before_(
              sqlite3_hard_heap_limit64(sqlite3_memory_used() + kHeapMargin + kHeapPerFileByte * JournalBytes(path))) {}
    ~HeapBound() { sqlite3_hard_heap_limit64(before_); }
    HeapBound(const HeapBound&) = delete;
    HeapBound& operator=(const HeapBound&) = delete;

private:
    sqlite3_int64 before_;
};

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The first value of the first row of sql, or nothing when it fails.
std::optional<long long> QueryInt(sqlite3* db, const char* sql) {
    Statement s(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    return s.Int(0);
}

JournalFile::Status StatusOf(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return JournalFile::Status::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    // Under HeapBound only a record that claims more than the file holds
    // runs out of memory.
    case SQLITE_NOMEM:
        return JournalFile::Status::Damaged;
    default:
        return JournalFile::Status::Unusable;
    }
}

std::string Said(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

int TruncateLongLog(void*, sqlite3* db, const char* name, int pages) {
    if (pages >= kLongLogPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return SQLITE_OK;
}

// SQLite's pass over every page of the file; SQLITE_OK, or the code and in
// reason what it found.
int QuickCheck(sqlite3* db, std::string& reason) {
    Statement check(db, "PRAGMA quick_check(1)");
    if (!check)
        return sqlite3_errcode(db);
    const int rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW)
        return rc;
    const std::string_view verdict = check.Cell(0);
    if (verdict == "ok")
        return SQLITE_OK;
    reason = std::string(verdict);
    return SQLITE_CORRUPT;
}

bool ClosedCleanly(sqlite3* db) {
    return QueryInt(db, "SELECT count(*) FROM session WHERE name = 'closedCleanly' AND value = 1").value_or(0) > 0;
}

std::string RowsColumnsCheck(sqlite3* db) {
    Statement rows(db, "SELECT id, pos, checked, number, keyword, searches, google, yahoo, msn FROM rows LIMIT 0");
    Statement session(db, "SELECT name, value FROM session LIMIT 0");
    if (!rows || !session)
        return "it has another shape: " + std::string(sqlite3_errmsg(db));
    return {};
}

// Both tables of the values beside the cells, or neither, each of its shape.
std::string ExtrasColumnsCheck(sqlite3* db) {
    const auto tables = QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name IN ('extras', 'groups')");
    if (!tables)
        return sqlite3_errmsg(db);
    if (*tables == 0)
        return {};
    Statement extras(db, "SELECT id, " + std::string(kExtrasColumns) + " FROM extras LIMIT 0");
    Statement groups(db, "SELECT number, name FROM groups LIMIT 0");
    if (*tables != 2 || !extras || !groups)
        return "it has another shape: " + std::string(sqlite3_errmsg(db));
    return {};
}

} // namespace

struct JournalFile::Prepared {
    Statement insertOne, insertMany, update, remove, clear, value;
};

struct JournalFile::ExtrasPrepared {
    Statement put, remove, clear, clearGroups, putGroup;
};

JournalFile::JournalFile(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

JournalFile::~JournalFile() {
    prepared_.reset();
    extrasPrepared_.reset();
    sqlite3_close_v2(db_);
}

JournalFile::Opened JournalFile::Open(const std::string& path, Checking checking) {
    const HeapBound bound(path);
    Opened opened;
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<JournalFile> file(db ? new JournalFile(db, path) : nullptr);
    const auto fail = [&](int code, std::string reason = {}) {
        opened.status = StatusOf(code);
        if (reason.empty() && (code & 0xff) == SQLITE_NOMEM)
            reason = "a record claims more bytes than the file holds";
        opened.reason = reason.empty() ? Said(db, code) : std::move(reason);
        return std::move(opened);
    };
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // The log goes only when the journal ends, with the file itself: closing
    // needs no checkpoint, and a file set aside takes its log along.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Held from the first transaction to the close: a second copy of the
    // program finds the file busy and keeps no journal. Also keeps the log's
    // index in memory rather than in a shared file beside it.
    if ((rc = Exec(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
        return fail(rc);
    if ((rc = Exec(db, "BEGIN EXCLUSIVE")) != SQLITE_OK)
        return fail(rc);
    if (sqlite3_db_readonly(db, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    if (checking == Checking::Now && (rc = QuickCheck(db, opened.reason)) != SQLITE_OK)
        return fail(rc, opened.reason);
    const auto applicationId = QueryInt(db, "PRAGMA application_id");
    const auto version = QueryInt(db, "PRAGMA user_version");
    const auto objects = QueryInt(db, "SELECT count(*) FROM sqlite_master");
    if (!applicationId || !version || !objects)
        return fail(sqlite3_errcode(db));
    const bool fresh = *applicationId == 0 && *objects == 0;
    if (!fresh) {
        if (*applicationId != kApplicationId)
            return fail(SQLITE_NOTADB, "it is not a journal of this program");
        if (*version > kSchemaVersion) {
            opened.status = Status::Newer;
            return opened;
        }
        if (*version != kSchemaVersion)
            return fail(SQLITE_NOTADB, "it has another shape");
        if (std::string shape = RowsColumnsCheck(db); !shape.empty())
            return fail(SQLITE_NOTADB, std::move(shape));
        if (std::string shape = ExtrasColumnsCheck(db); !shape.empty())
            return fail(SQLITE_NOTADB, std::move(shape));
    }
    if ((rc = Exec(db, "COMMIT")) != SQLITE_OK)
        return fail(rc);
    // Pages that rows no longer need go back at each commit: after a
    // deletion the file is as small as what it holds.
    if (fresh && (rc = Exec(db, "PRAGMA auto_vacuum=FULL")) != SQLITE_OK)
        return fail(rc);

    // A write-ahead log: a commit appends to it and syncs it, so that a kill
    // or a power cut leaves the last commit whole and never a half-written one.
    {
        Statement mode(db, "PRAGMA journal_mode=WAL");
        if (!mode)
            return fail(sqlite3_errcode(db));
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW)
            return fail(rc);
        if (mode.Cell(0) != "wal")
            return fail(SQLITE_CANTOPEN, "it cannot keep a write-ahead log");
    }
    if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK)
        return fail(rc);
    // Once the log has grown past 4 MB, a commit moves it into the file and
    // empties it, so that a million rows do not lie on the disk twice.
    sqlite3_wal_hook(db, &TruncateLongLog, nullptr);
    if (fresh) {
        const std::string create = "BEGIN IMMEDIATE;" + std::string(kSchema) +
                                   "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if ((rc = Exec(db, create.c_str())) != SQLITE_OK) {
            const std::string reason = Said(db, rc);
            Exec(db, "ROLLBACK");
            return fail(rc, reason);
        }
    }
    opened.closedCleanly = ClosedCleanly(db);
    // Whether values beside the cells were ever kept: a file that never had
    // them gets their tables with the first one.
    file->extrasTables_ = QueryInt(db, "SELECT count(*) FROM sqlite_master WHERE name = 'extras'").value_or(0) > 0;
    if (checking == Checking::KeptLater) {
        if (opened.closedCleanly && !fresh) {
            // The whole pass over the file is CheckThrough's.
            opened.status = Status::Unfinished;
            opened.checkLater = true;
            opened.file = std::move(file);
            return opened;
        }
        if ((rc = QuickCheck(db, opened.reason)) != SQLITE_OK)
            return fail(rc, opened.reason);
    }
    const auto keywords = QueryInt(db, "SELECT count(*) FROM rows");
    const auto counts = QueryInt(db, "SELECT count(google) + count(yahoo) + count(msn) FROM rows");
    const auto next = QueryInt(db, "SELECT ifnull(max(pos) + 1, 0) FROM rows");
    if (!keywords || !counts || !next)
        return fail(sqlite3_errcode(db));
    file->nextPosition_ = *next;
    opened.keywords = *keywords;
    opened.counts = *counts;
    opened.status = *keywords > 0 ? Status::Unfinished : Status::Empty;
    opened.file = std::move(file);
    return opened;
}

std::string JournalFile::Read(SavedSession& into) {
    const HeapBound bound(path_);
    into = SavedSession{};
    Statement rows(db_, "SELECT checked, number, keyword, searches, google, yahoo, msn FROM rows ORDER BY pos");
    if (!rows)
        return sqlite3_errmsg(db_);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (rows.Int(0) != 0)
            into.checked.push_back(static_cast<int>(into.rows.size()));
        into.rows.Add({rows.Cell(1), rows.Cell(2), rows.Cell(3), rows.Cell(4), rows.Cell(5), rows.Cell(6)});
    }
    if (rc != SQLITE_DONE)
        return Said(db_, rc);
    Statement values(db_, "SELECT name, value FROM session");
    if (!values)
        return sqlite3_errmsg(db_);
    while ((rc = sqlite3_step(values.get())) == SQLITE_ROW) {
        const std::string_view name = values.Cell(0);
        if (name == "mainKeyword")
            into.values.mainKeyword = std::string(values.Cell(1));
        else if (name == "sortColumn")
            into.values.sortColumn = static_cast<int>(values.Int(1));
        else if (name == "sortAscending")
            into.values.sortAscending = values.Int(1) != 0;
    }
    if (rc != SQLITE_DONE)
        return Said(db_, rc);
    return ReadExtras(into);
}

std::string JournalFile::ReadRowExtras(SavedSession& into) {
    // The rows' whole order is ranked only for a file that holds values.
    if (QueryInt(db_, "SELECT EXISTS (SELECT 1 FROM extras)").value_or(0) == 0)
        return {};
    // The rows were read in the order of their places; a row's index is its
    // rank in that order.
    Statement extras(db_, "SELECT r.at, " + std::string(kExtrasColumns) +
                              " FROM extras JOIN (SELECT id, row_number() OVER (ORDER BY pos, id) - 1 AS at FROM "
                              "rows) r USING (id) ORDER BY r.at");
    if (!extras)
        return sqlite3_errmsg(db_);
    int rc;
    while ((rc = sqlite3_step(extras.get())) == SQLITE_ROW) {
        const long long at = extras.Int(0);
        if (at < 0 || static_cast<unsigned long long>(at) >= into.rows.size())
            continue;
        RowExtras row;
        VolumeExtras volume;
        volume.cpc = std::string(extras.Cell(1));
        if (!extras.IsNull(2) && extras.Int(2) >= 0 && extras.Int(2) <= 100)
            volume.competition.index = static_cast<int>(extras.Int(2));
        if (extras.Int(3) > 0 && extras.Int(3) <= static_cast<long long>(CompetitionLevel::High))
            volume.competition.level = static_cast<CompetitionLevel>(extras.Int(3));
        ReadMonthFigures(extras.Int(4), extras.Int(5), extras.Cell(6), volume.months);
        volume.notes = std::string(extras.Cell(7));
        if (!volume.Empty() || !volume.notes.empty())
            row.volume = std::move(volume);
        for (std::size_t c = 0; c < row.links.size(); ++c)
            row.links[c] = std::string(extras.Cell(8 + static_cast<int>(c)));
        row.titleCount = std::string(extras.Cell(11));
        constexpr long long kMostPlace = std::numeric_limits<std::uint32_t>::max();
        if (!extras.IsNull(12) && extras.Int(12) >= 0 && extras.Int(12) <= kMostPlace && extras.Int(13) >= 0 &&
            extras.Int(13) <= kMostPlace)
            row.group =
                GroupPlace{static_cast<std::uint32_t>(extras.Int(12)), static_cast<std::uint32_t>(extras.Int(13))};
        if (!row.Empty())
            into.extras.rows.emplace_back(static_cast<std::size_t>(at), std::move(row));
    }
    if (rc != SQLITE_DONE)
        return Said(db_, rc);
    return {};
}

std::string JournalFile::ReadExtras(SavedSession& into) {
    if (!extrasTables_)
        return {};
    if (std::string error = ReadRowExtras(into); !error.empty())
        return error;
    Statement groups(db_, "SELECT number, name FROM groups ORDER BY number");
    if (!groups)
        return sqlite3_errmsg(db_);
    // Groups are numbered from 0 without gaps; a gap ends the names, and
    // places beyond them are dropped when the groups are put back.
    int rc;
    while ((rc = sqlite3_step(groups.get())) == SQLITE_ROW &&
           groups.Int(0) == static_cast<long long>(into.extras.groupNames.size()))
        into.extras.groupNames.emplace_back(groups.Cell(1));
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return Said(db_, rc);
    return {};
}

std::string JournalFile::Write(const std::vector<JournalBatch>& batches, const std::atomic<bool>& stop) {
    if (!prepared_) {
        auto p = std::make_unique<Prepared>();
        std::string many = "INSERT INTO rows(id, pos, checked, number, keyword, searches, google, yahoo, msn) VALUES ";
        for (int r = 0; r < kRowsPerInsert; ++r)
            many += r == 0 ? "(?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?)";
        p->insertMany = Statement(db_, many);
        p->insertOne = Statement(db_, "INSERT INTO rows(id, pos, checked, number, keyword, searches, google, yahoo, "
                                      "msn) VALUES (?,?,?,?,?,?,?,?,?)");
        p->update = Statement(db_, "UPDATE rows SET checked = ?, number = ?, keyword = ?, searches = ?, google = ?, "
                                   "yahoo = ?, msn = ? WHERE id = ?");
        p->remove = Statement(db_, "DELETE FROM rows WHERE id = ?");
        p->clear = Statement(db_, "DELETE FROM rows");
        p->value = Statement(db_, "INSERT OR REPLACE INTO session(name, value) VALUES (?, ?)");
        if (!p->insertMany || !p->insertOne || !p->update || !p->remove || !p->clear || !p->value)
            return sqlite3_errmsg(db_);
        prepared_ = std::move(p);
    }
    std::size_t first = 0;
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (batches[i].whole)
            first = i;
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return Said(db_, rc);
    const long long nextPosition = nextPosition_;
    const bool extrasTables = extrasTables_;
    std::string error;
    for (std::size_t i = first; i < batches.size() && error.empty() && !stop; ++i)
        error = WriteBatch(batches[i], stop);
    // The values last kept count, also those of a batch the whole table
    // after it made needless.
    const auto last = std::find_if(batches.rbegin(), batches.rend(), [](const JournalBatch& b) { return b.values; });
    if (error.empty() && last != batches.rend())
        error = WriteValues(*last->values);
    if (error.empty() && !stop) {
        if ((rc = Exec(db_, "COMMIT")) == SQLITE_OK)
            return {};
        error = Said(db_, rc);
    }
    Exec(db_, "ROLLBACK");
    nextPosition_ = nextPosition;
    if (extrasTables_ != extrasTables) {
        // The tables made in this transaction went with it.
        extrasPrepared_.reset();
        extrasTables_ = extrasTables;
    }
    return error;
}

std::string JournalFile::WriteBatch(const JournalBatch& batch, const std::atomic<bool>& stop) {
    const Prepared& p = *prepared_;
    int rc;
    if (batch.whole) {
        if ((rc = p.clear.Run()) != SQLITE_DONE)
            return Said(db_, rc);
        nextPosition_ = 0;
        if (std::string error = InsertRows(batch.rows, batch.idBase, stop); !error.empty())
            return error;
    } else {
        for (RowId id : batch.removed) {
            p.remove.BindInt(1, static_cast<long long>(id));
            if ((rc = p.remove.Run()) != SQLITE_DONE)
                return Said(db_, rc);
        }
        for (std::size_t i = 0; i < batch.rows.size(); ++i) {
            const KeywordRow row = batch.rows[i];
            p.update.BindInt(1, row.Checked() ? 1 : 0);
            for (int c = 0; c < KeywordRow::kColumns; ++c)
                p.update.BindCell(2 + c, row.Cell(c));
            p.update.BindInt(8, static_cast<long long>(batch.idBase + row.Id()));
            if ((rc = p.update.Run()) != SQLITE_DONE)
                return Said(db_, rc);
        }
        if (std::string error = InsertRows(batch.added, batch.idBase, stop); !error.empty())
            return error;
    }
    return WriteExtras(batch);
}

std::string JournalFile::WriteExtras(const JournalBatch& batch) {
    // A table that never had values beside its cells writes nothing here.
    if (!extrasTables_ && (!batch.groupNames || batch.groupNames->empty()) &&
        std::all_of(batch.extras.begin(), batch.extras.end(), [](const auto& e) { return e.second.Empty(); }))
        return {};
    if (!extrasPrepared_) {
        int rc;
        if (!extrasTables_ && (rc = Exec(db_, kExtrasSchema)) != SQLITE_OK)
            return Said(db_, rc);
        extrasTables_ = true;
        auto p = std::make_unique<ExtrasPrepared>();
        std::string put = "INSERT OR REPLACE INTO extras(id, " + std::string(kExtrasColumns) + ") VALUES (?";
        for (int i = 0; i < 13; ++i)
            put += ",?";
        p->put = Statement(db_, put + ")");
        p->remove = Statement(db_, "DELETE FROM extras WHERE id = ?");
        p->clear = Statement(db_, "DELETE FROM extras");
        p->clearGroups = Statement(db_, "DELETE FROM groups");
        p->putGroup = Statement(db_, "INSERT INTO groups(number, name) VALUES (?, ?)");
        if (!p->put || !p->remove || !p->clear || !p->clearGroups || !p->putGroup)
            return sqlite3_errmsg(db_);
        extrasPrepared_ = std::move(p);
    }
    const ExtrasPrepared& p = *extrasPrepared_;
    int rc;
    if (batch.whole) {
        if ((rc = p.clear.Run()) != SQLITE_DONE)
            return Said(db_, rc);
    }
    for (RowId id : batch.removed) {
        p.remove.BindInt(1, static_cast<long long>(id));
        if ((rc = p.remove.Run()) != SQLITE_DONE)
            return Said(db_, rc);
    }
    for (const auto& [id, row] : batch.extras) {
        if (row.Empty()) {
            p.remove.BindInt(1, static_cast<long long>(id));
            if ((rc = p.remove.Run()) != SQLITE_DONE)
                return Said(db_, rc);
            continue;
        }
        const Statement& put = p.put;
        put.BindInt(1, static_cast<long long>(id));
        const VolumeExtras none;
        const VolumeExtras& volume = row.volume ? *row.volume : none;
        put.BindCell(2, volume.cpc);
        put.BindIntOrNull(3, volume.competition.index);
        put.BindInt(4, static_cast<long long>(volume.competition.level));
        const std::string months = MonthFiguresText(volume.months);
        put.BindIntOrNull(5, months.empty() ? std::nullopt : std::optional<long long>(volume.months.lastYear));
        put.BindIntOrNull(6, months.empty() ? std::nullopt : std::optional<long long>(volume.months.lastMonth));
        put.BindCell(7, months);
        put.BindCell(8, volume.notes);
        for (std::size_t c = 0; c < row.links.size(); ++c)
            put.BindCell(9 + static_cast<int>(c), row.links[c]);
        put.BindCell(12, row.titleCount);
        put.BindIntOrNull(13, row.group ? std::optional<long long>(row.group->group) : std::nullopt);
        put.BindIntOrNull(14, row.group ? std::optional<long long>(row.group->member) : std::nullopt);
        if ((rc = put.Run()) != SQLITE_DONE)
            return Said(db_, rc);
    }
    if (batch.groupNames) {
        if ((rc = p.clearGroups.Run()) != SQLITE_DONE)
            return Said(db_, rc);
        for (std::size_t g = 0; g < batch.groupNames->size(); ++g) {
            p.putGroup.BindInt(1, static_cast<long long>(g));
            p.putGroup.BindCell(2, (*batch.groupNames)[g]);
            if ((rc = p.putGroup.Run()) != SQLITE_DONE)
                return Said(db_, rc);
        }
    }
    return {};
}

std::string JournalFile::WriteValues(const SessionValues& values) {
    const Statement& put = prepared_->value;
    int rc;
    put.BindCell(1, "mainKeyword");
    put.BindCell(2, values.mainKeyword);
    if ((rc = put.Run()) != SQLITE_DONE)
        return Said(db_, rc);
    put.BindCell(1, "sortColumn");
    put.BindInt(2, values.sortColumn);
    if ((rc = put.Run()) != SQLITE_DONE)
        return Said(db_, rc);
    put.BindCell(1, "sortAscending");
    put.BindInt(2, values.sortAscending ? 1 : 0);
    if ((rc = put.Run()) != SQLITE_DONE)
        return Said(db_, rc);
    return {};
}

std::string JournalFile::InsertRows(const KeywordRows& rows, RowId idBase, const std::atomic<bool>& stop) {
    const Prepared& p = *prepared_;
    std::size_t i = 0;
    const auto bind = [&](const Statement& s, int slot, std::size_t index) {
        const KeywordRow row = rows[index];
        const int at = slot * kRowValues;
        s.BindInt(at + 1, static_cast<long long>(idBase + row.Id()));
        s.BindInt(at + 2, nextPosition_++);
        s.BindInt(at + 3, row.Checked() ? 1 : 0);
        for (int c = 0; c < KeywordRow::kColumns; ++c)
            s.BindCell(at + 4 + c, row.Cell(c));
    };
    int rc;
    while (rows.size() - i >= kRowsPerInsert) {
        for (int slot = 0; slot < kRowsPerInsert; ++slot)
            bind(p.insertMany, slot, i + static_cast<std::size_t>(slot));
        if ((rc = p.insertMany.Run()) != SQLITE_DONE)
            return Said(db_, rc);
        i += kRowsPerInsert;
        if (i % kRowsBetweenStops == 0 && stop)
            return {};
    }
    for (; i < rows.size(); ++i) {
        bind(p.insertOne, 0, i);
        if ((rc = p.insertOne.Run()) != SQLITE_DONE)
            return Said(db_, rc);
    }
    return {};
}

std::string JournalFile::CheckThrough() {
    const HeapBound bound(path_);
    std::string reason;
    int rc = QuickCheck(db_, reason);
    if (rc == SQLITE_OK) {
        const auto next = QueryInt(db_, "SELECT ifnull(max(pos) + 1, 0) FROM rows");
        if (next)
            nextPosition_ = *next;
        else
            rc = sqlite3_errcode(db_);
    }
    if (rc == SQLITE_OK)
        return {};
    if (reason.empty())
        reason = (rc & 0xff) == SQLITE_NOMEM ? "a record claims more bytes than the file holds" : Said(db_, rc);
    return reason;
}

void JournalFile::Interrupt() {
    sqlite3_interrupt(db_);
}

std::string JournalFile::MarkClosedCleanly(bool closed) {
    const char* sql = closed ? "INSERT OR REPLACE INTO session(name, value) VALUES ('closedCleanly', 1)"
                             : "DELETE FROM session WHERE name = 'closedCleanly'";
    const int rc = Exec(db_, sql);
    return rc == SQLITE_OK ? std::string() : Said(db_, rc);
}

std::string JournalFile::FoldLog() {
    Statement mode(db_, "PRAGMA journal_mode=DELETE");
    if (!mode)
        return Said(db_, sqlite3_errcode(db_));
    const int rc = sqlite3_step(mode.get());
    if (rc != SQLITE_ROW)
        return Said(db_, rc);
    return mode.Cell(0) == "delete" ? std::string() : "the write-ahead log could not be folded in";
}

std::string JournalFile::SetAside(const std::string& path, const std::string& stamp) {
    const std::string base = path.size() > 3 && path.ends_with(".db") ? path.substr(0, path.size() - 3) : path;
    for (int n = 1; n < 100; ++n) {
        const std::string aside = base + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".db";
        if (FileExists(aside))
            continue;
        if (!RenameNoReplace(path, aside))
            return {};
        // The log holds the last commits: without it the file set aside
        // would be older than the session.
        for (const char* companion : {"-wal", "-journal"})
            if (FileExists(path + companion))
                RenameNoReplace(path + companion, aside + companion);
        return aside;
    }
    return {};
}

bool JournalFile::Remove(const std::string& path) {
    // The file first: a kill between the two leaves a log without its file,
    // which SQLite drops when it next makes the file, never a file without
    // its last commits that the next start would offer to bring back.
    for (const char* companion : {"", "-wal", "-journal", "-shm"})
        std::remove((path + companion).c_str());
    return !FileExists(path) && !FileExists(path + "-wal");
}

} // namespace tw
