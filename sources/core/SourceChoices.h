#pragma once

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
    bool operator==(const SourceChoices&) const = default;
};

// The user's settings file with what changed from before to after written
// in: "Preset" and "ApiKey" in a source's section, "Country" and "Language"
// in [Search]; an empty choice removes its line. Every other line stays as
// it is, comments included, so that a file edited by hand keeps its edits.
std::string WriteSourceChoices(std::string_view userFile, const SourceChoices& before, const SourceChoices& after);

} // namespace tw
