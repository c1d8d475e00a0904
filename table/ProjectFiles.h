#pragma once

#include "table/ResultsFile.h"
#include "table/core/ProjectFile.h"

#include <string>

namespace tw {

// The file dialogs' filter for projects.
inline constexpr const char* kProjectFileFilter = "Keyword projects (*.kwp)|*.kwp";

// Saves a project at path, replacing any file of that name only once the
// new one is whole.
SaveOutcome SaveProjectFile(const KeywordTable& table, const SessionValues& values, const std::string& path);

// Reads the project at path. The file is read from a copy, so that a project
// on a read-only disk opens and no lock or log is ever left beside it.
// Empty when read, else why not.
std::string OpenProjectFile(const std::string& path, SavedSession& into);

// A chosen file name with ".kwp" appended unless it already ends in it.
std::string WithProjectExtension(const std::string& path);

} // namespace tw
