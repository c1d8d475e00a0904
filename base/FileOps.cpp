#include "base/FileOps.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tw {

bool FileExists(const std::string& path) {
#ifdef _WIN32
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // Reserved device names (NUL, CON, COM1, also with an extension) answer
    // as files in every folder; their full path is the device's, \\.\NAME.
    char full[MAX_PATH * 4];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full && std::string_view(full, n).rfind("\\\\.\\", 0) != 0;
#else
    // Only a regular file: a folder, a pipe or a device named like a branding
    // file must not be opened as one.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

namespace {
using OpenFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file opened for reading, or null with why not in error.
OpenFile OpenToRead(const std::string& path, std::string& error) {
    errno = 0;
    OpenFile file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        error = std::strerror(errno);
    return file;
}

// The size the system reports, 0 when it reports none; the file is read from
// its start afterwards.
std::size_t ReportedSize(std::FILE* file) {
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        size = std::ftell(file);
        std::rewind(file);
    }
    return size > 0 ? static_cast<std::size_t>(size) : 0;
}
} // namespace

FileBytes ReadWholeFile(const std::string& path) {
    FileBytes result;
    const OpenFile file = OpenToRead(path, result.error);
    if (!file)
        return result;
    std::string& bytes = result.bytes;
    // Sized once from the file's length (one more byte to notice a file
    // that grew); a file whose length is not known grows as it is read.
    const std::size_t known = ReportedSize(file.get());
    bytes.resize(known > 0 ? known + 1 : 64 * 1024);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, file.get());
        used += n;
        if (n == 0 || used < bytes.size()) {
            if (std::ferror(file.get())) {
                result.error = std::strerror(errno);
                bytes.clear();
                return result;
            }
            if (std::feof(file.get()))
                break;
        }
    }
    bytes.resize(used);
    if (bytes.capacity() > used + used / 4)
        bytes.shrink_to_fit();
    result.ok = true;
    return result;
}

FileBytes ReadFileInPieces(const std::string& path, std::size_t pieceBytes,
                           const std::function<std::size_t(std::string_view text, bool last)>& take,
                           const std::function<void(std::size_t)>& sizeHint) {
    FileBytes result;
    const OpenFile file = OpenToRead(path, result.error);
    if (!file)
        return result;
    if (sizeHint)
        sizeHint(ReportedSize(file.get()));
    // The file's own buffer would only copy each piece once more.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    std::string& buffer = result.bytes;
    buffer.resize(std::max<std::size_t>(pieceBytes, 1));
    std::size_t held = 0; // bytes at the buffer's start not yet taken
    for (;;) {
        if (held == buffer.size())
            buffer.resize(buffer.size() * 2);
        const std::size_t n = std::fread(buffer.data() + held, 1, buffer.size() - held, file.get());
        held += n;
        const bool last = n == 0 && std::feof(file.get());
        if (n == 0 && !last) {
            result.error = std::strerror(errno != 0 ? errno : EIO);
            buffer.clear();
            return result;
        }
        const std::size_t answer = take(std::string_view(buffer.data(), held), last);
        if (last || answer == kEnoughRead)
            break;
        const std::size_t taken = std::min(answer, held);
        std::memmove(buffer.data(), buffer.data() + taken, held - taken);
        held -= taken;
    }
    buffer.clear();
    buffer.shrink_to_fit();
    result.ok = true;
    return result;
}

bool FolderTakesNewFiles(const std::string& folder) {
#ifdef _WIN32
    if (folder.empty())
        return false;
    // A file of a name no one else uses, gone again when it is closed.
    std::string probe = folder;
    if (probe.back() != '\\' && probe.back() != '/')
        probe.push_back('\\');
    probe += "tarnwick-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + ".tmp";
    const HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
#else
    struct stat info {};
    return !folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(folder.c_str(), W_OK) == 0;
#endif
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
    return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false; // EEXIST among them: the target is never touched
    // The file system cannot rename without replacing: a hard link fails
    // when the target exists, so the old name goes only once the new is there.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0)
            return true;
        ::unlink(to.c_str());
        return false;
    }
    if (errno != EPERM && errno != ENOTSUP)
        return false;
    // No hard links either (FAT and the like): check, then rename. Only a
    // file created in between could still be lost.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

std::string FileNamePart(std::string_view setting) {
    // A value is a C string to the system: whatever follows a NUL is not
    // part of the name, so it must not hide a "..".
    setting = setting.substr(0, setting.find('\0'));
    const auto cut = setting.find_last_of("\\:/");
    const std::string_view name = cut == std::string_view::npos ? setting : setting.substr(cut + 1);
    // Windows drops trailing dots and spaces, so ".. " would name the parent
    // folder there: a name of nothing but dots and spaces names no file.
    if (name.find_first_not_of(". ") == std::string_view::npos)
        return {};
    return std::string(name);
}

} // namespace tw
