#pragma once

#include "ui/FailureReport.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "ui/Remembered.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tw::test {

// Resets every seam before and after a test, so that no answer or record
// (nor anything the program remembers between starts) leaks from one test
// into the next.
class SeamTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        MessageBoxSeam::Reset();
        FileDialogSeam::Reset();
        FailureReport::Reset();
        ModalGate::SetClosing(false);
        // Each test is the program's first start.
        QFile::remove(RememberedFile());
    }
    static std::vector<std::string> MessagesShown() {
        std::vector<std::string> texts;
        for (const auto& m : MessageBoxSeam::History())
            texts.push_back(m.text);
        return texts;
    }
};

} // namespace tw::test
