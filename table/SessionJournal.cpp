/*
 * Keeps a crash journal of the table in a file inside a given folder, and decides at startup what
 * to do with a journal left by the last session. Open creates the folder and opens the file, then
 * acts on the file's status. It starts a fresh TableJournal, restores an unfinished session (on a
 * worker thread when the file is large), sets a damaged file aside and opens again, or goes on
 * without a journal after a message. A restored session waits in restored_ until TakeRestored. The
 * other calls pass through to the writer only while one is running.
 */
#include "table/SessionJournal.h"

#include "ui/MessageBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tw {

namespace {
constexpr const char* kFileName = "journal.db";
constexpr const char* kCrashLosesTable = "a crash would lose the table, so save your results now and then.";

std::string RestoreQuestion(long long keywords, long long counts) {
    return "The last session ended unexpectedly with " + std::to_string(keywords) + " keywords and " +
           std::to_string(counts) + " counts. Restore it?";
}

// Reads a session back and takes away its mark of a clean close, so that a
// crash from now on asks again; empty when done, else what SQLite said.
std::string ReadBack(JournalFile& file, SavedSession& session) {
    std::string reason = file.Read(session);
    // The clean-close mark is cleared only after a successful read; a failed read returns the
    // read's own reason and leaves the mark as it was.
    if (reason.empty())
        reason = file.MarkClosedCleanly(false);
    return reason;
}

std::string FileNamePartOf(const std::string& path) {
    // Decodes the 8-bit path, takes its last component and encodes it back, so the message names
    // the set-aside file alone.
    return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).fileName()).toStdString();
}
} // namespace

std::string JournalFolder() {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
}

SessionJournal::SessionJournal(const std::string& folder, QObject* parent) : QObject(parent), folder_(folder) {
    handoff_.setSingleShot(true);
    handoff_.setInterval(kHandoffMs);
    // The timer is single-shot and OnPending restarts it, so a burst of changes leads to one
    // Handoff kHandoffMs after the last change.
    connect(&handoff_, &QTimer::timeout, this, [this] {
        if (journal_)
            journal_->Handoff();
    });
    Open();
}

SessionJournal::~SessionJournal() {
    // The reader and the writer go first: they may still be reporting to
    // this object.
    StopReading();
    journal_.reset();
}

void SessionJournal::Open() {
    const QString folder = QFile::decodeName(folder_.c_str());
    // When folder_ is empty or cannot be created, path_ stays empty and journal_ stays null, so
    // every later call that forwards to the journal does nothing.
    if (folder_.empty() || !QDir().mkpath(folder)) {
        ShowMessageBox("No journal can be kept in " + folder_ +
                       ": the folder cannot be made. The program goes on "
                       "without one: " +
                       kCrashLosesTable);
        return;
    }
    path_ = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kFileName))).toStdString();
    // A large file: its pass over every page and its rows on a thread of
    // their own, after a crash's question.
    const QString file = QFile::decodeName(path_.c_str());
    // The size includes the companion -wal file, since its pages are read as well.
    const bool large = QFileInfo(file).size() + QFileInfo(file + QStringLiteral("-wal")).size() > kReadAtOnceBytes;
    JournalFile::Opened opened =
        JournalFile::Open(path_, large ? JournalFile::Checking::KeptLater : JournalFile::Checking::Now);
    switch (opened.status) {
    case JournalFile::Status::Empty:
        Start(std::move(opened.file));
        return;
    case JournalFile::Status::Unfinished:
        // Kept at a clean close: back without a question.
        if (opened.closedCleanly || ShowMessageBox(RestoreQuestion(opened.keywords, opened.counts), mbYesNo) == mrYes) {
            if (large) {
                // ReadApart returns at once; Restore and the Restored signal follow later, in
                // ReadingDone.
                ReadApart(std::move(opened.file), opened.checkLater);
                return;
            }
            SavedSession session;
            const std::string reason = ReadBack(*opened.file, session);
            Restore(std::move(opened.file), std::move(session), reason);
        } else {
            opened.file.reset();
            // Opens again only after a successful set-aside; a failed set-aside has already shown
            // its message, and the program goes on without a journal.
            if (!SetAside().empty())
                Open();
        }
        return;
    case JournalFile::Status::Damaged:
        opened.file.reset();
        SetAsideDamaged(opened.reason);
        return;
    case JournalFile::Status::Locked:
        ShowMessageBox("The program is already running and keeps its journal in " + folder_ +
                       ". This window goes on without one: " + kCrashLosesTable);
        return;
    case JournalFile::Status::Newer:
        ShowMessageBox("The journal in " + folder_ +
                       " was written by a newer version of the program and is left as it is. The program goes on "
                       "without one: " +
                       kCrashLosesTable);
        return;
    case JournalFile::Status::Unusable:
        ShowMessageBox("No journal can be kept in " + folder_ + " (" + opened.reason +
                       "). The program goes on without one: " + kCrashLosesTable);
        return;
    }
}

void SessionJournal::ReadApart(std::unique_ptr<JournalFile> file, bool checkLater) {
    reading_ = std::make_unique<Reading>();
    reading_->file = std::move(file);
    Reading* reading = reading_.get();
    // The thread reaches its Reading through a raw pointer, while reading_ owns the Reading until
    // ReadingDone or StopReading joins the thread.
    reading->thread = std::thread([this, reading, checkLater] {
        if (checkLater)
            reading->reason = reading->file->CheckThrough();
        if (reading->reason.empty())
            reading->reason = ReadBack(*reading->file, reading->session);
        // The completion is queued to this object's thread, so ReadingDone runs on the event loop
        // and never on the worker.
        QMetaObject::invokeMethod(
            this, [this] { ReadingDone(); }, Qt::QueuedConnection);
    });
}

void SessionJournal::ReadingDone() {
    // Cut short meanwhile: the file is closed, nothing to show.
    if (!reading_)
        return;
    reading_->thread.join();
    const std::unique_ptr<Reading> reading = std::move(reading_);
    Restore(std::move(reading->file), std::move(reading->session), reading->reason);
    emit Restored();
}

std::unique_ptr<JournalFile> SessionJournal::StopReading() {
    if (!reading_)
        return nullptr;
    reading_->file->Interrupt();
    reading_->thread.join();
    // Returns the file still open, so CloseKeeping can mark it clean and End can tell that a read
    // was under way.
    std::unique_ptr<JournalFile> file = std::move(reading_->file);
    reading_.reset();
    return file;
}

void SessionJournal::Restore(std::unique_ptr<JournalFile> file, SavedSession session, const std::string& reason) {
    if (reason.empty()) {
        restored_ = std::move(session);
        Start(std::move(file));
        return;
    }
    // The file is released before it is set aside and a new journal is opened in its place.
    file.reset();
    SetAsideDamaged(reason);
}

void SessionJournal::SetAsideDamaged(const std::string& reason) {
    const std::string aside = SetAside();
    if (aside.empty())
        return;
    ShowMessageBox("The journal of the last session could not be read (" + reason + "). It was set aside as " +
                   FileNamePartOf(aside) + " in " + folder_ + ", and a new one is kept from now on.");
    Open();
}

std::string SessionJournal::SetAside() {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
    // A stamp down to the second names the set-aside copy; an empty result means the file could
    // not be moved.
    std::string aside = JournalFile::SetAside(path_, stamp);
    if (aside.empty())
        ShowMessageBox("The journal of the last session could not be set aside in " + folder_ +
                       ". The program goes on without one: " + kCrashLosesTable);
    return aside;
}

void SessionJournal::Start(std::unique_ptr<JournalFile> file) {
    journal_ = std::make_unique<TableJournal>(std::move(file), [this](const std::string& reason) {
        // On the writer's thread: the message waits for the window's.
        QMetaObject::invokeMethod(
            this, [this, reason] { Faulted(reason); }, Qt::QueuedConnection);
    });
    journal_->OnPending = [this] { handoff_.start(); };
}

void SessionJournal::Faulted(const std::string& reason) {
    // Stopping the timer keeps Handoff from being called on a writer that has failed; journal_
    // itself stays in place.
    handoff_.stop();
    ShowMessageBox("The journal can no longer be written (" + reason + "). The table is all here, but from now on " +
                   kCrashLosesTable);
}

std::optional<SavedSession> SessionJournal::TakeRestored() {
    // std::exchange leaves restored_ empty, so a second call yields nullopt.
    return std::exchange(restored_, std::nullopt);
}

void SessionJournal::Follow(KeywordTable& table) {
    if (journal_)
        journal_->Follow(table);
}

void SessionJournal::Unfollow() {
    if (journal_)
        journal_->Unfollow();
}

void SessionJournal::KeepValues(const SessionValues& values) {
    if (journal_)
        journal_->KeepValues(values);
}

bool SessionJournal::WaitWritten() {
    // Returns false when no journal is running, so a missing journal is never taken as written.
    return journal_ && journal_->WaitWritten();
}

void SessionJournal::CloseKeeping() {
    // The timer is stopped first so that no Handoff fires into a journal that is being closed or
    // reset.
    handoff_.stop();
    if (std::unique_ptr<JournalFile> file = StopReading()) {
        // Closed before the rows were in: the file holds them all still, and
        // the next start shows them again.
        file->MarkClosedCleanly(true);
        return;
    }
    if (journal_)
        journal_->CloseKeeping();
    journal_.reset();
}

void SessionJournal::End() {
    handoff_.stop();
    if (StopReading()) {
        // A read cut short before its rows came in is removed outright here, instead of being
        // marked clean as CloseKeeping does.
        JournalFile::Remove(path_);
        return;
    }
    if (journal_)
        journal_->End();
    journal_.reset();
}

} // namespace tw
