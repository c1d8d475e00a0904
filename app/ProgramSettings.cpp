#include "app/ProgramSettings.h"

#include "base/Paths.h"
#include "sources/SettingsFiles.h"

namespace tw {

std::vector<ProfileProblem> ProgramSettings::Problems() const {
    std::vector<ProfileProblem> problems = engines.problems;
    problems.insert(problems.end(), sources.problems.begin(), sources.problems.end());
    return problems;
}

ProgramSettings ReadProgramSettings(const std::string* userFile) {
    ProgramSettings settings;
    // One reader of the files, each section to its own subsystem; the
    // sections are named in problems in this order.
    SettingsReader reader;
    RegisterEngineSections(reader, settings.engines);
    RegisterSourceSections(reader, settings.sources);
    RegisterNetworkSection(reader, settings.engines);
    EngineSettings& engines = settings.engines;
    if (userFile)
        ReadSettingsFiles(ProgramFolder(), *userFile, reader, engines.presets, engines.problems);
    else
        ReadSettingsFiles(ProgramFolder(), reader, engines.presets, engines.problems);
    SetSearchPlace(settings.sources, engines.search);
    return settings;
}

} // namespace tw
