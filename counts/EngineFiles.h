#pragma once

#include "counts/core/EngineProfiles.h"

#include <string>

namespace tw {

// The engine settings of this start: the built-in profiles, then the
// engines.ini in the program folder, then the one in the user's settings
// folder, key by key over it.
EngineSettings LoadEngineSettings(const std::string& programFolder);

// The user's engines.ini (in the folder QStandardPaths names for the
// program's settings).
std::string UserEngineFilePath();

} // namespace tw
