// The session journal on a million imported rows, through the real window:
// the time from the click's import to every row being on disk; the longest
// stretch the window handled no events after the import itself, and the CPU
// time its thread spent on the import and after it (the journal's copy and
// handoff among it); and the journal's files beside the same table saved as
// CSV. The floor: SQLite's
// own shell loading the same rows from a CSV file into a table of the same
// shape, in one transaction, with the same log and syncing.
#include "app/FMain.h"
#include "base/Paths.h"
#include "bench/PhraseList.h"
#include "bench/StallMeter.h"
#include "bench/WindowBench.h"
#include "table/ResultsFile.h"
#include "table/SessionJournal.h"
#include "table/core/KeywordList.h"
#include "tests/support/WindowDriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/resource.h>

namespace {

using tw::bench::kPhraseLines;

constexpr const char* kSchema =
    "CREATE TABLE rows(id INTEGER PRIMARY KEY, pos INTEGER NOT NULL, checked INTEGER NOT NULL, number BLOB, "
    "keyword BLOB, searches BLOB, google BLOB, yahoo BLOB, msn BLOB);";

double Bytes(const QString& path) {
    return static_cast<double>(QFileInfo(path).size());
}

// CPU time of the calling thread, of the whole program, and of the programs
// it started and waited for: what was spent, whatever else the machine runs.
double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double ThreadCpuMs() {
    return CpuMs(CLOCK_THREAD_CPUTIME_ID);
}
double ProcessCpuMs() {
    return CpuMs(CLOCK_PROCESS_CPUTIME_ID);
}
double ChildrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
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
    double importCpu = 0;
    double journalCpu = 0;
    double writerCpu = 0;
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
        state.ResumeTiming();
        const double importStart = ThreadCpuMs();
        w.ImportKeywordFile(list);
        const double afterImport = ThreadCpuMs();
        const double processAfterImport = ProcessCpuMs();
        stalls.Start();
        EventsUntilWritten(*journal);
        state.PauseTiming();
        longestStall = std::max(longestStall, stalls.StopMs());
        importCpu = afterImport - importStart;
        journalCpu = ThreadCpuMs() - afterImport;
        writerCpu = ProcessCpuMs() - processAfterImport - journalCpu;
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
    state.counters["import_cpu_ms"] = importCpu;
    state.counters["window_cpu_after_ms"] = journalCpu;
    state.counters["writer_cpu_ms"] = writerCpu;
    state.counters["journal_MB"] = journalBytes / 1e6;
    state.counters["csv_MB"] = csvBytes / 1e6;
    state.counters["journal_per_csv"] = journalBytes / csvBytes;
    char label[96];
    std::snprintf(label, sizeof label, "file %.2fx the CSV (%.1f MB for %.1f MB), stall %.1f ms",
                  journalBytes / csvBytes, journalBytes / 1e6, csvBytes / 1e6, longestStall);
    state.SetLabel(label);
}
BENCHMARK(BM_ImportJournaled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The one step the journal takes on the window's thread for a whole table:
// the copy of a million imported rows that it hands to its writer.
void BM_HandoffCopyOfAMillionRows(benchmark::State& state) {
    tw::KeywordTable table;
    table.ReplaceRows(tw::ImportListRows(tw::bench::Phrases(), 1));
    for (auto _ : state) {
        tw::KeywordRows copy = table.CopyRows();
        benchmark::DoNotOptimize(copy.size());
        state.PauseTiming();
        copy = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandoffCopyOfAMillionRows)->Unit(benchmark::kMillisecond);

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
    double shellCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = dir.filePath("floor.db");
        QFile::remove(db);
        QFile::remove(db + "-wal");
        QProcess shell;
        const double before = ChildrenCpuMs();
        state.ResumeTiming();
        shell.start(QStringLiteral("sqlite3"), {db});
        shell.write(script.toUtf8());
        shell.closeWriteChannel();
        if (!shell.waitForFinished(120000) || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 failed (tools/setup-deps.sh bench installs it)");
        state.PauseTiming();
        shellCpu = ChildrenCpuMs() - before;
        state.ResumeTiming();
    }
    state.counters["shell_cpu_ms"] = shellCpu;
    state.counters["floor"] = 1;
}
BENCHMARK(BM_SqliteShellImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A journal of the million phrases kept at a clean close, in dir; its folder.
QString KeptMillionRows(const QTemporaryDir& dir, benchmark::State& state) {
    tw::SetProgramFolderForTesting(dir.path().toStdString());
    const QString data = dir.filePath("data");
    tw::SessionJournal journal(data.toStdString());
    tw::TfrmMain window(nullptr, &journal);
    tw::test::WindowDriver(window).ImportKeywordFile(tw::bench::PhraseListFile());
    if (!journal.WaitWritten())
        state.SkipWithError("the journal could not be written");
    journal.CloseKeeping();
    return data;
}

// The start after a clean close with a million rows: the journal opened, the
// window made and shown at once while the rows are read on a thread of their
// own, until every row is in the table and painted (the time measured). Also
// first_answer_ms, from the start until the shown window first handles events;
// longest_stall_ms, the longest stretch without events after that until the
// rows are in (their hand-over to the table among it); and the CPU time of the
// window's thread and of the whole program. The floor: the sqlite3 shell
// reading every row of the same file.
void BM_RestoreAMillionRows(benchmark::State& state) {
    QTemporaryDir dir;
    const QString data = KeptMillionRows(dir, state);
    double firstAnswer = 0;
    double longestStall = 0;
    double windowCpu = 0;
    double processCpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double windowBefore = ThreadCpuMs();
        const double processBefore = ProcessCpuMs();
        std::optional<tw::SessionJournal> journal(std::in_place, data.toStdString());
        std::optional<tw::TfrmMain> window(std::in_place, nullptr, &*journal);
        window->show();
        QCoreApplication::processEvents();
        firstAnswer = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        tw::bench::StallMeter stalls;
        stalls.Start();
        tw::test::EventsUntil([&] { return !journal->Restoring(); }, 120000);
        QCoreApplication::processEvents();
        state.PauseTiming();
        longestStall = stalls.StopMs();
        windowCpu = ThreadCpuMs() - windowBefore;
        processCpu = ProcessCpuMs() - processBefore;
        const int rows = tw::test::WindowDriver(*window).RowCount();
        // As the program ends: the journal kept, then the window gone.
        journal->CloseKeeping();
        window.reset();
        journal.reset();
        if (rows != kPhraseLines) {
            state.SkipWithError(("rows lost: " + std::to_string(rows)).c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["first_answer_ms"] = firstAnswer;
    state.counters["longest_stall_ms"] = longestStall;
    state.counters["window_cpu_ms"] = windowCpu;
    state.counters["process_cpu_ms"] = processCpu;
    char label[96];
    std::snprintf(label, sizeof label, "answers after %.1f ms, stall %.1f ms", firstAnswer, longestStall);
    state.SetLabel(label);
}
BENCHMARK(BM_RestoreAMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same start with nothing to restore: how soon the window answers when
// it has no rows to wait for, beside first_answer_ms above.
void BM_StartWithoutRows(benchmark::State& state) {
    QTemporaryDir dir;
    tw::SetProgramFolderForTesting(dir.path().toStdString());
    const std::string data = dir.filePath("data").toStdString();
    for (auto _ : state) {
        std::optional<tw::SessionJournal> journal(std::in_place, data);
        std::optional<tw::TfrmMain> window(std::in_place, nullptr, &*journal);
        window->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        journal->End();
        window.reset();
        journal.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartWithoutRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SqliteShellReadFloor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString data = KeptMillionRows(dir, state);
    for (auto _ : state) {
        QProcess shell;
        shell.setStandardOutputFile(QProcess::nullDevice());
        shell.start(QStringLiteral("sqlite3"), {data + "/journal.db", "SELECT * FROM rows ORDER BY pos;"});
        if (!shell.waitForFinished(120000) || shell.exitCode() != 0)
            state.SkipWithError("sqlite3 failed (tools/setup-deps.sh bench installs it)");
    }
}
BENCHMARK(BM_SqliteShellReadFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    tw::bench::WindowBench bench(argc, argv);
    return tw::bench::WindowBench::Run();
}
