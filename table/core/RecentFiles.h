#pragma once

#include <string>
#include <vector>

namespace tw {

// The list of recent files with path put first: once, the others in their
// order after it, at most most of them.
inline constexpr std::size_t kMostRecentFiles = 8;
std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path,
                                        std::size_t most = kMostRecentFiles);

// A file name proposed for a keyword: the characters no file name may hold
// (on any system the program runs on) and control characters become spaces,
// the ends are trimmed of spaces and dots, and a long one is cut to about
// 120 bytes; empty when nothing is left.
std::string FileNameFor(const std::string& keyword);

} // namespace tw
