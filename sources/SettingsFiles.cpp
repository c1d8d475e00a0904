/*
 * Reads the program folder's settings file and then the user's into a SettingsReader, and reads,
 * writes and saves the user's engines.ini. Presets are loaded first because the reader is given
 * them. The user's file is read second so that it lies over the program folder's. Only the user's
 * file goes through the key store: WithStoredKeys runs on reading, and on saving PlaceKeys moves
 * keys into the store before WriteUserSettingsFile writes the result.
 */
#include "sources/SettingsFiles.h"

#include "base/FileOps.h"
#include "base/IniFile.h"
#include "base/Paths.h"
#include "sources/KeyStore.h"
#include "sources/core/SourceChoices.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace tw {

namespace {
// A settings file is a few lines; anything bigger is not one.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

// userFile: the user's file, whose keys may be kept in the key store.
void ReadFileAt(const std::string& path, const SettingsReader& reader, const PresetLibrary& presets,
                std::vector<ProfileProblem>& problems, bool userFile = false) {
    // A missing file is not a problem; it is skipped without a word.
    if (!FileExists(path))
        return;
    std::error_code error;
    // When the size cannot be found, error is set and the size check is skipped, so
    // ReadWholeFile's own result decides.
    const std::uintmax_t size = std::filesystem::file_size(FsPath(path), error);
    // The limit is 1 << 20 = 1048576 bytes; a file of exactly that size is still read.
    if (!error && size > kMaxSettingsFileBytes) {
        problems.push_back({path, 0, "the file is larger than 1 MiB and was not read"});
        return;
    }
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) {
        problems.push_back({path, 0, "the file could not be read: " + file.error});
        return;
    }
    // Only the user's file can hold references, and passing problems lets a key the store cannot
    // give be reported against this path.
    reader.Read(path, userFile ? WithStoredKeys(file.bytes, path, &problems) : file.bytes, presets, problems);
}

// The program folder's presets and settings.
void ReadProgramFolder(const std::string& programFolder, const SettingsReader& reader, PresetLibrary& presets,
                       std::vector<ProfileProblem>& problems) {
    // The presets are replaced by the folder's before its settings file is read, so the reader
    // already sees them.
    presets = LoadPresetFolder(programFolder + kPresetFolderName);
    ReadFileAt(programFolder + kSettingsFileName, reader, presets, problems);
}
} // namespace

std::string UserSettingsFilePath() {
    // Empty when Qt finds no writable settings location; callers treat an empty path as having no
    // user file.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(kSettingsFileName)).toStdString();
}

void ReadSettingsFiles(const std::string& programFolder, const SettingsReader& reader, PresetLibrary& presets,
                       std::vector<ProfileProblem>& problems) {
    ReadProgramFolder(programFolder, reader, presets, problems);
    if (const std::string user = UserSettingsFilePath(); !user.empty())
        ReadFileAt(user, reader, presets, problems, true);
}

void ReadSettingsFiles(const std::string& programFolder, std::string_view userFile, const SettingsReader& reader,
                       PresetLibrary& presets, std::vector<ProfileProblem>& problems) {
    ReadProgramFolder(programFolder, reader, presets, problems);
    const std::string path = UserSettingsFilePath();
    // The user's file here is the text given, not what is on disk; path only names it in problems.
    reader.Read(path, WithStoredKeys(userFile, path, &problems), presets, problems);
}

std::string ReadUserSettingsFile() {
    const std::string path = UserSettingsFilePath();
    if (path.empty() || !FileExists(path))
        return {};
    // A file that cannot be read gives the same empty text as no file at all.
    const FileBytes file = ReadWholeFile(path);
    // A key the store cannot give keeps its reference, so that writing the
    // file back loses nothing.
    return file.ok ? WithStoredKeys(file.bytes, path, nullptr, true) : std::string();
}

std::string WriteUserSettingsFile(std::string_view text) {
    const QString path = QString::fromStdString(UserSettingsFilePath());
    if (path.isEmpty())
        return "there is no settings folder for this user";
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return "the folder " + QFileInfo(path).absolutePath().toStdString() + " cannot be made";
    constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    // The owner-only permissions are set after opening and before any key text is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly))
        return file.errorString().toStdString();
    // A short write counts as failure; commit replaces the old file only when everything
    // succeeded, and an uncommitted QSaveFile is discarded, which leaves the old file as it was.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) || !file.commit())
        return file.errorString().toStdString();
    // The rename kept the new file's own permissions; make sure of them.
    QFile::setPermissions(path, kOwnerOnly);
    return {};
}

std::string SaveUserSettingsFile(std::string_view text, std::string* note) {
    const std::string path = UserSettingsFilePath();
    // PlaceKeys runs before the write, so keys the store took are already in it even if writing
    // the file then fails.
    PlacedKeys placed = PlaceKeys(text, path);
    if (const std::string error = WriteUserSettingsFile(placed.file); !error.empty())
        return "The sources could not be saved in " + path + ": " + error;
    // The note is handed over only after a successful write.
    if (note)
        *note = std::move(placed.note);
    return {};
}

std::string SaveSourcePreset(const std::string& section, const std::string& preset) {
    const std::string file = ReadUserSettingsFile();
    // The old preset is read so that the change from it to the new one, for this section alone, is
    // all that WriteSourceChoices applies to the file.
    const std::string before = IniFile::Parse(file).ReadString(section, "Preset");
    return SaveUserSettingsFile(
        WriteSourceChoices(file, {{{section, before, {}}}, {}, {}}, {{{section, preset, {}}}, {}, {}}));
}

} // namespace tw
