#pragma once

#include "table/core/JournalFile.h"
#include "table/core/KeywordTable.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tw {

// Keeps a table and the session values in a journal file as they change.
//
// The table's changes are noted as they happen, on the thread that makes
// them, by identity and cheaply. Handoff, called on that thread a little
// after a change (OnPending says when one is waiting), copies what changed
// as the table stands then and hands it to a writer thread, which writes
// each handoff, or several together, in one transaction. So the file always
// holds the table as it stood at one handoff, never a half-made change, and
// the thread that changes the table never waits for the disk: a million
// rows cost it one copy of their storage, the writer about a second.
class TableJournal : private KeywordTableListener {
public:
    // faulted is called once, on the writer thread, with what SQLite said
    // when the file could not be written; nothing is written after that.
    TableJournal(std::unique_ptr<JournalFile> file, std::function<void(const std::string&)> faulted);
    // Stops the writer; the file keeps what was written last.
    ~TableJournal() override;
    TableJournal(const TableJournal&) = delete;
    TableJournal& operator=(const TableJournal&) = delete;

    // Starts with the whole table as it stands, then follows its changes.
    void Follow(KeywordTable& table);
    void Unfollow();
    void KeepValues(const SessionValues& values);

    // Called on the first change after a handoff.
    std::function<void()> OnPending;
    bool Pending() const { return pending_; }
    void Handoff();
    // Hands off and waits until everything so far is written; false when
    // the journal failed or ended.
    bool WaitWritten();
    // Whether everything so far is written, without waiting.
    bool Written();
    // Ends the journal for good: the writer stops at once, the file is
    // closed and removed. A clean close of the program does this.
    void End();
    // A clean close that keeps the session for the next start (a hot exit):
    // writes what waits, marks the file, and leaves it in place. A table
    // without rows ends as End does. Whether the session was kept.
    bool CloseKeeping();
    bool Failed() const { return failed_; }

private:
    void BeforeInsert(int first, int last) override;
    void AfterInsert() override;
    void BeforeRemove(int first, int last) override;
    void AfterRemove() override {}
    void BeforeReset() override;
    void AfterReset() override {}
    void CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override;
    void ExtrasChanged(int firstRow, int lastRow) override;
    void BeforeReorder() override;
    void AfterReorder(const std::vector<int>&) override {}

    void NoteChanged(int firstRow, int lastRow);
    void MarkPending();
    void NoteWhole();
    bool AlreadyWritten(RowId id) const { return !firstNewId_ || id < *firstNewId_; }
    JournalBatch TakeBatch();
    void ForgetNotes();
    void StopWriter();
    void WriteLoop();

    // The thread of the table.
    KeywordTable* table_ = nullptr;
    bool pending_ = false;
    bool ended_ = false;
    bool whole_ = false;
    std::vector<RowId> changed_;
    std::vector<RowId> removed_;
    // Identities from here on were added since the last handoff.
    std::optional<RowId> firstNewId_;
    int insertedFirst_ = 0;
    bool insertedBetween_ = false;
    RowId nextIdBefore_ = 0;
    SessionValues values_;
    bool valuesChanged_ = false;
    // Values beside the cells went to the writer since the last whole table
    // without any: from then on a changed row's values go with its cells.
    bool extrasHanded_ = false;
    // KeywordExtras::GroupsVersion at the last handoff.
    std::uint64_t groupsVersion_ = 0;
    std::uint64_t handedOff_ = 0;

    // Shared with the writer.
    std::unique_ptr<JournalFile> file_;
    std::function<void(const std::string&)> faulted_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::vector<JournalBatch> queue_;
    std::uint64_t writtenCount_ = 0;
    bool stopping_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::thread writer_;
};

} // namespace tw
