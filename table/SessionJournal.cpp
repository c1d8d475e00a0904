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

std::string FileNamePartOf(const std::string& path) {
    return QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).fileName()).toStdString();
}
} // namespace

std::string JournalFolder() {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
}

SessionJournal::SessionJournal(const std::string& folder, QObject* parent) : QObject(parent), folder_(folder) {
    handoff_.setSingleShot(true);
    handoff_.setInterval(kHandoffMs);
    connect(&handoff_, &QTimer::timeout, this, [this] {
        if (journal_)
            journal_->Handoff();
    });
    Open();
}

SessionJournal::~SessionJournal() {
    // The writer goes first: it may still be reporting a fault to this object.
    journal_.reset();
}

void SessionJournal::Open() {
    const QString folder = QFile::decodeName(folder_.c_str());
    if (folder_.empty() || !QDir().mkpath(folder)) {
        ShowMessageBox("No journal can be kept in " + folder_ +
                       ": the folder cannot be made. The program goes on "
                       "without one: " +
                       kCrashLosesTable);
        return;
    }
    path_ = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kFileName))).toStdString();
    JournalFile::Opened opened = JournalFile::Open(path_);
    switch (opened.status) {
    case JournalFile::Status::Empty:
        Start(std::move(opened.file));
        return;
    case JournalFile::Status::Unfinished:
        // Kept at a clean close: back without a question.
        if (opened.closedCleanly || ShowMessageBox(RestoreQuestion(opened.keywords, opened.counts), mbYesNo) == mrYes) {
            SavedSession session;
            opened.reason = opened.file->Read(session);
            // From now on a crash asks again.
            if (opened.reason.empty())
                opened.reason = opened.file->MarkClosedCleanly(false);
            if (opened.reason.empty()) {
                restored_ = std::move(session);
                Start(std::move(opened.file));
                return;
            }
            // Found damaged only now, while reading: as below.
        } else {
            opened.file.reset();
            if (!SetAside().empty())
                Open();
            return;
        }
        [[fallthrough]];
    case JournalFile::Status::Damaged: {
        opened.file.reset();
        const std::string aside = SetAside();
        if (aside.empty())
            return;
        ShowMessageBox("The journal of the last session could not be read (" + opened.reason +
                       "). It was set aside as " + FileNamePartOf(aside) + " in " + folder_ +
                       ", and a new one is kept from now on.");
        Open();
        return;
    }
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

std::string SessionJournal::SetAside() {
    const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")).toStdString();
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
    handoff_.stop();
    ShowMessageBox("The journal can no longer be written (" + reason + "). The table is all here, but from now on " +
                   kCrashLosesTable);
}

std::optional<SavedSession> SessionJournal::TakeRestored() {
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
    return journal_ && journal_->WaitWritten();
}

void SessionJournal::CloseKeeping() {
    handoff_.stop();
    if (journal_)
        journal_->CloseKeeping();
    journal_.reset();
}

void SessionJournal::End() {
    handoff_.stop();
    if (journal_)
        journal_->End();
    journal_.reset();
}

} // namespace tw
