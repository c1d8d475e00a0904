/*
 * Reads and writes the table's view settings as INI keys in table.ini, inside the application's
 * config folder. Reading falls back to defaults for missing or out-of-range values, and both calls
 * do nothing when the system gives no config folder.
 */
#include "table/TableViewSettings.h"

#include "ui/QtText.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tw {

namespace {
QString SettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // An empty path here tells both callers to skip the file.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("table.ini"));
}
} // namespace

TableViewSettings ReadTableViewSettings() {
    TableViewSettings settings;
    const QString path = SettingsPath();
    if (path.isEmpty())
        return settings;
    const QSettings file(path, QSettings::IniFormat);
    settings.shown = ExtraColumnsOf(FromQ(file.value(QStringLiteral("Table/ExtraColumns")).toString()));
    const int kei = file.value(QStringLiteral("Table/KeiResultsColumn"), 3).toInt();
    // A missing or non-numeric key gives 0 or the default. Anything outside 3 to 5 becomes 3, so a
    // stored 9 reads as 3.
    settings.options.keiResultsColumn = kei >= 3 && kei <= 5 ? kei : 3;
    const int shared = file.value(QStringLiteral("Table/SharedPages"), 4).toInt();
    // Shared pages are kept within 3 to 7. For example, a stored 12 reads as 4.
    settings.sharedPages = shared >= 3 && shared <= 7 ? shared : 4;
    return settings;
}

void WriteTableViewSettings(const TableViewSettings& settings) {
    const QString path = SettingsPath();
    if (path.isEmpty())
        return;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("Table/ExtraColumns"), ToQ(ExtraColumnsText(settings.shown)));
    file.setValue(QStringLiteral("Table/KeiResultsColumn"), settings.options.keiResultsColumn);
    file.setValue(QStringLiteral("Table/SharedPages"), settings.sharedPages);
}

} // namespace tw
