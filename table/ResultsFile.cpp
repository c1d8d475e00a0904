#include "table/ResultsFile.h"

#include "table/core/CsvExport.h"
#include "ui/QtText.h"

#include <QSaveFile>

#include <future>
#include <system_error>

namespace tw {

namespace {
std::optional<long long> gFailAfter;
constexpr const char* kDiskFull = "No space left on device";
} // namespace

void ResultsFileSeam::FailWritesAfter(std::optional<long long> bytes) {
    gFailAfter = bytes;
}

SaveOutcome SaveResultsFile(const KeywordTable& table, const std::string& path) {
    SaveOutcome outcome;
    QSaveFile file(ToQ(path));
    file.setDirectWriteFallback(true);
    // Unbuffered: the pieces are large, and a buffer would only copy them once more.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome.error = FromQ(file.errorString());
        return outcome;
    }
    long long written = 0;
    // Each piece is handed to the system on a thread of its own while the
    // next one is built: the save then takes about as long as the write alone.
    // One piece is in flight at a time, and nothing else touches the file
    // meanwhile.
    std::future<bool> pending;
    const auto settle = [&]() {
        if (pending.valid() && !pending.get()) {
            outcome.error = FromQ(file.errorString());
            return false;
        }
        return true;
    };
    const bool complete = WriteCsv(table, [&](std::string_view piece) {
        if (!settle())
            return false;
        if (piece.empty())
            return true;
        auto size = static_cast<long long>(piece.size());
        const bool fail = gFailAfter && written + size > *gFailAfter;
        if (fail)
            size = *gFailAfter - written;
        const auto write = [&file, data = piece.data(), size] {
            // A write the system takes only in part (a disk filling up) gives
            // no reason; writing the rest once more fails with it.
            const qint64 n = file.write(data, size);
            return n == size || (n >= 0 && file.write(data + n, size - n) == size - n);
        };
        if (fail) {
            // A full disk, as the tests set it: what fits is written, then the save stops.
            if (!write()) {
                outcome.error = FromQ(file.errorString());
                return false;
            }
            outcome.error = kDiskFull;
            return false;
        }
        try {
            pending = std::async(std::launch::async, write);
        } catch (const std::system_error&) {
            // No thread to be had: write it here.
            if (!write()) {
                outcome.error = FromQ(file.errorString());
                return false;
            }
        }
        written += size;
        return true;
    });
    // After a failure the piece in flight is still waited for.
    const bool settled = settle();
    if (!complete || !settled) {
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

} // namespace tw
