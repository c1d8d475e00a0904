#include "table/ResultsFile.h"

#include "table/core/CsvExport.h"
#include "ui/QtText.h"

#include <QSaveFile>

namespace tw {

SaveOutcome SaveResultsFile(const KeywordTable& table, const std::string& path) {
    SaveOutcome outcome;
    QSaveFile file(ToQ(path));
    file.setDirectWriteFallback(true);
    // Unbuffered: the pieces are large, and a buffer would only copy them once more.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.error = FromQ(file.errorString());
        return outcome;
    }
    const bool complete = WriteCsv(table, [&file](std::string_view piece) {
        const auto size = static_cast<qint64>(piece.size());
        // A write the system takes only in part (a disk filling up) gives no
        // reason; writing the rest once more fails with it.
        const qint64 n = file.write(piece.data(), size);
        return n == size || (n >= 0 && file.write(piece.data() + n, size - n) == size - n);
    });
    if (!complete) {
        outcome.error = FromQ(file.errorString());
        file.cancelWriting();
        return outcome;
    }
    if (!file.commit()) {
        outcome.error = FromQ(file.errorString());
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

std::string SaveFailedMessage(const std::string& path, const std::string& reason) {
    return "The file \"" + path + "\" could not be saved: " + reason;
}

std::string SavedRowsText(long long rows, const std::string& fileName) {
    return "Saved " + std::to_string(rows) + (rows == 1 ? " row to " : " rows to ") + fileName;
}

} // namespace tw
