#pragma once

#include "counts/core/EngineProfiles.h"

#include <functional>
#include <string>
#include <string_view>

namespace tw {

// Reads each settings file's text too, for the sections other subsystems
// keep in it, with the presets those may name.
using AlsoRead = std::function<void(const PresetLibrary& presets, const std::string& path, std::string_view text)>;

// The engine settings: the built-in profiles, then the engines.ini in the
// program folder, then the one in the user's settings folder, key by key
// over it; "Preset=" names a file of the presets folder beside the program.
EngineSettings LoadEngineSettings(const std::string& programFolder, const AlsoRead& alsoRead = {});

// The same with the user's file read as userFile holds it (what the Sources
// dialog would write).
EngineSettings LoadEngineSettings(const std::string& programFolder, std::string_view userFile,
                                  const AlsoRead& alsoRead = {});

// The user's engines.ini (in the folder QStandardPaths names for the
// program's settings).
std::string UserEngineFilePath();

// The user's engines.ini as it is now; empty when there is none.
std::string ReadUserEngineFile();

// Writes the user's engines.ini whole, readable by its owner only (it holds
// keys), through a temporary file that replaces the old one only once it is
// complete. Empty on success, else why not.
std::string WriteUserEngineFile(std::string_view text);

} // namespace tw
