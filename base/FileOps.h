#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tw {

// A path names an existing file only when it is a file, not a folder.
bool FileExists(const std::string& path);

struct FileBytes {
    bool ok = false;
    std::string bytes;
    std::string error; // why it could not be read, in the system's words
};
// The whole file, or why not. Reads until the end rather than trusting the
// reported size, which files under /proc do not give.
FileBytes ReadWholeFile(const std::string& path);

// Reads a file a piece at a time, for readers that take text in whole
// records: take gets the bytes not yet taken (what it left last time, then the
// next piece) and returns how many it took from their front; last is true
// once the file has ended. Text it leaves is handed to it again with more
// after it, so a record longer than a piece still arrives whole. sizeHint, if
// given, hears the file's reported size first (0 when unknown). Keeps one
// piece in memory instead of the whole file. take may answer kEnoughRead to
// end the reading there, which counts as read.
inline constexpr std::size_t kEnoughRead = static_cast<std::size_t>(-1);
FileBytes ReadFileInPieces(const std::string& path, std::size_t pieceBytes,
                           const std::function<std::size_t(std::string_view text, bool last)>& take,
                           const std::function<void(std::size_t)>& sizeHint = {});

// Whether a new file can be made in the folder now. On Windows only making
// one tells: the rights of the user decide (Program Files takes new files
// from administrators only), not the folder's read-only mark.
bool FolderTakesNewFiles(const std::string& folder);

// Renames a file without ever replacing an existing one (as Windows does);
// false when the target exists or the rename fails.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The file-name part of a setting: the text after its last backslash, colon
// or "/"; empty when it ends in one, and "." or ".." count as empty, so that
// no setting can name a file outside the program folder.
std::string FileNamePart(std::string_view setting);

} // namespace tw
