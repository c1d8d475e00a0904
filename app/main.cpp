#include "app/FMain.h"
#include "app/Startup.h"
#include "sources/SystemKeyring.h"
#include "table/SessionJournal.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tw::InitBuiltInResources();
    // The journal's question comes before anything else, in the window's skin.
    tw::ApplyBuiltInSkin();
    // Keys of engines.ini live in the desktop's keyring where one answers.
    tw::UseKeyStore(tw::SystemKeyring());
    tw::SessionJournal journal(tw::JournalFolder());
    tw::TfrmMain window(nullptr, &journal);
    tw::ShowCentred(window);
    tw::CloseWhenShownIfAsked(window);
    const int code = app.exec();
    // A clean close keeps the session: the next start shows it again.
    journal.CloseKeeping();
    return code;
}
