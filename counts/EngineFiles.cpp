/*
 * Builds the engine settings in layers: presets from the program folder's preset folder, then the
 * program folder's engine file, then the user's file, each applied over what came before through
 * ApplyEngineFile, with the optional AlsoRead handed each file's text after it. A missing file is
 * skipped without a word, while an oversized or unreadable one adds an entry to settings.problems
 * and loading goes on. The user's file sits in the per-user application config location, and
 * writing it goes through QSaveFile so a partial write never replaces the old file.
 */
#include "counts/EngineFiles.h"

#include "base/FileOps.h"
#include "base/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace tw {

namespace {
// AlsoRead gets the same path and text only after ApplyEngineFile has applied them, and an empty
// callback is skipped.
void ApplyEngineText(EngineSettings& settings, const std::string& path, std::string_view text,
                     const AlsoRead& alsoRead) {
    ApplyEngineFile(settings, path, text);
    if (alsoRead)
        alsoRead(settings.presets, path, text);
}

// A settings file is a few lines; anything bigger is not one.
constexpr std::uintmax_t kMaxEngineFileBytes = 1 << 20;

void ApplyFileAt(EngineSettings& settings, const std::string& path, const AlsoRead& alsoRead) {
    if (!FileExists(path))
        return;
    std::error_code error;
    // A size that cannot be found is not an error here: the file is still read, and only a known
    // size over 1 MiB (1,048,576 bytes) stops it.
    const std::uintmax_t size = std::filesystem::file_size(FsPath(path), error);
    if (!error && size > kMaxEngineFileBytes) {
        // The problem is recorded against the path with 0 as its second field, and the caller's
        // load goes on with the next layer.
        settings.problems.push_back({path, 0, "the file is larger than 1 MiB and was not read"});
        return;
    }
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) {
        settings.problems.push_back({path, 0, "the file could not be read: " + file.error});
        return;
    }
    ApplyEngineText(settings, path, file.bytes, alsoRead);
}
} // namespace

// Empty when Qt names no writable config folder; every caller treats empty as there being no user
// file.
std::string UserEngineFilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(kEngineFileName)).toStdString();
}

namespace {
// The built-in profiles with the program folder's presets and settings.
EngineSettings ProgramFolderSettings(const std::string& programFolder, const AlsoRead& alsoRead) {
    EngineSettings settings;
    settings.presets = LoadPresetFolder(programFolder + kPresetFolderName);
    ApplyFileAt(settings, programFolder + kEngineFileName, alsoRead);
    return settings;
}
} // namespace

EngineSettings LoadEngineSettings(const std::string& programFolder, const AlsoRead& alsoRead) {
    // The program folder's layer goes first so that keys in the user's file override it.
    EngineSettings settings = ProgramFolderSettings(programFolder, alsoRead);
    if (const std::string user = UserEngineFilePath(); !user.empty())
        ApplyFileAt(settings, user, alsoRead);
    return settings;
}

EngineSettings LoadEngineSettings(const std::string& programFolder, std::string_view userFile,
                                  const AlsoRead& alsoRead) {
    EngineSettings settings = ProgramFolderSettings(programFolder, alsoRead);
    // Nothing is read from the user's path: it only names the text, so problems and AlsoRead refer
    // to the file the text would be written to. It may be empty when there is no settings folder.
    ApplyEngineText(settings, UserEngineFilePath(), userFile, alsoRead);
    return settings;
}

// A read failure returns empty just like a missing file, so callers cannot tell the two apart.
std::string ReadUserEngineFile() {
    const std::string path = UserEngineFilePath();
    if (path.empty() || !FileExists(path))
        return {};
    const FileBytes file = ReadWholeFile(path);
    return file.ok ? file.bytes : std::string();
}

std::string WriteUserEngineFile(std::string_view text) {
    const QString path = QString::fromStdString(UserEngineFilePath());
    if (path.isEmpty())
        return "there is no settings folder for this user";
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return "the folder " + QFileInfo(path).absolutePath().toStdString() + " cannot be made";
    constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    // Permissions go on the temporary file before any byte is written, so the keys never sit in a
    // file others can read.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly))
        return file.errorString().toStdString();
    // A short write or a failed commit returns before the rename, so the old file stays as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit())
        return file.errorString().toStdString();
    // The rename kept the new file's own permissions; make sure of them.
    QFile::setPermissions(path, kOwnerOnly);
    return {};
}

} // namespace tw
