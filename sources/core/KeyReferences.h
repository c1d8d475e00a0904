#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A key that the settings file keeps in a key store (the system keyring)
// stands there as "keyring:" and the name it has in the store.
inline constexpr std::string_view kKeyReferencePrefix = "keyring:";

// One key of a settings file: a section's ApiKey, or an entry of [Keys].
struct KeyLine {
    std::string section;
    std::string name;
    std::string value;
    // Its name in a key store: "Google/ApiKey", "Keys/serpapi-google".
    std::string StoreName() const { return section + "/" + name; }
};

// Every key line of a settings file with a value, in file order (the first
// section of a name and the first line of a key, as a reader takes them).
std::vector<KeyLine> KeyLinesOf(std::string_view file);

// The store name a value refers to; nothing when the value is a key itself.
std::optional<std::string> ReferencedName(std::string_view value);
std::string ReferenceTo(std::string_view storeName);

// The file with the value of each key line that change gives a new value
// for set to it (nothing: the line stays); every other line as it stands.
std::string ChangeKeyLines(std::string_view file,
                           const std::function<std::optional<std::string>(const KeyLine& line)>& change);

} // namespace tw
