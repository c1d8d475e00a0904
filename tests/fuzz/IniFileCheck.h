#pragma once

// The INI reading of the branding settings over any bytes: what a lookup
// gives is always text of the file, within the length cap, and a section
// added after any file still reads back.
#include "base/IniFile.h"
#include "tests/fuzz/Harness.h"

#include <vector>

namespace tw::fuzz {

inline bool ContainsNoCase(std::string_view text, std::string_view word) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && lower(text[i + k]) == lower(word[k]))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

inline std::string CheckIniFile(std::string_view input, Meter& meter) {
    // Names to look up, from the first lines: the text between "[" and "]"
    // as a section, the text before "=" as a key.
    constexpr std::size_t kProbeLines = 8;
    std::vector<std::string> sections = {"", "Settings"};
    std::vector<std::string> keys = {"AppName"};
    std::string_view rest = input;
    for (std::size_t i = 0; i < kProbeLines && !rest.empty(); ++i) {
        const std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        if (const auto open = line.find('['), close = line.rfind(']');
            open != std::string_view::npos && close != std::string_view::npos && close > open)
            sections.emplace_back(line.substr(open + 1, close - open - 1));
        keys.emplace_back(line.substr(0, line.find('=')));
    }

    std::vector<std::string> values;
    {
        auto scope = meter.Measure();
        const IniFile ini = IniFile::Parse(input);
        for (const auto& s : sections)
            for (const auto& k : keys)
                values.push_back(ini.ReadString(s, k));
    }
    for (const auto& v : values) {
        if (v.size() > IniFile::kMaxValueLength)
            return "a value of " + std::to_string(v.size()) + " characters";
        if (v.find('\0') != std::string::npos)
            return "a value holds a NUL";
        if (input.find(v) == std::string_view::npos)
            return "a value that is not text of the file";
    }

    // A section appended after the file is found unless the file already
    // names it (only the first section of a name is searched).
    constexpr std::string_view kProbe = "tw-fuzz-probe";
    if (ContainsNoCase(input, kProbe))
        return {};
    std::string appended(input);
    appended += "\n[tw-fuzz-probe]\nkey = \"value\" \n";
    std::string probe;
    {
        auto scope = meter.Measure();
        probe = IniFile::Parse(appended).ReadString(kProbe, "KEY", "fallback");
    }
    if (probe != "value")
        return "a section after the file read as \"" + probe + "\"";
    return {};
}

// Every line keeps its name and value, so a file of one-letter lines holds a
// few dozen bytes of bookkeeping per input byte.
// A key per two bytes: the most keys a text can hold.
inline constexpr MadeInput kIniFileMadeInputs[] = {
    {"one-letter-keys", [] { return Repeated("a\n", 8000); }},
};

inline const Target kIniFileTarget{"ini_file", CheckIniFile, {.bytesPerInputByte = 160}, kIniFileMadeInputs};

} // namespace tw::fuzz
