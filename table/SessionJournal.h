#pragma once

#include "table/core/JournalFile.h"
#include "table/core/TableJournal.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tw {

// The journal of this session, a file in the user's data folder that holds
// the table, the main keyword and the sort as they change.
//
// Made at start, before anything else is shown. When the last session ended
// without a clean close, it asks whether to bring it back: "Yes" keeps it
// for TakeRestored, "No" sets its file aside under a dated name and starts
// empty. When no journal can be kept (a full disk, a folder that cannot be
// written, a second copy of the program, a file of a newer version) it says
// so once and the program goes on without one; a damaged file is set aside
// and a new journal started. A clean close calls CloseKeeping: the session
// stays for the next start, which shows it without a question (End removes
// the file instead).
//
// A journal of more than kReadAtOnceBytes is checked through and read on a
// thread of its own, so that the window can show and answer meanwhile:
// Restoring() holds until Restored is emitted, and only then does
// TakeRestored have the session. A crash's question still comes first.
class SessionJournal : public QObject {
    Q_OBJECT
public:
    // Changes reach the writer this long after the first of them.
    static constexpr int kHandoffMs = 200;
    // A journal up to this size (some 10,000 rows) is read before the window
    // is made: a few milliseconds, and the window shows its rows from its
    // first paint.
    static constexpr long long kReadAtOnceBytes = 512 * 1024;

    explicit SessionJournal(const std::string& folder, QObject* parent = nullptr);
    ~SessionJournal() override;

    // The session the user chose to bring back; given out once.
    std::optional<SavedSession> TakeRestored();
    bool Keeping() const { return journal_ != nullptr; }
    // Whether a session is still being read on its thread.
    bool Restoring() const { return reading_ != nullptr; }

    void Follow(KeywordTable& table);
    void Unfollow();
    void KeepValues(const SessionValues& values);
    // Writes what is waiting and returns once it is on disk.
    bool WaitWritten();
    // Whether every change so far is on disk.
    bool Written() const { return journal_ && journal_->Written(); }
    // Whether a change waits for the handoff to the writer.
    bool Pending() const { return journal_ && journal_->Pending(); }
    void End();
    // The clean close of the program: keeps the session for the next start,
    // which shows it again without a question (a table without rows ends
    // as End does).
    void CloseKeeping();

    const std::string& Path() const { return path_; }

signals:
    // The read on its thread has ended: TakeRestored has the session, or
    // nothing when the file turned out damaged (set aside, as at Open).
    // Not emitted when CloseKeeping, End or the destructor cut it short.
    void Restored();

private:
    // A session read on a thread of its own; what it read waits here until
    // the thread has ended.
    struct Reading {
        std::unique_ptr<JournalFile> file;
        SavedSession session;
        std::string reason;
        std::thread thread;
    };

    void Open();
    // checkLater: the file still wants CheckThrough before its rows.
    void ReadApart(std::unique_ptr<JournalFile> file, bool checkLater);
    void ReadingDone();
    // Stops a read under way and waits for its thread: the file as the read
    // left it (every row still in it), or null when none was under way.
    std::unique_ptr<JournalFile> StopReading();
    // Keeps a session read back, or sets aside a file found damaged only
    // while reading.
    void Restore(std::unique_ptr<JournalFile> file, SavedSession session, const std::string& reason);
    void SetAsideDamaged(const std::string& reason);
    void Start(std::unique_ptr<JournalFile> file);
    // Sets the file aside; its new name, or empty after saying why not.
    std::string SetAside();
    void Faulted(const std::string& reason);

    std::string folder_;
    std::string path_;
    std::unique_ptr<TableJournal> journal_;
    std::optional<SavedSession> restored_;
    std::unique_ptr<Reading> reading_;
    QTimer handoff_;
};

// Where the journal is kept: the user's data folder for the program.
std::string JournalFolder();

} // namespace tw
