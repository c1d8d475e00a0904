/*
 * Reads the engine settings file. SettingsReader parses the text once, reports lines before any
 * section, repeated sections and unknown sections, and hands each other section to the callback
 * registered for its name. Those callbacks use ReadSectionKeys to apply an optional preset first
 * and then set each key, with PresetNamedBy and ApplyPresetKeys finding and applying presets.
 * Every unusable line becomes a ProfileProblem with its file and line.
 */
#include "sources/core/SettingsFile.h"

#include "base/Ascii.h"

#include <charconv>
#include <unordered_set>

namespace tw {

namespace {
constexpr std::size_t kMaxProblemsShown = 20;
} // namespace

std::string SettingsProblemsMessage(const std::vector<ProfileProblem>& problems) {
    std::string text = "Some lines of the engine settings could not be used. Their settings keep their earlier "
                       "values; every other line applies.\n";
    // With 25 problems, the first 20 are listed and followed by "... and 5 more".
    for (std::size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i)
        text += "\n" + problems[i].file + ", line " + std::to_string(problems[i].line) + ": " + problems[i].what;
    if (problems.size() > kMaxProblemsShown)
        text += "\n... and " + std::to_string(problems.size() - kMaxProblemsShown) + " more";
    return text;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::optional<bool> YesOrNo(std::string_view text) {
    for (const char* yes : {"yes", "true", "on", "1"})
        if (EqualsNoCase(text, yes))
            return true;
    for (const char* no : {"no", "false", "off", "0"})
        if (EqualsNoCase(text, no))
            return false;
    return std::nullopt;
}

std::optional<int> WholeNumber(std::string_view text, int least, int most) {
    int value = 0;
    // from_chars takes no leading spaces or "+", and a value too large for int is an error. So
    // "12x", " 12", "+3" and "99999999999" give nothing, as does any number outside least to most.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least || value > most)
        return std::nullopt;
    return value;
}

void ReadSectionKeys(const IniFile::Section& section, const std::string& file, std::vector<ProfileProblem>& problems,
                     const std::function<void(const IniFile::Key& preset)>& applyPreset,
                     const std::function<KeySetter()>& makeSetter) {
    // Only the first key named Preset is used, and it is applied before makeSetter runs. If it has
    // no "=", it is not applied and is reported below as a line without "=".
    const IniFile::Key* preset = nullptr;
    if (applyPreset)
        for (const IniFile::Key& key : section.keys)
            if (IniFile::SameName(key.name, "Preset")) {
                preset = &key;
                if (key.hasValue)
                    applyPreset(key);
                break;
            }
    // Made once: each key may be checked against what the section ends with.
    const KeySetter set = makeSetter();
    // Folded names in a set: a section of thousands of keys must not compare
    // each with every earlier one (IniFile::SameName folds ASCII letters).
    std::unordered_set<std::string> seenKeys;
    for (const IniFile::Key& key : section.keys) {
        if (!key.hasValue) {
            problems.push_back({file, key.line, kNoEquals});
            continue;
        }
        // A key without "=" is never recorded as seen, so a later key of that name is still read.
        if (!seenKeys.insert(FoldedAscii(key.name)).second) {
            problems.push_back(
                {file, key.line, key.name + " stands twice in [" + section.name + "]; the first one counts"});
            continue;
        }
        // Without applyPreset, preset stays null, so a Preset key reaches the setter like any
        // other key.
        if (&key == preset)
            continue;
        if (std::string problem = set(key); !problem.empty())
            problems.push_back({file, key.line, std::move(problem)});
    }
}

const Preset* PresetNamedBy(const IniFile::Key& key, std::string_view kind, const SettingsContext& context,
                            std::vector<ProfileProblem>& problems, const char* noneOfKind) {
    const std::string name = key.Value();
    // An empty "Preset=" names no preset and raises no problem.
    if (name.empty())
        return nullptr;
    if (const Preset* preset = context.presets.Find(name, kind))
        return preset;
    std::string known;
    // Presets are listed in name order: 'no preset is named "x"; the presets are "A", "B"'.
    for (const Preset* p : context.presets.OfKind(kind))
        known += (known.empty() ? "" : ", ") + Quoted(p->name);
    problems.push_back(
        {context.file, key.line,
         "no preset is named " + Quoted(name) + (known.empty() ? noneOfKind : "; the presets are " + known)});
    return nullptr;
}

void ApplyPresetKeys(const Preset& preset, const KeySetter& set, std::vector<ProfileProblem>& problems) {
    for (const IniFile::Key& k : preset.keys) {
        // Problems name the preset's file and line, not the settings file that chose the preset.
        std::string problem = k.hasValue ? set(k) : std::string(kNoEquals);
        if (!problem.empty())
            problems.push_back({preset.file, k.line, std::move(problem)});
    }
}

void SettingsReader::Register(std::string section, ReadSection read) {
    readers_.push_back({std::move(section), std::move(read)});
}

void SettingsReader::Read(const std::string& fileName, std::string_view text, const PresetLibrary& presets,
                          std::vector<ProfileProblem>& problems) const {
    const SettingsContext context{fileName, presets};
    const IniFile ini = IniFile::Parse(text);
    std::unordered_set<std::string> seenSections;
    for (const IniFile::Section& section : ini.Sections()) {
        if (section.line == 0) {
            for (const IniFile::Key& key : section.keys)
                problems.push_back({fileName, key.line,
                                    key.hasValue ? Quoted(key.name) + " stands before any section"
                                                 : kNoEquals + std::string(" and stands before any section")});
            continue;
        }
        if (!seenSections.insert(FoldedAscii(section.name)).second) {
            problems.push_back(
                {fileName, section.line, "[" + section.name + "] stands twice; only the first one counts"});
            continue;
        }
        const Entry* reader = nullptr;
        // There is no break: when a name is registered twice, the later registration reads the
        // section.
        for (const Entry& entry : readers_)
            if (IniFile::SameName(entry.section, section.name))
                reader = &entry;
        if (!reader) {
            std::string known;
            for (std::size_t i = 0; i < readers_.size(); ++i)
                known += (i == 0 ? "[" : i + 1 == readers_.size() ? " and [" : ", [") + readers_[i].section + "]";
            problems.push_back(
                {fileName, section.line, "unknown section [" + section.name + "]; the sections are " + known});
            continue;
        }
        if (reader->read)
            reader->read(section, context);
    }
}

} // namespace tw
