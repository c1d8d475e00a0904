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
    // Its keys, Name, Kind and KeyFormat aside, as the file has them.
    std::vector<IniFile::Key> keys;
    // The comments above its first line, each without its ";" (an empty
    // line between paragraphs): what the Sources dialog tells about it.
    std::vector<std::string> about;
    // "KeyFormat=": how its key is written, where the keys alone do not say.
    std::string keyFormat;
};

// The name a preset's key goes under in [Keys] of a settings file: its
// file name without ".ini" ("serpapi-google").
std::string PresetEntryName(const Preset& preset);

// Whether the preset's requests use a key ("{apikey}" anywhere).
bool TakesKey(const Preset& preset);

// How the preset's key is written: its KeyFormat; else "login:password"
// when the key is the login, "key:cx" when it is given in two parts, "API
// key" for any other key; empty when it takes none.
std::string KeyFormatOf(const Preset& preset);

// Why a key cannot be the preset's: empty when it can. A key given in two
// parts needs a ":" with text on both sides; no key holds a space or a
// control character inside. The key itself is never quoted.
std::string KeyProblem(const Preset& preset, std::string_view key);

// A key as pasted: spaces and line breaks around it dropped, and line
// breaks inside it (a key wrapped by a mail or a web page).
std::string CleanKey(std::string_view key);

// The preset's description as the dialog shows it, or, when its comments
// are missing or not UTF-8 text, one sentence saying so.
std::string PresetDescription(const Preset& preset);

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
