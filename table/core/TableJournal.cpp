#include "table/core/TableJournal.h"

#include "table/core/JournalExtras.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tw {

TableJournal::TableJournal(std::unique_ptr<JournalFile> file, std::function<void(const std::string&)> faulted)
    : file_(std::move(file)), faulted_(std::move(faulted)) {
    writer_ = std::thread([this] { WriteLoop(); });
}

TableJournal::~TableJournal() {
    Unfollow();
    StopWriter();
}

void TableJournal::Follow(KeywordTable& table) {
    Unfollow();
    table_ = &table;
    table_->AddListener(this);
    NoteWhole();
}

void TableJournal::Unfollow() {
    if (table_)
        table_->RemoveListener(this);
    table_ = nullptr;
}

void TableJournal::KeepValues(const SessionValues& values) {
    if (values == values_)
        return;
    values_ = values;
    valuesChanged_ = true;
    MarkPending();
}

void TableJournal::MarkPending() {
    if (pending_ || ended_)
        return;
    pending_ = true;
    if (OnPending)
        OnPending();
}

void TableJournal::NoteWhole() {
    ForgetNotes();
    whole_ = true;
    MarkPending();
}

void TableJournal::BeforeInsert(int first, int) {
    insertedFirst_ = first;
    // Rows put back by an undo come between others, or with identities the
    // file may still hold: they have no place in the file's order of
    // positions, so the whole table is written.
    insertedBetween_ = first != table_->RowCount();
    nextIdBefore_ = table_->NextId();
}

void TableJournal::AfterInsert() {
    if (!whole_ && (insertedBetween_ || table_->IdAt(insertedFirst_) < nextIdBefore_))
        NoteWhole();
    // New rows are added at the end, with identities above every earlier
    // one: the new rows are those from this identity on.
    if (!whole_ && !firstNewId_)
        firstNewId_ = table_->IdAt(insertedFirst_);
    MarkPending();
}

void TableJournal::BeforeRemove(int first, int last) {
    if (!whole_)
        for (int row = first; row <= last; ++row)
            if (const RowId id = table_->IdAt(row); AlreadyWritten(id))
                removed_.push_back(id);
    MarkPending();
}

void TableJournal::BeforeReset() {
    NoteWhole();
}

void TableJournal::BeforeReorder() {
    // Every row moves: the whole table costs the writer no more than a new
    // place for each row, and nothing here.
    NoteWhole();
}

void TableJournal::CellsChanged(int firstRow, int lastRow, int, int) {
    NoteChanged(firstRow, lastRow);
}

void TableJournal::ExtrasChanged(int firstRow, int lastRow) {
    // The row's cells are written again with its values: few rows change
    // this way, and most of them change a cell in the same turn.
    NoteChanged(firstRow, lastRow);
}

void TableJournal::NoteChanged(int firstRow, int lastRow) {
    if (!whole_) {
        if (lastRow - firstRow + 1 > table_->RowCount() / 2) {
            NoteWhole();
        } else {
            for (int row = firstRow; row <= lastRow; ++row)
                if (const RowId id = table_->IdAt(row); AlreadyWritten(id))
                    changed_.push_back(id);
        }
    }
    MarkPending();
}

JournalBatch TableJournal::TakeBatch() {
    JournalBatch batch;
    if (table_) {
        const KeywordTable& table = *table_;
        const int rows = table.RowCount();
        batch.idBase = table.IdBase();
        std::vector<int> changedAt;
        std::vector<int> addedAt;
        // New groups move many rows at once.
        if (table.Extras().GroupsVersion() != groupsVersion_)
            whole_ = true;
        if (!whole_ && rows > 0) {
            std::sort(changed_.begin(), changed_.end());
            changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
            for (RowId id : changed_)
                if (const auto at = table.PositionOf(id))
                    changedAt.push_back(*at);
            std::sort(changedAt.begin(), changedAt.end());
            if (firstNewId_) {
                int from = rows;
                while (from > 0 && table.IdAt(from - 1) >= *firstNewId_)
                    --from;
                addedAt.resize(static_cast<std::size_t>(rows - from));
                std::iota(addedAt.begin(), addedAt.end(), from);
            }
            // Copying row by row costs more than copying the storage as it
            // lies once most rows changed.
            if (changedAt.size() + addedAt.size() > static_cast<std::size_t>(rows) / 2)
                whole_ = true;
        }
        if (whole_ || rows == 0) {
            batch.whole = true;
            batch.rows = table.CopyRows();
            AddAllExtras(table, batch);
            extrasHanded_ = !batch.extras.empty() || !batch.groupNames->empty();
        } else {
            batch.rows = table.CopyRows(changedAt);
            batch.added = table.CopyRows(addedAt);
            batch.removed = std::move(removed_);
            // A table that never had values beside its cells hands none.
            if (extrasHanded_ || !table.Extras().Empty()) {
                AddRowExtras(table, changedAt, batch);
                AddRowExtras(table, addedAt, batch);
                extrasHanded_ = true;
            }
        }
        groupsVersion_ = table.Extras().GroupsVersion();
    }
    if (valuesChanged_)
        batch.values = values_;
    valuesChanged_ = false;
    ForgetNotes();
    return batch;
}

void TableJournal::ForgetNotes() {
    whole_ = false;
    changed_ = {};
    removed_ = {};
    firstNewId_.reset();
}

void TableJournal::Handoff() {
    if (!pending_ || ended_)
        return;
    pending_ = false;
    if (failed_) {
        ForgetNotes();
        return;
    }
    JournalBatch batch = TakeBatch();
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(batch));
        ++handedOff_;
    }
    wake_.notify_one();
}

bool TableJournal::WaitWritten() {
    Handoff();
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return writtenCount_ >= handedOff_ || failed_ || stopping_; });
    return writtenCount_ >= handedOff_ && !failed_ && !stopping_;
}

bool TableJournal::Written() {
    const std::lock_guard lock(mutex_);
    return !pending_ && writtenCount_ >= handedOff_ && !failed_ && !stopping_;
}

void TableJournal::End() {
    ended_ = true;
    pending_ = false;
    Unfollow();
    StopWriter();
    if (!file_)
        return;
    const std::string path = file_->Path();
    file_.reset();
    JournalFile::Remove(path);
}

bool TableJournal::CloseKeeping() {
    if (!file_ || !table_ || table_->RowCount() == 0 || !WaitWritten()) {
        End();
        return false;
    }
    ended_ = true;
    pending_ = false;
    Unfollow();
    StopWriter();
    // The writer has stopped: the file is this thread's again.
    if (!file_->MarkClosedCleanly(true).empty()) {
        file_.reset();
        // Unmarked, the next start would ask as after a crash: still whole.
        return false;
    }
    file_.reset();
    return true;
}

void TableJournal::StopWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_ = true;
    wake_.notify_all();
    written_.notify_all();
    if (writer_.joinable())
        writer_.join();
}

void TableJournal::WriteLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_)
            return;
        std::vector<JournalBatch> batches = std::exchange(queue_, {});
        lock.unlock();
        const std::string error = failed_ ? std::string() : file_->Write(batches, stop_);
        const std::size_t count = batches.size();
        // Large batches are freed here, not while the table's thread waits
        // for the lock.
        batches.clear();
        if (!error.empty())
            failed_ = true;
        lock.lock();
        writtenCount_ += count;
        written_.notify_all();
        if (!error.empty() && faulted_) {
            lock.unlock();
            faulted_(error);
            lock.lock();
        }
    }
}

} // namespace tw
