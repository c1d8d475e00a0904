/*
 * Writes what the Sources dialog changed into the text of the user's settings file, one key at a
 * time through SetIniValue. Every value goes through Write, which skips an unchanged value and
 * removes the line for an empty one.
 */
#include "sources/core/SourceChoices.h"

#include "base/IniEdit.h"
#include "base/IniFile.h"
#include "sources/core/SettingsFile.h"

#include <optional>

namespace tw {

namespace {
void Write(std::string& file, const std::string& section, const char* key, const std::string& before,
           const std::string& after) {
    // Comparing before with after, not with the file, leaves a hand-edited line alone unless the
    // dialog changed that value.
    if (before == after)
        return;
    file = SetIniValue(file, section, key, after.empty() ? std::nullopt : std::optional<std::string>(after));
}
} // namespace

std::string WriteSourceChoices(std::string_view userFile, const SourceChoices& before, const SourceChoices& after) {
    std::string file(userFile);
    for (std::size_t i = 0; i < after.sources.size(); ++i) {
        const SourceChoice& now = after.sources[i];
        // A source past the end of before counts as having had an empty preset and key, so only
        // its non-empty values are written.
        const SourceChoice was = i < before.sources.size() ? before.sources[i] : SourceChoice{now.section, {}, {}};
        Write(file, now.section, "Preset", was.preset, now.preset);
        Write(file, now.section, "ApiKey", was.key, now.key);
    }
    Write(file, "Search", "Country", before.country, after.country);
    Write(file, "Search", "Language", before.language, after.language);
    // Against the file's own lines: a key that moves here from a source's
    // section was never in [Keys] before.
    const IniFile kept = IniFile::Parse(file);
    for (const auto& [entry, key] : after.keys)
        Write(file, kKeysSection, entry.c_str(), kept.ReadString(kKeysSection, entry), key);
    return file;
}

} // namespace tw
