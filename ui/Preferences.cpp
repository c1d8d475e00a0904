#include "ui/Preferences.h"

#include "ui/QtText.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace tw {

namespace {
// A file named outright: QSettings' own default wants an organisation,
// which the program does not set.
QString PreferencesFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("tarnwick.ini"));
}
} // namespace

bool PreferenceOn(const std::string& name) {
    return QSettings(PreferencesFile(), QSettings::IniFormat).value(ToQ(name), false).toBool();
}

void SetPreference(const std::string& name, bool on) {
    QSettings settings(PreferencesFile(), QSettings::IniFormat);
    if (on)
        settings.setValue(ToQ(name), true);
    else
        settings.remove(ToQ(name));
}

} // namespace tw
