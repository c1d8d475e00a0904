#include "table/core/ProjectFile.h"

#include "base/FileOps.h"
#include "table/core/JournalExtras.h"

namespace tw {

std::string WriteProject(const KeywordTable& table, const SessionValues& values, const std::string& path) {
    if (FileExists(path))
        return "a file of that name is already there";
    JournalFile::Opened opened = JournalFile::Open(path);
    if (opened.status != JournalFile::Status::Empty || !opened.file)
        return opened.reason.empty() ? "the file could not be made" : opened.reason;
    JournalBatch batch;
    batch.whole = true;
    batch.idBase = table.IdBase();
    batch.rows = table.CopyRows();
    AddAllExtras(table, batch);
    batch.values = values;
    const std::atomic<bool> noStop{false};
    std::vector<JournalBatch> batches;
    batches.push_back(std::move(batch));
    std::string error = opened.file->Write(batches, noStop);
    // Marked as kept, as a hot exit is: the rows are a session to bring back,
    // not the remains of a crash.
    if (error.empty())
        error = opened.file->MarkClosedCleanly(true);
    // The file alone is the project: nothing may stay behind in a log.
    if (error.empty())
        error = opened.file->FoldLog();
    return error;
}

std::string ReadProject(const std::string& path, SavedSession& into) {
    if (!FileExists(path))
        return "there is no such file";
    JournalFile::Opened opened = JournalFile::Open(path);
    switch (opened.status) {
    case JournalFile::Status::Empty:
        into = SavedSession{};
        return {};
    case JournalFile::Status::Unfinished:
        return opened.file->Read(into);
    case JournalFile::Status::Locked:
        return "another program has it open";
    case JournalFile::Status::Damaged:
        return "it is not a project, or it is damaged (" + opened.reason + ")";
    case JournalFile::Status::Newer:
        return "it was made by a newer version of the program";
    case JournalFile::Status::Unusable:
        break;
    }
    return opened.reason.empty() ? "it cannot be read" : opened.reason;
}

} // namespace tw
