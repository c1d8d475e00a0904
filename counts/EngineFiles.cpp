#include "counts/EngineFiles.h"

#include "base/FileOps.h"

#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace tw {

namespace {
// A settings file is a few lines; anything bigger is not one.
constexpr std::uintmax_t kMaxEngineFileBytes = 1 << 20;

void ApplyFileAt(EngineSettings& settings, const std::string& path,
                 const std::function<void(const std::string&, std::string_view)>& alsoRead) {
    if (!FileExists(path))
        return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxEngineFileBytes) {
        settings.problems.push_back({path, 0, "the file is larger than 1 MiB and was not read"});
        return;
    }
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) {
        settings.problems.push_back({path, 0, "the file could not be read: " + file.error});
        return;
    }
    ApplyEngineFile(settings, path, file.bytes);
    if (alsoRead)
        alsoRead(path, file.bytes);
}
} // namespace

std::string UserEngineFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(kEngineFileName)).toStdString();
}

EngineSettings LoadEngineSettings(const std::string& programFolder,
                                  const std::function<void(const std::string&, std::string_view)>& alsoRead) {
    EngineSettings settings;
    ApplyFileAt(settings, programFolder + kEngineFileName, alsoRead);
    if (const std::string user = UserEngineFilePath(); !user.empty())
        ApplyFileAt(settings, user, alsoRead);
    return settings;
}

} // namespace tw
