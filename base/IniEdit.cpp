/*
 * Changes one key of INI text and keeps every other byte. The text is split into lines that keep
 * their own line ends. Each line is classed as a header, a key or other, the way IniFile::Parse
 * reads it. The first matching section and its key lines are then found. The output is rebuilt
 * line by line, with the key replaced, removed or inserted. Any new line break copies the first
 * line end found in the text.
 */
#include "base/IniEdit.h"

#include "base/Ascii.h"
#include "base/IniFile.h"

#include <algorithm>
#include <vector>

namespace tw {

namespace {
// Views into the caller's text, valid only while that text lives.
struct Line {
    std::string_view text; // without its line end
    std::string_view end;  // "\r\n", "\n", "\r" or empty for a last line without one
};

// For example, "a\r\nb\rc" gives "a" with "\r\n", "b" with "\r", and "c" with no end. An empty
// text gives no lines, and a final line end adds no empty line.
std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    while (!text.empty()) {
        const auto cut = text.find_first_of("\r\n");
        if (cut == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        const std::size_t breakSize = text.substr(cut, 2) == "\r\n" ? 2 : 1;
        lines.push_back({text.substr(0, cut), text.substr(cut, breakSize)});
        text.remove_prefix(cut + breakSize);
    }
    return lines;
}

// What a line is to a reader: its section header's name, or its key's name.
struct Meaning {
    enum Kind { Other, Header, KeyLine } kind = Other;
    std::string_view name;
};

// The byte-order mark is skipped only on the first line, as Parse strips it from the text's start.
// A '[' line without ']' counts as a key line, and a line without '=' is a key named by the whole
// line, both as Parse reads them.
Meaning MeaningOf(std::string_view line, bool first) {
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    line = TrimAsciiSpace(line);
    if (line.empty() || line.front() == ';')
        return {};
    if (line.front() == '[') {
        const auto close = line.rfind(']');
        if (close != std::string_view::npos)
            return {Meaning::Header, TrimAsciiSpace(line.substr(1, close - 1))};
    }
    return {Meaning::KeyLine, TrimAsciiSpace(line.substr(0, line.find('=')))};
}

// For example, " x" becomes "\" x\"", and 'a' becomes "'a'" inside double quotes. That way
// Key::Value strips only the added pair and returns the value as given.
std::string Formatted(std::string_view value) {
    std::string clean;
    for (const char c : value)
        if (c != '\r' && c != '\n' && c != '\0')
            clean.push_back(c);
    const bool quotedAlready =
        clean.size() >= 2 && (clean.front() == '"' || clean.front() == '\'') && clean.back() == clean.front();
    if (!clean.empty() && (IsAsciiSpace(clean.front()) || IsAsciiSpace(clean.back()) || quotedAlready))
        return "\"" + clean + "\"";
    return clean;
}
} // namespace

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        const std::optional<std::string>& value) {
    const std::vector<Line> lines = SplitLines(text);
    // With no line end anywhere in the text, new lines use "\n".
    std::string newline = "\n";
    for (const Line& l : lines)
        if (!l.end.empty()) {
            newline = std::string(l.end);
            break;
        }

    // The first section of that name: its header line, its last key line,
    // and the lines of the key inside it.
    std::optional<std::size_t> header;
    std::optional<std::size_t> lastKey;
    std::vector<std::size_t> keyLines;
    bool inside = false;
    // The next header after the found section ends the search, so later sections of the same name
    // are never changed.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Meaning m = MeaningOf(lines[i].text, i == 0);
        if (m.kind == Meaning::Header) {
            if (inside)
                break;
            if (IniFile::SameName(m.name, section)) {
                header = i;
                inside = true;
            }
            continue;
        }
        if (inside && m.kind == Meaning::KeyLine) {
            lastKey = i;
            if (IniFile::SameName(m.name, key))
                keyLines.push_back(i);
        }
    }

    std::string out;
    out.reserve(text.size() + key.size() + (value ? value->size() : 0) + 16);
    const auto keyLine = [&](std::string_view name) { return std::string(name) + "=" + Formatted(*value); };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the first line of the key is rewritten, keeping the name as it was written. Later
        // lines, or all lines when the value is nullopt, are dropped.
        const bool isKeyLine = !keyLines.empty() && std::find(keyLines.begin(), keyLines.end(), i) != keyLines.end();
        if (isKeyLine) {
            if (value && i == keyLines.front()) {
                out += keyLine(MeaningOf(lines[i].text, i == 0).name);
                out += lines[i].end;
            }
            continue;
        }
        out += lines[i].text;
        out += lines[i].end;
        // The anchor is the section's last key line, or its header when it has none. For example,
        // in "[s]\na=1\n\n[t]", key b goes right after "a=1".
        const bool insertHere = value && keyLines.empty() && header && i == lastKey.value_or(*header);
        if (insertHere) {
            if (lines[i].end.empty())
                out += newline;
            // A new line break follows the inserted line only when more lines follow or the anchor
            // had its own line end.
            out += keyLine(key) + (i + 1 < lines.size() || !lines[i].end.empty() ? newline : std::string());
        }
    }
    // A missing section is appended at the end of the text.
    if (value && !header) {
        if (!out.empty() && out.back() != '\n' && out.back() != '\r')
            out += newline;
        // A blank line between the sections, unless the text ends in one.
        if (!lines.empty() && !TrimAsciiSpace(lines.back().text).empty())
            out += newline;
        out += "[" + std::string(section) + "]" + newline + keyLine(key) + newline;
    }
    return out;
}

} // namespace tw
