/*
 * Checks ShowMessageBox against the real QMessageBox rather than queued seam answers, plus one
 * test of the seam queue itself. WhenShown must be called before ShowMessageBox: its zero-delay
 * timer fires only once the event loop turns, which happens inside the box's modal loop. So the
 * action finds the box as the active modal widget and presses a button or key as a person would.
 * The result ShowMessageBox returns is then compared with the mr value expected for that button or
 * key.
 */
#include "ui/MessageBox.h"
#include "tests/support/Seams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tw {
namespace {

// These tests drive the real box, as a person would, instead of the seam.
class RealMessageBoxTest : public test::SeamTest {
protected:
    void SetUp() override {
        SeamTest::SetUp();
        // With no fallback, ShowMessageBox opens the real box.
        MessageBoxSeam::SetFallback(nullptr);
    }
    void TearDown() override {
        // Puts back a fallback for later tests: any box shown with no queued answer fails the test
        // and answers mrCancel.
        MessageBoxSeam::SetFallback([](const std::string& text, MessageButtons) {
            ADD_FAILURE() << "message box without a queued answer: " << text;
            return static_cast<int>(mrCancel);
        });
        SeamTest::TearDown();
    }
    // Acts on the box once it is shown; checks its face first.
    static void WhenShown(std::function<void(QMessageBox&)> act) {
        // A delay of 0 only queues the action. ShowMessageBox blocks in the box's own event loop,
        // so the action runs there, while the box is the active modal widget.
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Information");
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            act(*box);
        });
    }
    // Finds a button by its visible text; the first match wins, and nullptr comes back when none
    // matches.
    static QPushButton* ButtonCalled(QMessageBox& box, const char* text) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == text)
                return qobject_cast<QPushButton*>(b);
        return nullptr;
    }
};

TEST_F(RealMessageBoxTest, OkAndCancelAnswerOneAndTwo) {
    WhenShown([](QMessageBox& box) {
        // The text arrives unchanged because the box shows plain text, so the tags are not
        // rendered.
        EXPECT_EQ(box.text(), "<b>not markup</b>");
        EXPECT_EQ(box.defaultButton(), ButtonCalled(box, "OK"));
        QTest::mouseClick(ButtonCalled(box, "OK"), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox("<b>not markup</b>", mbOkCancel), mrOk);
    WhenShown([](QMessageBox& box) { QTest::mouseClick(ButtonCalled(box, "Cancel"), Qt::LeftButton); });
    EXPECT_EQ(ShowMessageBox("Sure?", mbOkCancel), mrCancel);
}

// Escape maps to Cancel when the box has two buttons. On a box with a single OK button, Escape
// gives mrOk instead.
TEST_F(RealMessageBoxTest, EscapeAnswersCancelWhereItIsThereAndOkOtherwise) {
    WhenShown([](QMessageBox& box) {
        EXPECT_EQ(box.buttons().size(), 2);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageBox("Sure?", mbOkCancel), mrCancel);
    WhenShown([](QMessageBox& box) {
        EXPECT_EQ(box.buttons().size(), 1);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(ShowMessageBox("Note.", mbOk), mrOk);
}

TEST_F(RealMessageBoxTest, EnterAnswersTheDefaultOk) {
    WhenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(ShowMessageBox("Sure?", mbOkCancel), mrOk);
}

TEST_F(RealMessageBoxTest, AYesNoQuestionAnswersYesOrNoAndEscapeIsNo) {
    WhenShown([](QMessageBox& box) {
        EXPECT_EQ(box.buttons().size(), 2);
        EXPECT_EQ(box.defaultButton(), ButtonCalled(box, "Yes"));
        QTest::mouseClick(ButtonCalled(box, "Yes"), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox("Restore it?", mbYesNo), mrYes);
    WhenShown([](QMessageBox& box) { QTest::mouseClick(ButtonCalled(box, "No"), Qt::LeftButton); });
    EXPECT_EQ(ShowMessageBox("Restore it?", mbYesNo), mrNo);
    WhenShown([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(ShowMessageBox("Restore it?", mbYesNo), mrNo);
    // While the program closes every question ends, and a question ends in No.
    ModalGate::SetClosing(true);
    // No WhenShown is queued here, so the mrNo answer must come without any button or key being
    // pressed.
    EXPECT_EQ(ShowMessageBox("Restore it?", mbYesNo), mrNo);
}

// Queued answers are consumed in order: Cancel goes to the first box and Ok to the second. History
// keeps each box's text. Reset runs again at the end so nothing queued or recorded carries into
// other tests.
TEST(MessageBoxSeamTest, QueuedAnswersAreUsedOnceAndRecorded) {
    MessageBoxSeam::Reset();
    MessageBoxSeam::SetNextAnswer(mrCancel);
    MessageBoxSeam::SetNextAnswer(mrOk);
    EXPECT_EQ(ShowMessageBox("first", mbOkCancel), mrCancel);
    EXPECT_EQ(ShowMessageBox("second", mbOkCancel), mrOk);
    ASSERT_EQ(MessageBoxSeam::History().size(), 2u);
    EXPECT_EQ(MessageBoxSeam::History()[0].text, "first");
    MessageBoxSeam::Reset();
}

} // namespace
} // namespace tw
