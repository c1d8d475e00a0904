#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tw {

// Changes one key of an INI text (read as IniFile reads it) and keeps every
// other line as it stands, comments, blank lines and line ends included:
// - the first section of that name holds the key (letter case aside); a
//   missing section is added at the end;
// - the key's first line there is replaced, keeping the name as written; a
//   missing key goes after the section's last key line;
// - later lines of the same key in that section, which a reader ignores,
//   are removed;
// - no value (nullopt) removes every line of the key in that section.
// A value is written so that it reads back exactly: in double quotes when
// it begins or ends with white space or is itself quoted. Line breaks and
// NUL bytes in a value are left out, since no INI value can hold them.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        const std::optional<std::string>& value);

} // namespace tw
