// The main of every widget test program: a QApplication on the offscreen
// platform, the built-in resources, and the seams set so that no real dialog
// or message box can ever wait for a person.
#include "app/Startup.h"
#include "ui/FailureReport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// What the window remembers of its table and its place (table.ini,
// remembered.ini) is the user's across starts; each test starts as a first
// start, whatever the tests before it showed or moved.
class FirstStartForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        const QDir config(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
        for (const char* name : {"table.ini", "remembered.ini"})
            QFile::remove(config.filePath(QString::fromLatin1(name)));
    }
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's settings and data folders of the tests are their own, so
    // that the person running them never changes what they see (engines.ini,
    // the session journal).
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    const QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
#ifdef _WIN32
    // Windows keeps no XDG folders: there a name of its own (the program sets
    // no organisation) gives each run of a test program folders of its own
    // under AppData, removed at its end.
    QCoreApplication::setOrganizationName(QStringLiteral("tarnwick-test-%1").arg(QCoreApplication::applicationPid()));
#endif
    QApplication app(argc, argv);
    tw::InitBuiltInResources();
    tw::MessageBoxSeam::SetFallback([](const std::string& text, tw::MessageButtons) {
        ADD_FAILURE() << "message box without a queued answer: " << text;
        return static_cast<int>(tw::mrCancel);
    });
    tw::FailureReport::SetPresenter([](const tw::FailureReport::Entry&) {});
    tw::FileDialogSeam::SetStrict(true);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FirstStartForEachTest);
    const int result = RUN_ALL_TESTS();
#ifdef _WIN32
    for (const auto location : {QStandardPaths::AppConfigLocation, QStandardPaths::AppDataLocation}) {
        QDir own(QStandardPaths::writableLocation(location)); // ...\AppData\<Local or Roaming>\<organisation>\tarnwick
        if (own.cdUp() && own.dirName() == QCoreApplication::organizationName())
            own.removeRecursively();
    }
#endif
    return result;
}
