/*
 * Keeps a list of recent paths with the newest first and no repeats, and turns a keyword into a
 * proposed file name. The name is cut at a UTF-8 character boundary, its forbidden and control
 * characters are blanked, and its ends are trimmed.
 */
#include "table/core/RecentFiles.h"

#include <algorithm>
#include <string_view>

namespace tw {

std::vector<std::string> WithRecentFile(std::vector<std::string> files, const std::string& path, std::size_t most) {
    // Erasing first keeps path in the list once even when it was already there, and the resize
    // then drops the oldest.
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > most)
        files.resize(most);
    return files;
}

std::string FileNameFor(const std::string& keyword) {
    // Long enough for any phrase, short enough for any folder's path.
    constexpr std::size_t kMostBytes = 120;
    std::size_t size = std::min(keyword.size(), kMostBytes);
    // Steps back over continuation bytes so the cut never splits a character: a two-byte character
    // at bytes 119 and 120 is left out whole.
    while (size < keyword.size() && size > 0 && (static_cast<unsigned char>(keyword[size]) & 0xC0) == 0x80)
        --size;
    std::string name = keyword.substr(0, size);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
            std::string_view(R"(<>:"/\|?*)").find(c) != std::string_view::npos)
            c = ' ';
    const auto first = name.find_first_not_of(" .");
    if (first == std::string::npos)
        return {};
    return name.substr(first, name.find_last_not_of(" .") - first + 1);
}

} // namespace tw
