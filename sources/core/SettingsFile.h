#pragma once

#include "base/IniFile.h"
#include "sources/core/Presets.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The settings file of the sources, in the program folder and in the
// user's settings folder.
inline constexpr const char* kSettingsFileName = "engines.ini";

// The section that keeps the keys of presets no source uses now, each
// under its preset's entry name ("serpapi-google=..."), so that a key
// stays with its service when a source changes preset and comes back.
inline constexpr const char* kKeysSection = "Keys";

// A line of a settings file that could not be used; the key keeps the value
// it had before the file was read.
struct ProfileProblem {
    std::string file;
    int line = 0;
    std::string what;
};

// The one message shown at start when the files had problems.
std::string SettingsProblemsMessage(const std::vector<ProfileProblem>& problems);

// A line without "=" may be a key pasted alone: its text is never shown.
inline constexpr const char* kNoEquals = "the line has no \"=\"";

std::string Quoted(std::string_view text);
// yes/true/on/1 or no/false/off/0, in any letter case.
std::optional<bool> YesOrNo(std::string_view text);
// A whole number from least to most, nothing else around it.
std::optional<int> WholeNumber(std::string_view text, int least, int most);

// What a section's reader is handed besides the section.
struct SettingsContext {
    // The file's path, for naming its lines in problems.
    const std::string& file;
    // The presets that "Preset=" may name.
    const PresetLibrary& presets;
};

// Sets one key of a section: the problem when it cannot be used, empty when
// it was set.
using KeySetter = std::function<std::string(const IniFile::Key& key)>;

// Walks a section's keys the one way every section is read: "Preset=" first
// (to applyPreset, when given and the key has a value), wherever it stands;
// then each other key once, in order, to the setter that makeSetter gives
// once the preset applies. A line without "=" and a key given twice are
// problems and change nothing.
void ReadSectionKeys(const IniFile::Section& section, const std::string& file, std::vector<ProfileProblem>& problems,
                     const std::function<void(const IniFile::Key& preset)>& applyPreset,
                     const std::function<KeySetter()>& makeSetter);

// The preset of that kind that key names; else nothing, and a problem that
// lists the presets of the kind (or says noneOfKind when there are none).
const Preset* PresetNamedBy(const IniFile::Key& key, std::string_view kind, const SettingsContext& context,
                            std::vector<ProfileProblem>& problems, const char* noneOfKind);

// Sets every key of a preset, each problem naming the preset's file.
void ApplyPresetKeys(const Preset& preset, const KeySetter& set, std::vector<ProfileProblem>& problems);

// The one reader of a settings file: it walks the file once and hands each
// section to the reader registered for its name. Lines before any section,
// a section given twice and a section no one reads are problems of the file.
class SettingsReader {
public:
    using ReadSection = std::function<void(const IniFile::Section& section, const SettingsContext& context)>;

    // Sections are named in problems in the order they are registered. An
    // empty read knows the section and leaves it alone.
    void Register(std::string section, ReadSection read);

    void Read(const std::string& fileName, std::string_view text, const PresetLibrary& presets,
              std::vector<ProfileProblem>& problems) const;

private:
    struct Entry {
        std::string section;
        ReadSection read;
    };
    std::vector<Entry> readers_;
};

} // namespace tw
