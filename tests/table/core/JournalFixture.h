#pragma once

// A folder of its own for each journal test, and the table and a saved
// session as lines of text to compare.

#include "table/core/JournalFile.h"
#include "table/core/KeywordTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tw::test {

class JournalFolder {
public:
    JournalFolder() {
        std::random_device random;
        do
            path_ = std::filesystem::temp_directory_path() / ("tarnwick-journal-" + std::to_string(random()));
        while (std::filesystem::exists(path_));
        std::filesystem::create_directories(path_);
    }
    ~JournalFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    std::string Folder() const { return path_.string(); }
    std::string Path(const std::string& name = "journal.db") const { return (path_ / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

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

// Opens the journal at path, which must hold a session, and reads it.
inline SavedSession ReadJournal(const std::string& path) {
    SavedSession session;
    JournalFile::Opened opened = JournalFile::Open(path);
    EXPECT_TRUE(opened.file) << opened.reason;
    if (opened.file) {
        const std::string error = opened.file->Read(session);
        EXPECT_EQ(error, "");
    }
    return session;
}

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace tw::test
