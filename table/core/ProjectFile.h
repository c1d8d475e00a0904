#pragma once

#include "table/core/JournalFile.h"

#include <string>

namespace tw {

// A project keeps a whole session in one file of the journal's shape: every
// row with its check mark, cells and the values beside them, and the session
// values. One reader and
// one writer serve both, so a project holds whatever the journal holds.

// Writes the table and values as a new project at path, where no file may
// be yet. Empty when written, else why not.
std::string WriteProject(const KeywordTable& table, const SessionValues& values, const std::string& path);

// Reads the project at path into into. Empty when read, else a sentence
// that says why not ("… was made by a newer version of the program").
std::string ReadProject(const std::string& path, SavedSession& into);

} // namespace tw
