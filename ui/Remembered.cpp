/*
 * Builds the path of the remembered-state file in Qt's per-application writable configuration
 * folder.
 */
#include "ui/Remembered.h"

#include <QStandardPaths>

namespace tw {

QString RememberedFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/remembered.ini");
}

} // namespace tw
