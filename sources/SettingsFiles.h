#pragma once

#include "sources/core/Presets.h"
#include "sources/core/SettingsFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// Loads the presets folder beside the program into presets, then reads the
// settings file in the program folder and then the one in the user's
// settings folder through reader, each over what the one before left. A
// file that is too big or cannot be read is a problem among problems.
void ReadSettingsFiles(const std::string& programFolder, const SettingsReader& reader, PresetLibrary& presets,
                       std::vector<ProfileProblem>& problems);

// The same with the user's file read as userFile holds it (what the Sources
// dialog would write).
void ReadSettingsFiles(const std::string& programFolder, std::string_view userFile, const SettingsReader& reader,
                       PresetLibrary& presets, std::vector<ProfileProblem>& problems);

// The user's engines.ini (in the folder QStandardPaths names for the
// program's settings).
std::string UserSettingsFilePath();

// The user's engines.ini as it is now, the keys it keeps in the key store
// in place of their references (a key the store cannot give keeps its
// reference); empty when there is none.
std::string ReadUserSettingsFile();

// Writes the user's engines.ini whole, readable by its owner only (it holds
// keys), through a temporary file that replaces the old one only once it is
// complete. Empty on success, else why not.
std::string WriteUserSettingsFile(std::string_view text);

// Writes text as the user's engines.ini (WriteUserSettingsFile), its keys
// moved into the key store where it takes them: empty on success, else the
// message that says where and why it failed. note gets the sentence to show
// when the store did not take the keys and they stay in the file.
std::string SaveUserSettingsFile(std::string_view text, std::string* note = nullptr);

// Sets the preset of one source (its section) in the user's engines.ini, as
// the Sources dialog would: only that line changes, every other stays. Empty
// on success, else the message to show.
std::string SaveSourcePreset(const std::string& section, const std::string& preset);

} // namespace tw
