/*
 * Drives the security-image dialog modally. The tests cover its stored layout and tab order,
 * reading the hidden form values and image address from a page, loading the image from a local
 * server, and which ways of closing it give Accepted or Rejected. RunModal queues the driver on a
 * zero-delay timer, so it acts only after ModalGate::Exec has opened the dialog. The SeamTest base
 * records message boxes and feeds them queued answers.
 */
#include "suggest/FCaptcha.h"
#include "suggest/ImageView.h"
#include "tests/suggest/ImageServer.h"
#include "tests/support/FormDriver.h"
#include "tests/support/Seams.h"
#include "ui/ModalGate.h"
#include "web/TlsTrust.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tw {
namespace {

class CaptchaDialog : public test::SeamTest {
protected:
    // Runs the dialog modally, as the gathering does, with a driver that acts
    // on whatever modal dialog is open once the event loop runs.
    int RunModal(TfrmCaptcha& dialog, std::function<void(TfrmCaptcha&)> driver) {
        // Without this flag the test could pass if the timer never found the dialog and so drove
        // nothing.
        bool drove = false;
        // The zero-delay timer first fires inside the modal loop that Exec starts, when the dialog
        // is already the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<TfrmCaptcha*>(QApplication::activeModalWidget());
            EXPECT_EQ(open, &dialog);
            if (!open)
                return;
            drove = true;
            // The window must be active so the key clicks reach its focus widget.
            open->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(open));
            driver(*open);
        });
        const int result = ModalGate::Exec(dialog);
        EXPECT_TRUE(drove);
        return result;
    }

    // One trust object is handed to every dialog each test builds.
    TlsTrust trust;
};

// The img src carries "&amp;", which must come out as a plain "&" in ImageUrl.
const std::string kPage = "<html><form><input type=\"hidden\" name=\"random\" value=\"R-77\">"
                          "<input type=\"hidden\" name=\"seed\" value=\"golf clubs\">"
                          "Please enter the characters in the image<img src=\"http://127.0.0.1:1/c.php?x=1&amp;y=2\">"
                          "</form></html>";

TEST_F(CaptchaDialog, LayoutAsStored) {
    TfrmCaptcha dialog(trust);
    const test::FormDriver d(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Security image");
    EXPECT_EQ(dialog.size(), QSize(382, 257));
    struct Control {
        const char* name;
        QRect geometry;
    };
    // The expected geometry of each named control, checked against widget->geometry().
    const Control controls[] = {
        {"bsSkinStdLabel2", {16, 8, 238, 16}}, {"EmbeddedWB1", {16, 32, 345, 137}}, {"edtPassword", {16, 182, 345, 18}},
        {"btnOk", {68, 210, 101, 26}},         {"btnCancel", {177, 210, 101, 26}},
    };
    for (const auto& c : controls) {
        QWidget* widget = d.Find(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
    }
    EXPECT_NE(d.Find<ImageView>("EmbeddedWB1"), nullptr);
    EXPECT_EQ(d.Text("bsSkinStdLabel2"), "Please enter the characters in the image");
    EXPECT_EQ(d.Find<QLabel>("bsSkinStdLabel2")->textFormat(), Qt::PlainText);
    EXPECT_EQ(d.Text("btnOk"), "Ok");
    EXPECT_EQ(d.Text("btnCancel"), "Cancel");
    EXPECT_EQ(d.Text("edtPassword"), "");
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
}

TEST_F(CaptchaDialog, AnswerFieldHasFocusAndTabGoesInOrder) {
    TfrmCaptcha dialog(trust);
    std::vector<QWidget*> order;
    QWidget* focusAtOpen = nullptr;
    const int result = RunModal(dialog, [&](TfrmCaptcha& d) {
        focusAtOpen = d.focusWidget();
        // Five Tab presses walk the chain; the expected order wraps from the image view back to
        // the answer field.
        for (int i = 0; i < 5; ++i) {
            if (!QApplication::focusWidget())
                break;
            order.push_back(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Rejecting ends the modal loop so RunModal can return.
        d.reject();
    });
    EXPECT_EQ(result, QDialog::Rejected);
    const test::FormDriver d(dialog);
    EXPECT_EQ(focusAtOpen, d.Find("edtPassword"));
    const std::vector<QWidget*> expected = {d.Find("edtPassword"), d.Find("btnOk"), d.Find("btnCancel"),
                                            d.Find("EmbeddedWB1"), d.Find("edtPassword")};
    EXPECT_EQ(order, expected);
}

TEST_F(CaptchaDialog, ShowReadsTheHiddenValuesAndPointsTheView) {
    TfrmCaptcha dialog(trust, kPage);
    RunModal(dialog, [](TfrmCaptcha& d) { test::FormDriver(d).Click("btnCancel"); });
    EXPECT_EQ(dialog.RandomValue(), "R-77");
    EXPECT_EQ(dialog.SeedValue(), "golf clubs");
    EXPECT_EQ(dialog.ImageUrl(), "http://127.0.0.1:1/c.php?x=1&y=2");
    // The view is pointed at the same decoded address.
    EXPECT_EQ(test::FormDriver(dialog).Find<ImageView>("EmbeddedWB1")->Address(), dialog.ImageUrl());
}

TEST_F(CaptchaDialog, ShowsTheImage) {
    test::ImageServer server;
    const QByteArray png = test::ImageServer::Png(150, 50);
    // The header says image/gif while the bytes are a 150×50 PNG, and the view must still show it
    // at that size.
    server.ReplyWith(test::ImageServer::Ok("image/gif", png.size()), png);
    TfrmCaptcha dialog(trust, "<img src=\"" + server.Url("/c.php?a=1&amp;b=2").toStdString() + "\">");
    ImageView* const view = test::FormDriver(dialog).Find<ImageView>("EmbeddedWB1");
    ASSERT_NE(view, nullptr);
    RunModal(dialog, [view](TfrmCaptcha& d) {
        // The spy is made once the dialog is open and waits up to 20 seconds for loadFinished.
        QSignalSpy settled(view, &ImageView::loadFinished);
        EXPECT_TRUE(settled.wait(20000));
        d.reject();
    });
    EXPECT_EQ(view->CurrentState(), ImageView::State::Shown);
    EXPECT_EQ(view->pixmap().size(), QSize(150, 50));
}

TEST_F(CaptchaDialog, OkNeedsAnAnswerAndASpaceIsOne) {
    TfrmCaptcha dialog(trust);
    bool openAfterEmptyOk = false;
    // The answer for the "Please enter a password." box that the first Ok with an empty field
    // raises.
    MessageBoxSeam::SetNextAnswer(mrOk);
    const int result = RunModal(dialog, [&](TfrmCaptcha& dialog) {
        const test::FormDriver d(dialog);
        d.Click("btnOk");
        // The dialog must still be open after that Ok.
        openAfterEmptyOk = dialog.isVisible();
        // A lone space counts as an answer and comes back unchanged.
        d.Type("edtPassword", " ");
        d.Click("btnOk");
    });
    EXPECT_TRUE(openAfterEmptyOk);
    EXPECT_EQ(MessagesShown(), std::vector<std::string>{"Please enter a password."});
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.Answer(), " ");
}

TEST_F(CaptchaDialog, CancelCloseAndEscapeAllGiveCancel) {
    // Cancel button, close and Escape all give Rejected even with text typed, and none shows a
    // message.
    const std::function<void(TfrmCaptcha&)> ways[] = {
        [](TfrmCaptcha& d) {
            test::FormDriver(d).Type("edtPassword", "abc");
            test::FormDriver(d).Click("btnCancel");
        },
        [](TfrmCaptcha& d) {
            test::FormDriver(d).Type("edtPassword", "abc");
            d.close();
        },
        [](TfrmCaptcha& d) { test::FormDriver(d).Key("edtPassword", Qt::Key_Escape); },
    };
    for (const auto& way : ways) {
        TfrmCaptcha dialog(trust);
        EXPECT_EQ(RunModal(dialog, way), QDialog::Rejected);
    }
    EXPECT_TRUE(MessagesShown().empty());
}

TEST_F(CaptchaDialog, EnterInTheAnswerFieldIsOk) {
    TfrmCaptcha dialog(trust);
    const int result = RunModal(dialog, [](TfrmCaptcha& d) {
        test::FormDriver(d).Type("edtPassword", "x7k");
        // Return in the answer field accepts the dialog like Ok.
        test::FormDriver(d).Key("edtPassword", Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.Answer(), "x7k");
}

} // namespace
} // namespace tw
