#pragma once

#include "counts/core/ResultCounts.h"
#include "sources/core/Presets.h"
#include "sources/core/SettingsFile.h"
#include "sources/core/SourceRequest.h"
#include "web/core/Proxy.h"

#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The kind of preset an engine column takes.
inline constexpr const char* kCountsPresetKind = "counts";

// The engine profiles and the network setting, as the built-in values, the
// presets and the settings files make them.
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

// Registers the readers of the engine columns' sections and of [Search]
// with the settings file's reader, each over settings, key by key, with the
// reading rules of the branding settings. A key present in the file sets
// its value, also an empty one (SkipFrom= removes the positioning cut); a
// line that cannot be used adds a problem naming file and line and changes
// nothing, and every other line still applies. "Preset=" in an engine
// section starts that column afresh from its built-in profile, applies the
// preset's keys, and then the section's own, wherever in the section it
// stands. Their problems go to settings.problems.
void RegisterEngineSections(SettingsReader& reader, EngineSettings& settings);

// Registers the reader of [Network] (the proxy, the engines side by side).
void RegisterNetworkSection(SettingsReader& reader, EngineSettings& settings);

// The engine columns' part of one settings file, read over settings, the
// file's own problems among settings.problems; [Suggest] and [Volume] are
// left to their own reader.
void ApplyEngineFile(EngineSettings& settings, const std::string& fileName, std::string_view text);

} // namespace tw
