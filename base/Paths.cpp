/*
 * Finds the program folder from the running executable's own path, unless a test override is set,
 * and turns UTF-8 paths into std::filesystem paths. ProgramFolder checks the override first. Once
 * SetProgramFolderForTesting gets a non-empty folder, the executable's path is not read again
 * until an empty string clears the override.
 */
#include "base/Paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace tw {

namespace {
std::string gOverride;

std::string SelfPath() {
#ifdef _WIN32
    char buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    return std::string(buffer, n);
#else
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink gives -1 on failure and adds no terminating NUL, so its returned length bounds the
    // string. A failure yields an empty path and so an empty folder.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
#endif
}
} // namespace

std::string FolderPart(std::string_view path) {
#ifdef _WIN32
    const auto cut = path.find_last_of("\\/:");
#else
    const auto cut = path.find_last_of('/');
#endif
    // The separator is kept so that a file name can be appended directly. For example,
    // "/opt/tw/bin/tw" gives "/opt/tw/bin/".
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string ProgramFolder() {
    if (!gOverride.empty())
        return gOverride;
    return FolderPart(SelfPath());
}

std::filesystem::path FsPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

void SetProgramFolderForTesting(std::string folder) {
    // Adds "/" so the override ends in a separator, as FolderPart's result does. An empty folder
    // stays empty and turns the override off.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder.push_back('/');
    gOverride = std::move(folder);
}

} // namespace tw
