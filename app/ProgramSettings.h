#pragma once

#include "counts/core/EngineProfiles.h"
#include "suggest/core/SourceProfiles.h"

#include <string>
#include <vector>

namespace tw {

// The settings files as the whole program reads them: the engine columns,
// [Search] and [Network] for the counts, [Suggest] and [Volume] for the
// suggestions, in one walk over each file.
struct ProgramSettings {
    EngineSettings engines;
    SourceSettings sources;

    // Every problem the files had, the engines' first.
    std::vector<ProfileProblem> Problems() const;
};

// The files of the program folder and the user's; userFile, when given,
// stands for the user's file (what the Sources dialog would write).
ProgramSettings ReadProgramSettings(const std::string* userFile = nullptr);

} // namespace tw
