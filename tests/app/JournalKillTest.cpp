// The program in a child process (tests/app/child/JournalChild.cpp), killed
// with SIGKILL at chosen moments and started again with "Yes" to the
// question. Whatever the journal had written before the kill comes back
// whole; a change under way at the kill comes back whole or not at all; no
// count ever lands in another keyword's row.
#include "tests/app/child/JournalChildLines.h"
#include "tests/counts/core/EnginePages.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileFixture.h"
#include "tests/support/TestHttpServer.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tw {
namespace {

using Lines = std::vector<std::string>;
using test::Reply;

// One wait of two minutes bounds every step with the child: the call back, each line, each write
// and each exit, so a slow run fails instead of hanging the suite.
constexpr int kWaitMs = 120000;

// One start of the program, driven line by line over a loopback connection
// of its own. Not over its standard input and output: under Wine, Qt's
// notifications for a child's pipes were seen to go missing once a second
// child had come and gone, and the parent waited for a line that had long
// been written.
class Child {
public:
    // serverHost: where the engines and the suggestion service are.
    Child(const std::string& home, const std::string& restore, const std::string& serverHost = {}) {
        // Port 0 lets the system choose a free loopback port, which reaches the child through
        // JOURNAL_CHILD_PORT; on failure line_ stays empty, so Send writes nothing and Line fails
        // at once with an empty string.
        if (!listener_.listen(QHostAddress::LocalHost, 0)) {
            ADD_FAILURE() << "no port to talk to the child on: " << listener_.errorString().toStdString();
            return;
        }
        // The offscreen platform needs no display, and the data and config folders go under home,
        // where JournalExists looks for the journal.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", QString::fromStdString(home + "data"));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(home + "config"));
        env.insert("JOURNAL_CHILD_PROGRAM_FOLDER", QString::fromStdString(home));
        env.insert("JOURNAL_CHILD_RESTORE", QString::fromStdString(restore));
        env.insert("JOURNAL_CHILD_PORT", QString::number(listener_.serverPort()));
        // Every engine and the suggestion service share one host, the test server when one is
        // given and a fixed loopback address otherwise.
        for (const char* host :
             {"TARNWICK_GOOGLE_HOST", "TARNWICK_YAHOO_HOST", "TARNWICK_MSN_HOST", "TARNWICK_SUGGEST_HOST"})
            env.insert(host, QString::fromStdString(serverHost.empty() ? "127.0.0.1:9" : serverHost));
        process_.setProcessEnvironment(env);
        // The child's own output goes to the test's, and its standard input is the null device,
        // since the commands travel over the socket.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(TARNWICK_JOURNAL_CHILD), {});
        // The wait also stops when the child ends, but only a pending connection counts as
        // success, so a child that exits before calling back is reported here.
        if (!test::EventsUntil(
                [this] { return listener_.hasPendingConnections() || process_.state() == QProcess::NotRunning; },
                kWaitMs) ||
            !listener_.hasPendingConnections()) {
            ADD_FAILURE() << "the child did not call back";
            return;
        }
        // The first line the child sends is its ready line; Line files any message or question
        // lines sent before it.
        line_.reset(listener_.nextPendingConnection());
        ready_ = Line();
    }
    // A test that stops early at an ASSERT still kills its child here, so no process outlives it
    // or holds the journal of the next start.
    ~Child() {
        if (process_.state() != QProcess::NotRunning)
            Kill();
    }

    // "ready", or "ready without a journal".
    const std::string& Ready() const { return ready_; }
    // The question asked at start, if any.
    const Lines& Asked() const { return asked_; }
    // The text of each line that began with "message ", in the order received.
    const Lines& Messages() const { return messages_; }

    // last_ is kept even with no connection, so a later failure can name the command it waited on.
    void Send(const std::string& command) {
        last_ = command;
        if (!line_)
            return;
        line_->write((command + "\n").c_str());
        line_->waitForBytesWritten(kWaitMs);
    }
    // The next line that is not a message, handling events (the test
    // servers') meanwhile.
    std::string Line() {
        // Message and question lines are stored and skipped; the loop returns the first line that
        // is neither.
        for (;;) {
            // The talk is open only while the socket is connected and the process still runs.
            const auto open = [this] {
                return line_ && line_->state() == QAbstractSocket::ConnectedState &&
                       process_.state() != QProcess::NotRunning;
            };
            // A timeout, or an end with no full line left, returns an empty string, which also
            // ends the loop in Rows.
            if (!test::EventsUntil([&] { return (line_ && line_->canReadLine()) || !open(); }, kWaitMs) ||
                !(line_ && line_->canReadLine())) {
                ADD_FAILURE() << "the child said nothing more after "
                              << (last_.empty() ? std::string("its start") : "\"" + last_ + "\"")
                              << (open() ? "; it still runs" : "; it has ended");
                return {};
            }
            std::string line = line_->readLine().toStdString();
            // readLine keeps the newline; it is dropped here.
            line.pop_back();
            // rfind with position 0 is a starts-with test; the substr counts are the lengths of
            // "message " (8) and "asked " (6).
            if (line.rfind("message ", 0) == 0)
                messages_.push_back(line.substr(8));
            else if (line.rfind("asked ", 0) == 0)
                asked_.push_back(line.substr(6));
            else
                return line;
        }
    }
    // Send followed by Line, so the answer read belongs to this command unless the child sent
    // something unasked.
    std::string Ask(const std::string& command) {
        Send(command);
        return Line();
    }
    // The rows, as the child's table holds them.
    Lines Rows() {
        // The child answers "dump" with "row " lines and then "end"; any other line is skipped.
        Send("dump");
        Lines rows;
        for (std::string line = Line(); !line.empty() && line != "end"; line = Line())
            if (line.rfind("row ", 0) == 0)
                rows.push_back(line.substr(4));
        return rows;
    }
    // QProcess::kill sends SIGKILL on Unix; waiting for the end keeps the next Child from starting
    // on the same home while this one runs.
    void Kill() {
        process_.kill();
        process_.waitForFinished(kWaitMs);
    }
    // Closes the window as a person would; the exit code.
    int Quit() {
        // Gives -1 on a timeout or a crash, so 0 means the child exited normally with code 0.
        Send("quit");
        if (!process_.waitForFinished(kWaitMs)) {
            ADD_FAILURE() << "the child did not end after \"quit\"";
            return -1;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    // The child connects back to this port.
    QTcpServer listener_;
    QProcess process_;
    // The one connection from the child; owning it closes it when the Child goes.
    std::unique_ptr<QTcpSocket> line_;
    // The first line the child sent.
    std::string ready_;
    // The last command sent, named in failure messages.
    std::string last_;
    // Questions the child reports asking at start, with their "asked " prefix removed.
    Lines asked_;
    Lines messages_;
};

// Question(60, 40) gives "The last session ended unexpectedly with 60 keywords and 40 counts.
// Restore it?".
std::string Question(std::size_t keywords, std::size_t counts) {
    return "The last session ended unexpectedly with " + std::to_string(keywords) + " keywords and " +
           std::to_string(counts) + " counts. Restore it?";
}

// Empty fields are kept: "[ ]|2|kw1||||" has six bars and splits into seven cells, the last four
// empty.
Lines Cells(const std::string& line) {
    Lines cells;
    std::size_t from = 0;
    for (std::size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        cells.push_back(line.substr(from, bar - from));
    cells.push_back(line.substr(from));
    return cells;
}

// Each test has its own temporary home, so no journal is carried over from another test.
class JournalKillTest : public ::testing::Test {
protected:
    std::string Home() const { return home_.Folder(); }
    // The journal sits under the data folder given to the child as XDG_DATA_HOME.
    bool JournalExists() const { return QFile::exists(QString::fromStdString(Home() + "data/tarnwick/journal.db")); }

    // A list file of n keywords "kw1" to "kwn".
    std::string List(int n) {
        // Write's result is the path handed to the child's "import" command.
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "kw" + std::to_string(i) + "\n";
        return home_.Write("list-" + std::to_string(n) + ".txt", text);
    }

    test::TempFolder home_;
};

TEST_F(JournalKillTest, AnImportComesBackWholeOrNotAtAll) {
    // With the import written before the kill: it comes back.
    Lines imported;
    {
        Child child(Home(), "");
        ASSERT_EQ(child.Ready(), "ready");
        ASSERT_EQ(child.Ask("add first"), "added");
        ASSERT_EQ(child.Ask("import " + List(30000)), "imported 30000");
        ASSERT_EQ(child.Ask("sync"), "synced");
        imported = child.Rows();
        child.Kill();
    }
    ASSERT_EQ(imported.size(), 30000u);
    // The import leaves exactly 30000 rows; the first holds kw1 with number 2 and empty count
    // cells.
    EXPECT_EQ(imported[0], "[ ]|2|kw1||||");
    {
        // Started again with "yes", the child is asked once, about 30000 keywords and no counts,
        // and must show the same rows.
        Child child(Home(), "yes");
        EXPECT_EQ(child.Asked(), Lines{Question(30000, 0)});
        EXPECT_EQ(child.Rows(), imported);
        child.Kill();
    }

    // Killed as soon as the writer has the import, while it is most likely
    // still writing it: the table before, or the table after.
    test::TempFolder other;
    // A second home, so the journal restored above plays no part here.
    Lines before;
    {
        Child child(other.Folder(), "");
        ASSERT_EQ(child.Ask("add first"), "added");
        ASSERT_EQ(child.Ask("add second"), "added");
        // Of the two rows, every second one is ticked: one row.
        ASSERT_EQ(child.Ask("tick-every 2"), "ticked 1");
        ASSERT_EQ(child.Ask("sync"), "synced");
        before = child.Rows();
        ASSERT_EQ(child.Ask("import " + List(30000)), "imported 30000");
        // The child answers once the writer has the import, and is killed without a sync, so the
        // write may be half done.
        ASSERT_EQ(child.Ask("handoff"), "handed");
        child.Kill();
    }
    Child child(other.Folder(), "yes");
    const Lines after = child.Rows();
    // The expected table after a whole import: each kw line gets the tick cell "[ ]" and its
    // number raised by one, so "[ ]|2|kw1||||" becomes "[ ]|3|kw1||||".
    for (auto& line : imported)
        line = "[ ]|" + std::to_string(std::stoi(Cells(line)[1]) + 1) + "|" + Cells(line)[2] + "||||";
    EXPECT_TRUE(after == before || after == imported)
        << after.size() << " rows, the first " << (after.empty() ? "" : after[0]);
}

// Three engines for each of 60 keywords make 180 cells, asked row by row in Google, Yahoo, MSN
// order.
TEST_F(JournalKillTest, AGatherDataRunKilledGoesOnWithTheEmptyCellsOnly) {
    test::TestHttpServer server;
    constexpr int kHeld = 41;
    bool holding = true;
    // The request count includes this request, so the 41st is given a reply that never comes and
    // the run stops there while holding is set.
    server.OnRequest = [&](const std::string& target, const std::string&) {
        const int request = static_cast<int>(server.Targets().size());
        // The keyword is what follows the first '='; each page echoes an engine letter and that
        // keyword, so a count landing in another row shows.
        const std::string keyword = target.substr(target.find('=') + 1);
        if (holding && request == kHeld)
            server.Route(target, Reply::Never());
        else if (target.rfind("/search?q=", 0) == 0)
            server.Route(target, Reply::Ok(test::GooglePage("g:" + keyword)));
        else if (target.rfind("/search?p=", 0) == 0)
            server.Route(target, Reply::Ok(test::YahooPage("y:" + keyword)));
        else
            server.Route(target, Reply::Ok(test::MsnPage("m:" + keyword)));
    };
    {
        Child child(Home(), "", server.HostPort());
        ASSERT_EQ(child.Ask("import " + List(60)), "imported 60");
        child.Send("gather");
        // Once 41 requests are in, the run waits on the held one.
        ASSERT_TRUE(test::EventsUntil([&] { return server.Targets().size() >= kHeld; }, kWaitMs));
        // The run waits for its 41st page: everything before it is on disk.
        ASSERT_EQ(child.Ask("sync"), "synced");
        child.Kill();
    }
    // After the restart every request is answered, the once-held one included.
    holding = false;
    // countOf('g', 0) gives "g:%22kw1%22", the text the Google page for kw1 carries.
    const auto countOf = [](char engine, int row) {
        return std::string(1, engine) + ":%22kw" + std::to_string(row + 1) + "%22";
    };
    Child child(Home(), "yes", server.HostPort());
    // Forty counts were written: the 41st request never answered.
    EXPECT_EQ(child.Asked(), Lines{Question(60, kHeld - 1)});
    Lines rows = child.Rows();
    ASSERT_EQ(rows.size(), 60u);
    // Cell 3r+e is filled only below 40: rows 0 to 12 in full and row 13's Google cell, 39 + 1
    // counts.
    for (int r = 0; r < 60; ++r) {
        Lines expected = {"[ ]", std::to_string(r + 1), "kw" + std::to_string(r + 1), ""};
        for (int e = 0; e < 3; ++e)
            expected.push_back(3 * r + e < kHeld - 1 ? countOf("gym"[e], r) : "");
        EXPECT_EQ(Cells(rows[static_cast<std::size_t>(r)]), expected) << r;
    }

    // "Gather Data for empty cells…" asks each empty cell once, and nothing else.
    const std::size_t before = server.Targets().size();
    EXPECT_EQ(child.Ask("gather-empty"), "gathered");
    // Only the requests made after the restart are compared.
    const Lines targets(server.Targets().begin() + static_cast<std::ptrdiff_t>(before), server.Targets().end());
    Lines expectedTargets;
    // Cells 40 to 179 in order; cell 40 is kw14 (40/3+1) on Yahoo (40%3 = 1), the one held before
    // the kill.
    for (int cell = kHeld - 1; cell < 180; ++cell) {
        const std::string k = "%22kw" + std::to_string(cell / 3 + 1) + "%22";
        expectedTargets.push_back(std::array<std::string, 3>{"/search?q=", "/search?p=", "/results.aspx?q="}[cell % 3] +
                                  k);
    }
    EXPECT_EQ(targets, expectedTargets);
    rows = child.Rows();
    ASSERT_EQ(rows.size(), 60u);
    // After the second run every row has all three counts, each with its own keyword.
    for (int r = 0; r < 60; ++r)
        EXPECT_EQ(Cells(rows[static_cast<std::size_t>(r)]),
                  (Lines{"[ ]", std::to_string(r + 1), "kw" + std::to_string(r + 1), "", countOf('g', r),
                         countOf('y', r), countOf('m', r)}))
            << r;
}

// 300 phrases with searches 11, 22 up to 3300; the header and footer rows must not become
// keywords.
TEST_F(JournalKillTest, ASuggestionRunComesBackWholeOrNotAtAll) {
    test::TestHttpServer server;
    std::string page = "<html>\n<table>\n<thead><tr><th>Searches</th><th>Keyword</th></tr></thead>\n"
                       "<tfoot><tr><td>x</td></tr></tfoot>\n<tbody>\n";
    for (int i = 1; i <= 300; ++i)
        page += "<tr><td>" + std::to_string(i * 11) + "</td><td><a href=\"/q?k=1\">golf phrase " + std::to_string(i) +
                "</a></td></tr>\n";
    page += "</tbody>\n</table>\n</html>\n";
    server.Route("/?seed=golf&adult_filter=remove_offensive&suggest=Hit+Me", Reply::Ok(page));
    Lines before;
    Lines after;
    // The synced pass fills before and after; the pass killed after the handoff reuses them, as
    // the same server gives the same rows.
    for (const bool synced : {true, false}) {
        test::TempFolder home;
        {
            Child child(home.Folder(), "", server.HostPort());
            ASSERT_EQ(child.Ask("add first"), "added");
            ASSERT_EQ(child.Ask("main golf"), "main");
            ASSERT_EQ(child.Ask("sync"), "synced");
            if (synced)
                before = child.Rows();
            ASSERT_EQ(child.Ask("suggest"), "suggested 301");
            if (synced) {
                ASSERT_EQ(child.Ask("sync"), "synced");
                after = child.Rows();
            } else {
                ASSERT_EQ(child.Ask("handoff"), "handed");
            }
            child.Kill();
        }
        Child child(home.Folder(), "yes", server.HostPort());
        const Lines restored = child.Rows();
        if (synced)
            EXPECT_EQ(restored, after);
        else
            EXPECT_TRUE(restored == before || restored == after) << restored.size() << " rows";
        // The 301st row is "golf phrase 300" with 300 × 11 = 3300 searches.
        ASSERT_EQ(after.size(), 301u);
        EXPECT_EQ(after[300], "[ ]|301|golf phrase 300|3300|||");
    }
}

TEST_F(JournalKillTest, ADeletionComesBackWholeOrNotAtAll) {
    for (const bool synced : {true, false}) {
        test::TempFolder home;
        Lines before;
        {
            Child child(home.Folder(), "");
            // Ticking every third of 3000 rows ticks 1000.
            ASSERT_EQ(child.Ask("import " + List(3000)), "imported 3000");
            ASSERT_EQ(child.Ask("tick-every 3"), "ticked 1000");
            ASSERT_EQ(child.Ask("sync"), "synced");
            before = child.Rows();
            ASSERT_EQ(child.Ask("delete-ticked"), "deleted 2000");
            ASSERT_EQ(child.Ask(synced ? "sync" : "handoff"), synced ? "synced" : "handed");
            child.Kill();
        }
        Lines kept;
        // The rows expected to stay are the unticked ones, 2000 of them, with their numbers as
        // they were before the deletion.
        std::copy_if(before.begin(), before.end(), std::back_inserter(kept),
                     [](const std::string& line) { return line.rfind("[ ]", 0) == 0; });
        ASSERT_EQ(kept.size(), 2000u);
        Child child(home.Folder(), "yes");
        const Lines after = child.Rows();
        if (synced)
            EXPECT_EQ(after, kept);
        else
            EXPECT_TRUE(after == before || after == kept) << after.size() << " rows";
    }
}

// The save is sent but not waited for, so the kill may come during the write.
TEST_F(JournalKillTest, ASaveKilledLeavesTheTableAndNoHalfFile) {
    Lines before;
    const std::string results = Home() + "results.csv";
    {
        Child child(Home(), "");
        ASSERT_EQ(child.Ask("import " + List(50000)), "imported 50000");
        ASSERT_EQ(child.Ask("sort 1"), "sorted");
        ASSERT_EQ(child.Ask("sync"), "synced");
        before = child.Rows();
        child.Send("save " + results);
        child.Kill();
    }
    Child child(Home(), "yes");
    EXPECT_EQ(child.Rows(), before);
    // No file is allowed; a file must be whole, with one line for each of the 50000 rows and one
    // more.
    if (QFile::exists(QString::fromStdString(results))) {
        const std::string saved = test::TempFolder::Read(results);
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 50001) << "a half-written results file";
    }
}

// The second copy on the same home reports "ready without a journal" and one message; its "tennis"
// row must not reach the first copy's journal.
TEST_F(JournalKillTest, ASecondCopyKeepsNoJournalAndLeavesTheFirstOneAlone) {
    Child first(Home(), "");
    ASSERT_EQ(first.Ready(), "ready");
    ASSERT_EQ(first.Ask("add golf"), "added");
    ASSERT_EQ(first.Ask("sync"), "synced");
    {
        Child second(Home(), "");
        EXPECT_EQ(second.Ready(), "ready without a journal");
        ASSERT_EQ(second.Messages().size(), 1u);
        EXPECT_EQ(second.Messages()[0].rfind("The program is already running and keeps its journal in ", 0), 0u);
        ASSERT_EQ(second.Ask("add tennis"), "added");
        EXPECT_EQ(second.Quit(), 0);
    }
    ASSERT_EQ(first.Ask("add chess"), "added");
    ASSERT_EQ(first.Ask("sync"), "synced");
    first.Kill();
    Child again(Home(), "yes");
    // Only the first copy's rows come back, numbered 1 and 2.
    EXPECT_EQ(again.Rows(), (Lines{"[ ]|1|golf||||", "[ ]|2|chess||||"}));
}

// "quit" closes the window; the journal is written first and then gone after the close.
TEST_F(JournalKillTest, ACleanCloseEndsTheJournal) {
    {
        Child child(Home(), "");
        ASSERT_EQ(child.Ask("add golf"), "added");
        ASSERT_EQ(child.Ask("main board games"), "main");
        ASSERT_EQ(child.Ask("sync"), "synced");
        EXPECT_TRUE(JournalExists());
        EXPECT_EQ(child.Quit(), 0);
    }
    EXPECT_FALSE(JournalExists());
    Child child(Home(), "yes");
    // With no journal there is no question and the table starts empty.
    EXPECT_TRUE(child.Asked().empty());
    EXPECT_TRUE(child.Rows().empty());
}

// The program itself, started and closed as the smoke test does, ends its
// journal too.
TEST_F(JournalKillTest, TheProgramLeavesNoJournalAfterAnOrdinaryClose) {
#ifdef _WIN32
    // Skipped because on Windows the data folder cannot be moved into the test's home.
    GTEST_SKIP() << "a Windows program keeps its data in the user's AppData folder, which no variable moves, so "
                    "this test cannot give the program a folder of its own; smoke_start closes it on Windows";
#endif
    // The real program, which closes itself once shown because of TARNWICK_CLOSE_WHEN_SHOWN.
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TARNWICK_CLOSE_WHEN_SHOWN", "1");
    env.insert("XDG_DATA_HOME", QString::fromStdString(Home() + "data"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(Home() + "config"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARNWICK_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitCode(), 0);
    // The data folder under the test's home shows the program did use it; only the journal is
    // gone.
    EXPECT_TRUE(QDir(QString::fromStdString(Home() + "data/tarnwick")).exists());
    EXPECT_FALSE(JournalExists());
}

} // namespace
} // namespace tw
