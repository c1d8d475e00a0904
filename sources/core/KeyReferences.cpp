/*
 * Finds the key lines of a settings file's text and rewrites their values, leaving every other
 * byte as it stands. KeyLinesOf skips repeated sections and repeated keys the way SettingsReader
 * does, so it yields the lines that take effect. ChangeKeyLines hands each line to a callback and
 * writes back only the values that differ.
 */
#include "sources/core/KeyReferences.h"

#include "base/Ascii.h"
#include "base/IniEdit.h"
#include "base/IniFile.h"
#include "sources/core/SettingsFile.h"

#include <set>

namespace tw {

std::vector<KeyLine> KeyLinesOf(std::string_view file) {
    std::vector<KeyLine> lines;
    std::set<std::string> sectionsSeen;
    const IniFile ini = IniFile::Parse(file);
    for (const IniFile::Section& section : ini.Sections()) {
        if (section.line == 0 || !sectionsSeen.insert(FoldedAscii(section.name)).second)
            continue;
        const bool keys = IniFile::SameName(section.name, kKeysSection);
        std::set<std::string> keysSeen;
        for (const IniFile::Key& key : section.keys) {
            if (!key.hasValue || (!keys && !IniFile::SameName(key.name, "ApiKey")) ||
                !keysSeen.insert(FoldedAscii(key.name)).second)
                continue;
            // The name is recorded as seen before the empty check, so an empty first ApiKey hides
            // a later one, just as the first one counts when the file is read.
            if (std::string value = key.Value(); !value.empty())
                lines.push_back({section.name, key.name, std::move(value)});
        }
    }
    return lines;
}

std::optional<std::string> ReferencedName(std::string_view value) {
    // A bare "keyring:" is taken as a key itself, never as a reference to an empty name.
    if (!value.starts_with(kKeyReferencePrefix) || value.size() == kKeyReferencePrefix.size())
        return std::nullopt;
    return std::string(value.substr(kKeyReferencePrefix.size()));
}

std::string ReferenceTo(std::string_view storeName) {
    return std::string(kKeyReferencePrefix) + std::string(storeName);
}

std::string ChangeKeyLines(std::string_view file,
                           const std::function<std::optional<std::string>(const KeyLine& line)>& change) {
    std::string out(file);
    for (const KeyLine& line : KeyLinesOf(file))
        if (std::optional<std::string> value = change(line); value && *value != line.value)
            out = SetIniValue(out, line.section, line.name, *value);
    return out;
}

} // namespace tw
