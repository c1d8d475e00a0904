#pragma once

#include "base/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kPresetFolderName = "presets";

// One service's profile keys, in a small file of the presets folder beside
// the program: "Name=" (what the Sources dialog shows), "Kind=" (what it is
// for: "counts" for an engine column, "suggest" and "volume" for the
// suggestion and search volume sources), then the keys a profile section
// would hold, with comments on the service above them.
struct Preset {
    // The file's path, for naming its lines in problems.
    std::string file;
    std::string name;
    std::string kind;
    // Its keys, Name and Kind aside, as the file has them.
    std::vector<IniFile::Key> keys;
};

class PresetLibrary {
public:
    // Reads one preset file; without "Name=" it is named after its file.
    void Add(const std::string& path, std::string_view text);

    // The preset of that kind whose name or file name is name to a person:
    // letter case, spaces, "-", "_", "." and parentheses aside, and the
    // file's ".ini" too ("SerpApi Google", "serpapi-google" and
    // "SerpApi (Google)" are one preset).
    const Preset* Find(std::string_view name, std::string_view kind) const;
    // Every preset of that kind, by name.
    std::vector<const Preset*> OfKind(std::string_view kind) const;

    static std::string Folded(std::string_view name);

private:
    std::vector<Preset> presets_;
};

// Every "*.ini" of a folder, in file name order; files that cannot be read
// or are larger than 64 KiB are left out. An empty library when the folder
// does not exist.
PresetLibrary LoadPresetFolder(const std::string& folder);

} // namespace tw
