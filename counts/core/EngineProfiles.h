#pragma once

#include "base/IniFile.h"
#include "counts/core/ResultCounts.h"
#include "web/core/Presets.h"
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

// The country and language every profile searches in ([Search]).
struct SearchPlace {
    std::string country = "us";
    std::string language = "en";
};

// The engine profiles and the network setting, as the built-in values, the
// presets and the profile files make them.
struct EngineSettings {
    EngineProfileSet engines = BuiltInEngines();
    ProxySetting proxy;
    // [Network] ParallelEngines=yes: every engine column asks on its own,
    // side by side with the others, with its Concurrency of requests at once.
    bool parallelEngines = false;
    SearchPlace search;
    // The presets that "Preset=" may name.
    PresetLibrary presets;
    std::vector<ProfileProblem> problems;
};

// Reads one profile file over settings, key by key, with the reading rules of
// the branding settings. A key present in the file sets its value, also an
// empty one (SkipFrom= removes the positioning cut); a line that cannot be
// used adds a problem naming file and line and changes nothing, and every
// other line still applies. "Preset=" in an engine section starts that
// column afresh from its built-in profile, applies the preset's keys, and
// then the section's own, wherever in the section it stands.
void ApplyEngineFile(EngineSettings& settings, const std::string& fileName, std::string_view text);

// Whether the address and body a section ends with ask for the keywords, so
// that each of the two keys can be checked against the other; name is the
// placeholder that stands for them ("keyword", or "keywords" for a source
// that takes a list).
struct KeywordPlaces {
    bool address = false;
    bool body = false;
    std::string name = "keyword";
};

// Where keys (a section's or a preset's) leave the profile's address and
// body asking for the keywords.
KeywordPlaces KeywordPlacesOf(const std::vector<IniFile::Key>& keys, const EngineProfile& profile,
                              std::string name = "keyword");

// Sets a key that every section asking a source shares (Address, Method,
// Body, ContentType, Login, ApiKey, ErrorPath, ErrorUnless, PauseMs,
// JitterMs, Concurrency, UserAgent, Header1 to Header9): the problem when the value
// cannot be used (empty when it was set), nothing when name is not such a
// key. Keys and passwords are never quoted in a problem.
std::optional<std::string> SetRequestKey(EngineProfile& profile, const std::string& name, std::string& value,
                                         const KeywordPlaces& asks);

// The one message shown at start when the files had problems.
std::string EngineProblemsMessage(const std::vector<ProfileProblem>& problems);

} // namespace tw
