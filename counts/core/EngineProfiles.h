#pragma once

#include "counts/core/ResultCounts.h"
#include "web/core/Proxy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

inline constexpr const char* kEngineFileName = "engines.ini";

// A line of a profile file that could not be used; the key keeps the value
// it had before the file was read.
struct ProfileProblem {
    std::string file;
    int line = 0;
    std::string what;
};

// The engine profiles and the network setting, as the built-in values and
// the profile files make them.
struct EngineSettings {
    EngineProfileSet engines = BuiltInEngines();
    ProxySetting proxy;
    std::vector<ProfileProblem> problems;
};

// Reads one profile file over settings, key by key, with the reading rules of
// the branding settings. A key present in the file sets its value, also an
// empty one (SkipFrom= removes the positioning cut); a line that cannot be
// used adds a problem naming file and line and changes nothing, and every
// other line still applies.
void ApplyEngineFile(EngineSettings& settings, const std::string& fileName, std::string_view text);

// Sets a key that describes the request of a profile (Address, PauseMs,
// JitterMs, UserAgent, Header1 to Header9), for every section that asks a
// source: the problem when the value cannot be used (empty when it was set),
// nothing when name is not such a key.
std::optional<std::string> SetRequestKey(EngineProfile& profile, const std::string& name, std::string& value);

// The one message shown at start when the files had problems.
std::string EngineProblemsMessage(const std::vector<ProfileProblem>& problems);

} // namespace tw
