/*
 * Writes files whole through QSaveFile. SaveFileWhole opens the save file and hands a producer a
 * sink that writes each piece to it. It commits only when the producer succeeds and cancels the
 * write otherwise. SaveResultsFile feeds it CSV text, and CopyFileWhole feeds it a source file
 * read in pieces. The last two functions build the texts for a failed save and for the status
 * after a save.
 */
#include "table/ResultsFile.h"

#include "table/core/CsvExport.h"
#include "ui/QtText.h"

#include <QFile>
#include <QSaveFile>

namespace tw {

SaveOutcome SaveFileWhole(const std::string& path,
                          const std::function<bool(const ByteSink& sink, std::string& error)>& produce) {
    SaveOutcome outcome;
    QSaveFile file(ToQ(path));
    file.setDirectWriteFallback(true);
    // Unbuffered: the pieces are large, and a buffer would only copy them once more.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.error = FromQ(file.errorString());
        return outcome;
    }
    const ByteSink sink = [&file](std::string_view piece) {
        const auto size = static_cast<qint64>(piece.size());
        // A write the system takes only in part (a disk filling up) gives no
        // reason; writing the rest once more fails with it.
        const qint64 n = file.write(piece.data(), size);
        // For example, a 100-byte piece of which the system takes 60 is retried with the remaining
        // 40. A second short or failed write makes the sink return false, and the producer stops.
        return n == size || (n >= 0 && file.write(piece.data() + n, size - n) == size - n);
    };
    std::string error;
    if (!produce(sink, error)) {
        // A producer that stopped because the sink refused a piece leaves error empty, so the save
        // file's own reason is reported instead.
        outcome.error = error.empty() ? FromQ(file.errorString()) : error;
        // A cancelled save file is never committed, so any existing file at path is left
        // untouched.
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

SaveOutcome SaveResultsFile(const KeywordTable& table, const std::string& path, const std::vector<ExtraColumn>& extras,
                            const ExtraOptions& options) {
    return SaveFileWhole(path,
                         [&](const ByteSink& sink, std::string&) { return WriteCsv(table, extras, options, sink); });
}

std::string CopyFileWhole(const std::string& from, const std::string& to) {
    QFile source(ToQ(from));
    if (!source.open(QIODevice::ReadOnly))
        return FromQ(source.errorString());
    return SaveFileWhole(to,
                         [&source](const ByteSink& sink, std::string& error) {
                             while (!source.atEnd()) {
                                 // Reads at most one mebibyte at a time, so a large file never
                                 // sits whole in memory.
                                 const QByteArray piece = source.read(1 << 20);
                                 // An empty read counts as a failure only when the device reports
                                 // an error; otherwise the loop checks atEnd again.
                                 if (piece.isEmpty() && source.error() != QFileDevice::NoError) {
                                     error = FromQ(source.errorString());
                                     return false;
                                 }
                                 if (!sink(std::string_view(piece.constData(), static_cast<std::size_t>(piece.size()))))
                                     return false;
                             }
                             return true;
                         })
        .error;
}

std::string SaveFailedMessage(const std::string& path, const std::string& reason) {
    return "The file \"" + path + "\" could not be saved: " + reason;
}

std::string SavedRowsText(long long rows, const std::string& fileName) {
    return "Saved " + std::to_string(rows) + (rows == 1 ? " row to " : " rows to ") + fileName;
}

} // namespace tw
