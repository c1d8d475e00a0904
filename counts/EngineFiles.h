#pragma once

#include "counts/core/EngineProfiles.h"

#include <functional>
#include <string>
#include <string_view>

namespace tw {

// The engine settings of this start: the built-in profiles, then the
// engines.ini in the program folder, then the one in the user's settings
// folder, key by key over it. alsoRead, when given, reads each file's text
// too, for the sections other subsystems keep in it.
EngineSettings
LoadEngineSettings(const std::string& programFolder,
                   const std::function<void(const std::string& path, std::string_view text)>& alsoRead = {});

// The user's engines.ini (in the folder QStandardPaths names for the
// program's settings).
std::string UserEngineFilePath();

} // namespace tw
