// The session journal on a million imported rows, through the real window:
// the time from the click's import to every row being on disk, while the
// window goes on handling events (the longest stretch it handled none), and
// the journal's files beside the same table saved as CSV. The floor: SQLite's
// own shell loading the same rows from a CSV file into a table of the same
// shape, in one transaction, with the same log and syncing.
#include "app/FMain.h"
#include "app/Startup.h"
#include "bench/PhraseList.h"
#include "bench/StallMeter.h"
#include "table/ResultsFile.h"
#include "table/SessionJournal.h"
#include "tests/support/WindowDriver.h"
#include "ui/FailureReport.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

namespace {

using tw::bench::kPhraseLines;

constexpr const char* kSchema =
    "CREATE TABLE rows(id INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT NULL, number BLOB, "
    "keyword BLOB, searches BLOB, google BLOB, yahoo BLOB, msn BLOB);";

double Bytes(const QString& path) {
    return static_cast<double>(QFileInfo(path).size());
}

// Handles events until the journal has written everything.
void EventsUntilWritten(const tw::SessionJournal& journal) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (journal.Written())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
}

void BM_ImportJournaled(benchmark::State& state) {
    const std::string& list = tw::bench::PhraseListFile();
    double longestStall = 0;
    double journalBytes = 0;
    double csvBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        tw::SetProgramFolderForTesting(dir.path().toStdString());
        const QString data = dir.filePath("data");
        std::optional<tw::SessionJournal> journal(std::in_place, data.toStdString());
        std::optional<tw::TfrmMain> window(std::in_place, nullptr, &*journal);
        window->show();
        const tw::test::WindowDriver w(*window);
        if (!journal->WaitWritten())
            state.SkipWithError("the journal could not be written");
        tw::bench::StallMeter stalls;
        stalls.Start();
        state.ResumeTiming();
        w.ImportKeywordFile(list);
        EventsUntilWritten(*journal);
        state.PauseTiming();
        longestStall = std::max(longestStall, stalls.StopMs());
        if (w.RowCount() != kPhraseLines)
            state.SkipWithError("wrong row count");
        journalBytes = Bytes(data + "/journal.db") + Bytes(data + "/journal.db-wal");
        const std::string csv = dir.filePath("results.csv").toStdString();
        if (!tw::SaveResultsFile(w.Rows(), csv).ok)
            state.SkipWithError("could not save the CSV file");
        csvBytes = Bytes(QString::fromStdString(csv));
        window.reset();
        journal->End();
        journal.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["journal_MB"] = journalBytes / 1e6;
    state.counters["csv_MB"] = csvBytes / 1e6;
    state.counters["journal_per_csv"] = journalBytes / csvBytes;
    char label[96];
    std::snprintf(label, sizeof label, "file %.2fx the CSV (%.1f MB for %.1f MB), stall %.1f ms",
                  journalBytes / csvBytes, journalBytes / 1e6, csvBytes / 1e6, longestStall);
    state.SetLabel(label);
}
BENCHMARK(BM_ImportJournaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The floor: the sqlite3 shell importing the same million rows, as the
// journal holds them, from a CSV file.
void BM_SqliteShellImportFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString csv = dir.filePath("rows.csv");
    {
        FILE* f = std::fopen(csv.toLocal8Bit().constData(), "wb");
        const std::string phrases = tw::bench::Phrases();
        std::size_t from = 0;
        for (int i = 0; i < kPhraseLines; ++i) {
            const std::size_t end = phrases.find("\r\n", from);
            std::fprintf(f, "%d,%d,0,%d,%.*s,,,,\n", i, i, i + 1, static_cast<int>(end - from), phrases.data() + from);
            from = end + 2;
        }
        std::fclose(f);
    }
    const QString script = QStringLiteral("PRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\n%1\n.mode csv\n"
                                          ".import %2 rows\n")
                               .arg(QString::fromLatin1(kSchema), csv);
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = dir.filePath("floor.db");
        QFile::remove(db);
        QFile::remove(db + "-wal");
        QProcess shell;
        state.ResumeTiming();
        shell.start(QStringLiteral("sqlite3"), {db});
        shell.write(script.toUtf8());
        shell.closeWriteChannel();
        if (!shell.waitForFinished(120000) || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 failed (tools/setup-deps.sh bench installs it)");
    }
    state.counters["floor"] = 1;
}
BENCHMARK(BM_SqliteShellImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tw::InitBuiltInResources();
    tw::FailureReport::SetPresenter([](const tw::FailureReport::Entry&) {});
    tw::MessageBoxSeam::SetFallback(
        [](const std::string&, tw::MessageButtons) { return static_cast<int>(tw::mrCancel); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
