#pragma once

#include <string>

namespace tw {

// The program's own settings (answers such as "don't ask again"), in
// tarnwick.ini of the user's settings folder, beside engines.ini.
bool PreferenceOn(const std::string& name);
void SetPreference(const std::string& name, bool on);

} // namespace tw
