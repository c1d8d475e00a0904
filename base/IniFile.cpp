/*
 * Parses INI text into an ordered list of sections, each holding its key lines with their line
 * numbers. It answers lookups by name with ASCII case ignored. Parse and Load build the structure,
 * and ReadString searches only the first section of a name and the first line of a key in it.
 * Values lose one pair of matching quotes and are capped at kMaxValueLength.
 */
#include "base/IniFile.h"

#include "base/Ascii.h"

#include <fstream>
#include <iterator>

namespace tw {

bool IniFile::SameName(std::string_view a, std::string_view b) {
    return EqualsNoCase(a, b);
}

// For example, "'abc'" gives abc, while "\"abc'" and a lone quote stay as written.
std::string IniFile::Key::Value() const {
    std::string_view v = value;
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, kMaxValueLength));
}

IniFile IniFile::Parse(std::string_view text) {
    IniFile ini;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Lines before the first header belong to a section without a name.
    ini.sections_.push_back({});
    // Every line is counted, blank and comment lines included, so numbers start at 1 and match the
    // file's own lines.
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // CR LF, LF and a lone CR all end a line.
        const auto end = text.find_first_of("\r\n");
        std::string_view line = text.substr(0, end);
        const std::size_t breakSize = end != std::string_view::npos && text.substr(end, 2) == "\r\n" ? 2 : 1;
        // A last line without a line end leaves the text empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + breakSize);
        line = TrimAsciiSpace(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const auto close = line.rfind(']');
            if (close != std::string_view::npos) {
                // A repeated header becomes a separate section, and lookups never reach it.
                ini.sections_.push_back({std::string(TrimAsciiSpace(line.substr(1, close - 1))), lineNumber, {}});
                continue;
            }
            // No closing bracket: read on as a key line.
        }
        Key key;
        key.line = lineNumber;
        // A line without '=' keeps hasValue false, so ReadString gives the fallback for it.
        const auto eq = line.find('=');
        key.name = std::string(TrimAsciiSpace(line.substr(0, eq)));
        if (eq != std::string_view::npos) {
            std::string_view value = line.substr(eq + 1);
            // The value ends at a NUL byte, before trimming.
            key.value = std::string(TrimAsciiSpace(value.substr(0, value.find('\0'))));
            key.hasValue = true;
        }
        ini.sections_.back().keys.push_back(std::move(key));
    }
    return ini;
}

IniFile IniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an IniFile with no sections at all, so every lookup
    // returns its fallback.
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(text);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
    section = TrimAsciiSpace(section);
    key = TrimAsciiSpace(key);
    for (const Section& s : sections_) {
        if (!SameName(s.name, section))
            continue;
        for (const Key& k : s.keys) {
            if (!SameName(k.name, key))
                continue;
            // A key line without '=' ends the search, so a later line of that key is not used.
            if (!k.hasValue)
                break;
            return k.Value();
        }
        break; // only the first section of that name is searched
    }
    // The fallback is capped at the same length as a read value.
    return std::string(fallback.substr(0, kMaxValueLength));
}

} // namespace tw
