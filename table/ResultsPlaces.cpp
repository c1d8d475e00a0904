/*
 * Keeps the last folder used and the recent-file list in the program's remembered settings file.
 * Each read or write opens a fresh QSettings on that file, so every call sees what the previous
 * one stored. Used stores the folder part of a path and adds the path to the recent list through
 * WithRecentFile. Forget drops the path from that list.
 */
#include "table/ResultsPlaces.h"

#include "base/Paths.h"
#include "table/core/RecentFiles.h"
#include "ui/QtText.h"
#include "ui/Remembered.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tw {

namespace {
const QString kFolderKey = QStringLiteral("Files/LastFolder");
const QString kRecentKey = QStringLiteral("Files/Recent");

void KeepRecent(const std::vector<std::string>& files) {
    QStringList list;
    for (const std::string& f : files)
        list.append(ToQ(f));
    QSettings(RememberedFile(), QSettings::IniFormat).setValue(kRecentKey, list);
}
} // namespace

std::string ResultsPlaces::Folder() const {
    const QString last = QSettings(RememberedFile(), QSettings::IniFormat).value(kFolderKey).toString();
    // A remembered folder that no longer exists is ignored, and the dialog falls back to Documents
    // and then to the home folder.
    if (!last.isEmpty() && QDir(last).exists())
        return FromQ(last);
    // Not the program's own folder: an installed program's cannot be written.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return FromQ(QDir::toNativeSeparators(documents));
    return FromQ(QDir::toNativeSeparators(QDir::homePath()));
}

void ResultsPlaces::Used(const std::string& path) {
    QSettings(RememberedFile(), QSettings::IniFormat).setValue(kFolderKey, ToQ(FolderPart(path)));
    KeepRecent(WithRecentFile(Recent(), path));
}

void ResultsPlaces::Forget(const std::string& path) {
    std::vector<std::string> files = Recent();
    // std::erase removes every entry equal to path, compared as exact strings.
    std::erase(files, path);
    KeepRecent(files);
}

std::vector<std::string> ResultsPlaces::Recent() const {
    std::vector<std::string> files;
    for (const QString& f : QSettings(RememberedFile(), QSettings::IniFormat).value(kRecentKey).toStringList())
        files.push_back(FromQ(f));
    return files;
}

} // namespace tw
