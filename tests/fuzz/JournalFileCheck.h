#pragma once

// A journal file of any bytes, opened as a start opens it: it is told apart
// (a new journal, a session, damaged, foreign, newer) without a crash, and a
// session read from it holds as many rows as the question said, and values
// beside the cells only for those rows.
#include "table/core/JournalFile.h"
#include "tests/fuzz/Harness.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace tw::fuzz {

// The values beside the cells each belong to one row read, in its order,
// and hold only what a table can show.
inline std::string CheckSavedExtras(const SavedSession& session) {
    for (std::size_t i = 0; i < session.extras.rows.size(); ++i) {
        const auto& [at, row] = session.extras.rows[i];
        if (at >= session.rows.size() || (i > 0 && at <= session.extras.rows[i - 1].first))
            return "values beside the cells of no row read, or out of order";
        if (row.Empty())
            return "an empty value kept";
        if (row.volume) {
            const VolumeExtras& v = *row.volume;
            if (v.competition.index && (*v.competition.index < 0 || *v.competition.index > 100))
                return "a competition index outside 0 to 100";
            if (!v.months.Empty() && (v.months.lastMonth < 1 || v.months.lastMonth > 12))
                return "months without a last month";
        }
    }
    return {};
}

inline std::string CheckJournalFile(std::string_view input, Meter& meter) {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("tw-fuzz-journal-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(f);
        return f;
    }();
    const std::string path = (folder / "journal.db").string();
    JournalFile::Remove(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    std::string verdict;
    {
        auto scope = meter.Measure();
        JournalFile::Opened opened = JournalFile::Open(path);
        using Status = JournalFile::Status;
        const bool open = opened.status == Status::Empty || opened.status == Status::Unfinished;
        if (open != (opened.file != nullptr))
            verdict = "status " + std::to_string(static_cast<int>(opened.status)) +
                      " with the file open: " + std::to_string(opened.file != nullptr);
        if (opened.status == Status::Unfinished && opened.file) {
            SavedSession session;
            const std::string error = opened.file->Read(session);
            if (error.empty() && static_cast<long long>(session.rows.size()) != opened.keywords)
                verdict = "read " + std::to_string(session.rows.size()) + " rows of " + std::to_string(opened.keywords);
            for (std::size_t i = 0; i < session.checked.size(); ++i)
                if (session.checked[i] < 0 || static_cast<std::size_t>(session.checked[i]) >= session.rows.size() ||
                    (i > 0 && session.checked[i] <= session.checked[i - 1]))
                    verdict = "a check mark outside the rows";
            if (error.empty())
                if (std::string extras = CheckSavedExtras(session); !extras.empty())
                    verdict = std::move(extras);
        }
    }
    JournalFile::Remove(path);
    return verdict;
}

// SQLite keeps a page cache of its own beside what the reader builds.
inline const Target kJournalFileTarget{
    "journal_file", CheckJournalFile, {.fixedBytes = std::size_t{16} << 20, .fixedSeconds = 2.0}};

} // namespace tw::fuzz
