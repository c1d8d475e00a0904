// The program as main() starts it, with its journal in the user's data
// folder (XDG_DATA_HOME), on the offscreen platform, driven line by line by a
// parent test that kills it at chosen moments (tests/app/JournalKillTest.cpp).
// The lines go both ways over a loopback connection to the parent's port
// JOURNAL_CHILD_PORT. Each command is answered with one line; every message
// box is answered OK and told as a line "message <text>".
//
// JOURNAL_CHILD_RESTORE=yes or no answers the question at start;
// JOURNAL_CHILD_PROGRAM_FOLDER is where downloads go.
#include "app/FMain.h"
#include "app/Startup.h"
#include "base/Paths.h"
#include "table/SessionJournal.h"
#include "tests/app/child/JournalChildLines.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/EventWait.h"
#include "tests/support/WindowDriver.h"
#include "ui/FailureReport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <cstdio>
#include <string>

namespace {

using tw::test::EscapeLine;

// The longest a "gather" or "suggest" waits for its run's end.
constexpr int kRunWaitMs = 600000;

// The connection to the parent.
QTcpSocket* gParent = nullptr;

void Say(const std::string& line) {
    gParent->write((line + "\n").c_str());
    gParent->flush();
}

class Commands {
public:
    Commands(tw::TfrmMain& window, tw::SessionJournal& journal) : w_(window), journal_(journal) {}

    void Run(const std::string& line) {
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        auto& rows = w_.Rows();
        if (verb == "add") {
            rows.AddKeywordRow(rows.RowCount() + 1, rest, "");
            w_.UpdateRowCount(tw::rcItemsListed);
            Say("added");
        } else if (verb == "import") {
            w_.ImportKeywordFile(rest);
            Say("imported " + std::to_string(rows.RowCount()));
        } else if (verb == "tick-every") {
            const int step = std::stoi(rest);
            std::vector<int> ticked;
            for (int r = 0; r < rows.RowCount(); r += step)
                ticked.push_back(r);
            rows.SetRowsChecked(ticked, true);
            Say("ticked " + std::to_string(ticked.size()));
        } else if (verb == "delete-ticked") {
            tw::MessageBoxSeam::SetNextAnswer(tw::mrOk);
            w_.Click("bsSkinButton3");
            Say("deleted " + std::to_string(rows.RowCount()));
        } else if (verb == "sort") {
            w_.ClickHeading(std::stoi(rest));
            Say("sorted");
        } else if (verb == "main") {
            tw::test::DialogDriver driver([rest](tw::test::DialogDriver& d) {
                d.Type("edtMainKeyword", QString::fromStdString(rest));
                d.Click("btnOk");
            });
            w_.Click("btnMainKeyword");
            Say("main");
        } else if (verb == "gather" || verb == "gather-empty") {
            tw::test::DialogDriver driver([](tw::test::DialogDriver& d) { d.Click("btnOk"); });
            if (verb == "gather")
                w_.Click("btnGatherData");
            else if (auto* action = w_.Window().findChild<QAction*>(QStringLiteral("actGatherEmptyCells")))
                action->trigger();
            w_.WaitForRunsToEnd(kRunWaitMs);
            Say("gathered");
        } else if (verb == "suggest") {
            w_.Click("btnGatherKeyword");
            w_.WaitForRunsToEnd(kRunWaitMs);
            Say("suggested " + std::to_string(rows.RowCount()));
        } else if (verb == "save") {
            tw::FileDialogSeam::SetNextAnswer(rest);
            w_.Click("btnSaveResults");
            Say("saved");
        } else if (verb == "handoff") {
            // Until the writer has the changes, which it may still be writing.
            tw::test::EventsUntil([this] { return !journal_.Pending(); }, 60000);
            Say("handed");
        } else if (verb == "sync") {
            Say(journal_.WaitWritten() ? "synced" : "not synced");
        } else if (verb == "dump") {
            for (int r = 0; r < rows.RowCount(); ++r)
                Say("row " + EscapeLine(rows.Row(r)));
            Say("main " + EscapeLine(w_.MainKeyword()));
            Say("sort " + std::to_string(w_.Sort().SortColumn) + " " + (w_.Sort().SortAscending ? "up" : "down"));
            Say("end");
        } else if (verb == "quit") {
            Say("quitting");
            w_.Window().close();
        } else {
            Say("unknown " + line);
        }
    }

    // Takes the lines that have arrived; runs inside the event loops of
    // running commands too, so that a run can be watched while it goes.
    void TakeInput(const std::string& bytes) {
        pending_ += bytes;
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            Run(line);
        }
    }

private:
    tw::test::WindowDriver w_;
    tw::SessionJournal& journal_;
    std::string pending_;
};

// Windows programs keep no XDG folders; there the parent's XDG_DATA_HOME
// names the child's data folder all the same, so each test has its own.
std::string DataFolder() {
#ifdef _WIN32
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (!home.isEmpty())
        return QFile::encodeName(home + QStringLiteral("/tarnwick")).toStdString();
#endif
    return tw::JournalFolder();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTcpSocket parent;
    parent.setProxy(QNetworkProxy::NoProxy);
    parent.connectToHost(QHostAddress::LocalHost, qEnvironmentVariableIntValue("JOURNAL_CHILD_PORT"));
    if (!parent.waitForConnected(60000)) {
        std::fprintf(stderr, "journal_child: no connection to the parent: %s\n", qPrintable(parent.errorString()));
        return 2;
    }
    gParent = &parent;
    tw::InitBuiltInResources();
    tw::SetProgramFolderForTesting(qEnvironmentVariable("JOURNAL_CHILD_PROGRAM_FOLDER").toStdString());
    tw::FailureReport::SetPresenter([](const tw::FailureReport::Entry&) { Say("failure"); });
    tw::MessageBoxSeam::SetFallback([](const std::string& text, tw::MessageButtons) {
        Say("message " + EscapeLine(text));
        return static_cast<int>(tw::mrOk);
    });
    const QByteArray restore = qgetenv("JOURNAL_CHILD_RESTORE");
    if (!restore.isEmpty())
        tw::MessageBoxSeam::SetNextAnswer(restore == "yes" ? tw::mrYes : tw::mrNo);
    tw::ApplyBuiltInSkin();
    tw::SessionJournal journal(DataFolder());
    for (const auto& shown : tw::MessageBoxSeam::History())
        if (shown.buttons == tw::mbYesNo)
            Say("asked " + EscapeLine(shown.text));
    tw::MessageBoxSeam::Reset();
    tw::TfrmMain window(nullptr, &journal);
    window.show();
    Commands commands(window, journal);
    // Handed on from the event loop rather than run here: a command that
    // waits for a run goes on handling events, and the commands that come
    // meanwhile are run inside that wait, while a nested readyRead would not
    // be emitted.
    QObject::connect(&parent, &QTcpSocket::readyRead, &parent, [&parent, &commands] {
        QMetaObject::invokeMethod(
            &parent, [&commands, bytes = parent.readAll().toStdString()] { commands.TakeInput(bytes); },
            Qt::QueuedConnection);
    });
    // The parent's end is the end of the program.
    QObject::connect(&parent, &QTcpSocket::disconnected, &app, [] { QApplication::exit(0); });
    // A large session comes back through the event loop: the parent sees it
    // whole from its first command.
    tw::test::EventsUntil([&journal] { return !journal.Restoring(); }, 120000);
    Say(journal.Keeping() ? "ready" : "ready without a journal");
    const int code = app.exec();
    journal.End();
    return code;
}
