#pragma once

#include "table/core/KeywordTable.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace tw {

// What a session keeps besides its rows.
struct SessionValues {
    std::string mainKeyword;
    int sortColumn = -1;
    bool sortAscending = true;
    bool operator==(const SessionValues&) const = default;
};

// The table as it stood at one moment, for the journal to write: the whole
// table, or what changed since the moment before.
struct JournalBatch {
    bool whole = false;
    // Identities in rows and added count from this one (KeywordTable::IdBase).
    RowId idBase = 0;
    // Whole: every row in display order. Else the rows whose cells or check
    // mark changed.
    KeywordRows rows;
    // Rows appended since the moment before, in display order (not whole).
    KeywordRows added;
    // Rows gone since the moment before (not whole).
    std::vector<RowId> removed;
    std::optional<SessionValues> values;
    // The values beside the cells (KeywordExtras), by identity (absolute).
    // Whole: every row's that has some. Else the rows in rows and added
    // whose values may have changed; an empty value drops the row's. Empty
    // while the table never had any, so that such a table writes nothing
    // more than its cells.
    std::vector<std::pair<RowId, RowExtras>> extras;
    // The groups' names, when they changed (always with a whole table that
    // has values beside its cells).
    std::optional<std::vector<std::string>> groupNames;
};

// The values beside the cells that a journal kept: each with the index of
// its row in SavedSession::rows, ascending, and the groups' names.
struct SavedExtras {
    std::vector<std::pair<std::size_t, RowExtras>> rows;
    std::vector<std::string> groupNames;
};

// A session as its journal kept it: the rows in display order (unticked),
// the positions of those ticked, and the values.
struct SavedSession {
    KeywordRows rows;
    std::vector<int> checked;
    SessionValues values;
    SavedExtras extras;
};

// Gives the rows of a table just filled from a saved session (in the same
// order) their values back, and the groups; tells the table's listeners.
void RestoreExtras(KeywordTable& table, SavedExtras saved);

// The journal of one session: a SQLite database in WAL mode that holds the
// rows (identity, place in the display order, check mark, six cells) and the
// session values. The file stays locked for as long as it is open, so that
// a second copy of the program cannot write into it.
class JournalFile {
public:
    enum class Status {
        // Nothing to bring back: a new file, an empty one, or a finished
        // session without rows. Ready for writing.
        Empty,
        // Rows of a session that did not end cleanly. Ready for reading,
        // then for writing.
        Unfinished,
        // Another program holds the file.
        Locked,
        // Not a database, a damaged one, or one of another shape: it can be
        // set aside.
        Damaged,
        // The journal of a newer version of the program: left alone.
        Newer,
        // The file or its folder cannot be opened or written.
        Unusable,
    };
    struct Opened {
        Status status = Status::Unusable;
        // What SQLite or the check said, for Damaged and Unusable.
        std::string reason;
        // Open for Empty and Unfinished.
        std::unique_ptr<JournalFile> file;
        // What an unfinished session holds: its rows, and its cells with a
        // count in one of the three engine columns.
        long long keywords = 0;
        long long counts = 0;
        // Unfinished only: the session was closed cleanly and kept (a hot
        // exit), so it comes back without a question.
        bool closedCleanly = false;
        // A kept session opened with Checking::KeptLater: the file is locked
        // and of the right shape, but CheckThrough is still to pass over it
        // (keywords and counts are not known).
        bool checkLater = false;
    };
    enum class Checking {
        // Every page before Open returns.
        Now,
        // A session kept at a clean close is left for CheckThrough, on a
        // thread of its own if need be; any other file is checked now.
        KeptLater,
    };

    // Opens or creates the journal at path (its folder must exist) and
    // checks it through.
    static Opened Open(const std::string& path, Checking checking = Checking::Now);
    // The pass over every page that Open left for later; empty when the file
    // is sound, else what is wrong with it (it is then to be set aside).
    std::string CheckThrough();
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const std::string& Path() const { return path_; }

    // Reads the session into into; empty when read, else what SQLite said.
    std::string Read(SavedSession& into);
    // Cuts short what another thread is reading or writing in the file (it
    // then answers with SQLite's "interrupted"); safe from any thread while
    // the file is open.
    void Interrupt();
    // Writes the batches in one transaction, the last whole one and those
    // after it. Empty when written, else what SQLite said; the file then
    // holds what it held before. stop is looked at between rows: a stop
    // leaves the file as it was and answers empty.
    std::string Write(const std::vector<JournalBatch>& batches, const std::atomic<bool>& stop);

    // Marks the session as closed cleanly and kept, or takes the mark away
    // (once its next session has begun, so that a crash asks again). Empty
    // when written, else what SQLite said.
    std::string MarkClosedCleanly(bool closed);

    // Moves everything into the file and gives up the write-ahead log, so
    // that the file alone holds the session (a copy made of it, a project).
    // Empty when done, else what SQLite said.
    std::string FoldLog();
    // Moves a journal file that is not open (with the log beside it) to
    // <name>-<stamp>.db in its folder, or -<stamp>-2 and on when that is
    // taken; the new path, or empty when it could not be moved.
    static std::string SetAside(const std::string& path, const std::string& stamp);
    // Removes a journal file that is not open, with the files SQLite keeps
    // beside it; whether none is left.
    static bool Remove(const std::string& path);

private:
    JournalFile(sqlite3* db, std::string path);
    struct Prepared;
    struct ExtrasPrepared;
    std::string WriteBatch(const JournalBatch& batch, const std::atomic<bool>& stop);
    std::string WriteValues(const SessionValues& values);
    std::string InsertRows(const KeywordRows& rows, RowId idBase, const std::atomic<bool>& stop);
    std::string WriteExtras(const JournalBatch& batch);
    std::string ReadExtras(SavedSession& into);
    std::string ReadRowExtras(SavedSession& into);

    sqlite3* db_;
    std::unique_ptr<Prepared> prepared_;
    std::unique_ptr<ExtrasPrepared> extrasPrepared_;
    // Whether the file holds the tables of the values beside the cells.
    bool extrasTables_ = false;
    std::string path_;
    // The place in the display order that the next appended row takes.
    long long nextPosition_ = 0;
};

} // namespace tw
