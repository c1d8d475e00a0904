#pragma once

#include <QString>

namespace tw {

// What the program remembers of its use from one start to the next (the
// window's place, column widths, folders, recent files), apart from the
// user's settings files: one INI file in the user's configuration folder.
// Open it with QSettings(RememberedFile(), QSettings::IniFormat).
QString RememberedFile();

} // namespace tw
