#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// What the Sources dialog sets for one source: its section of the settings
// file, the preset (empty for the built-in source) and the key.
struct SourceChoice {
    std::string section;
    std::string preset;
    std::string key;
    bool operator==(const SourceChoice&) const = default;
};

struct SourceChoices {
    std::vector<SourceChoice> sources;
    // [Search]: every source's country and language.
    std::string country;
    std::string language;
    // [Keys]: the keys of presets no source uses with that key now, by
    // their entry names.
    std::map<std::string, std::string> keys{};
    bool operator==(const SourceChoices&) const = default;
};

// The user's settings file with what changed from before to after written
// in: "Preset" and "ApiKey" in a source's section, "Country" and "Language"
// in [Search], the keys kept aside in [Keys] (each written only where the
// file's own line differs); an empty choice removes its line. Every other line stays as
// it is, comments included, so that a file edited by hand keeps its edits.
std::string WriteSourceChoices(std::string_view userFile, const SourceChoices& before, const SourceChoices& after);

} // namespace tw
