/*
 * Saves and opens projects through a private temporary folder. A save writes the project into that
 * folder first and then copies it whole over the target. An open copies the target into that
 * folder first and reads the copy. Both paths go through CopyFileWhole, so the file at path is
 * only ever read or replaced whole.
 */
#include "table/ProjectFiles.h"

#include "base/Ascii.h"
#include "ui/QtText.h"

#include <QTemporaryDir>

namespace tw {

SaveOutcome SaveProjectFile(const KeywordTable& table, const SessionValues& values, const std::string& path) {
    SaveOutcome outcome;
    QTemporaryDir work;
    if (!work.isValid()) {
        outcome.error = FromQ(work.errorString());
        return outcome;
    }
    const std::string written = FromQ(work.filePath(QStringLiteral("project.kwp")));
    outcome.error = WriteProject(table, values, written);
    if (outcome.error.empty())
        outcome.error = CopyFileWhole(written, path);
    outcome.ok = outcome.error.empty();
    return outcome;
}

std::string OpenProjectFile(const std::string& path, SavedSession& into) {
    QTemporaryDir work;
    if (!work.isValid())
        return FromQ(work.errorString());
    const std::string copy = FromQ(work.filePath(QStringLiteral("project.kwp")));
    const std::string error = CopyFileWhole(path, copy);
    return error.empty() ? ReadProject(copy, into) : error;
}

std::string WithProjectExtension(const std::string& path) {
    // The suffix is compared without regard to letter case, so "Golf.KWP" is kept as typed rather
    // than becoming "Golf.KWP.kwp".
    return EndsWithNoCase(path, ".kwp") ? path : path + ".kwp";
}

} // namespace tw
