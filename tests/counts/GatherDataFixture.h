#pragma once

#include "app/FMain.h"
#include "base/Paths.h"
#include "counts/FSelectSearch.h"
#include "tests/support/FormDriver.h"
#include "tests/support/Seams.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace tw::test {

// A main window in a program folder of its own, and a driver that answers
// the search type dialog from inside its modal loop.
class GatherDataFixture : public SeamTest {
protected:
    enum Button { Ok, Cancel };
    struct DialogSeen {
        bool seen = false;
        bool firstTickedOnOpen = false;
        bool secondTickedOnOpen = false;
    };
    using DialogAnswer = std::shared_ptr<DialogSeen>;

    void SetUp() override {
        SeamTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        SetProgramFolderForTesting(folder_.path().toStdString());
    }
    void TearDown() override {
        FinishDrivers();
        SetProgramFolderForTesting({});
        SeamTest::TearDown();
    }

    std::unique_ptr<TfrmMain> MakeWindow() {
        auto window = std::make_unique<TfrmMain>();
        window->show();
        return window;
    }

    std::string FolderPath() const { return folder_.path().toStdString(); }

    // The program folder with the program's presets and this engines.ini.
    void UsePresets(const std::string& enginesIni) const {
        const char* source = std::getenv("TARNWICK_TEST_SOURCE");
        ASSERT_NE(source, nullptr);
        std::filesystem::copy(std::string(source) + "/presets", FolderPath() + "/presets",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        std::ofstream(FolderPath() + "/engines.ini", std::ios::binary) << enginesIni;
    }

    // Schedules the answer to the next search type dialog: the boxes set as
    // given (left as they opened when not given), then a click on the button.
    DialogAnswer AnswerSearchDialog(Button button, std::optional<bool> first = {}, std::optional<bool> second = {}) {
        auto seen = std::make_shared<DialogSeen>();
        ++pendingDrivers_;
        QTimer::singleShot(0, [this, seen, button, first, second] {
            --pendingDrivers_;
            auto* dialog = qobject_cast<TfrmSelSearch*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const FormDriver d(*dialog);
            seen->seen = true;
            seen->firstTickedOnOpen = d.Checked("bsSkinCheckRadioBox1");
            seen->secondTickedOnOpen = d.Checked("bsSkinCheckRadioBox2");
            if (first)
                d.SetChecked("bsSkinCheckRadioBox1", *first);
            if (second)
                d.SetChecked("bsSkinCheckRadioBox2", *second);
            d.Click(button == Ok ? "btnOk" : "btnCancel");
        });
        return seen;
    }

    static void ClickGatherData(TfrmMain& window) { WindowDriver(window).Click("btnGatherData"); }

    // Lets a driver that found no dialog run now, inside this test.
    void FinishDrivers() {
        for (int i = 0; i < 100 && pendingDrivers_ > 0; ++i)
            QCoreApplication::processEvents();
    }

private:
    QTemporaryDir folder_;
    int pendingDrivers_ = 0;
};

} // namespace tw::test
