/*
 * Exercises the search type dialog on its own: its fixed layout and captions, tab order, how its
 * three boxes behave, how each way of closing it ends the modal loop, and which box decides a
 * precise search. Each test builds its own TfrmSelSearch, which sets the frmSelSearch global to
 * itself. FormDriver reaches controls by object name. ExecAnswering queues its answer on a
 * zero-delay timer, so the answer runs inside the dialog's own modal loop.
 */
#include "app/FMain.h"
#include "counts/FSelectSearch.h"
#include "tests/support/FormDriver.h"
#include "tests/support/Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tw {
namespace {

class SelectSearchTest : public test::SeamTest {};

TEST_F(SelectSearchTest, LayoutMatchesTheStoredForm) {
    TfrmSelSearch dialog;
    EXPECT_EQ(frmSelSearch, &dialog);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Search Type");
    EXPECT_EQ(dialog.size(), QSize(480, 140));
    // Equal minimum and maximum sizes make the dialog fixed-size. Among the title bar hints, only
    // the close button is allowed.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));

    struct Control {
        const char* name;
        QRect geometry;
        std::string text;
    };
    const Control controls[] = {
        {"btnOk", {161, 101, 81, 21}, "Ok"},
        {"btnCancel", {251, 101, 82, 21}, "Cancel"},
        {"bsSkinCheckRadioBox1",
         {11, 15, 397, 20},
         "Precise Search Eg: \"golf clubs\" Should appear the word in the same order."},
        {"bsSkinCheckRadioBox2",
         {11, 41, 446, 20},
         "Broad Search Eg: golf clubs, any word no matther the order or position in the text."},
        {"bsSkinCheckRadioBox3",
         {11, 67, 446, 20},
         "In Titles Search Eg: allintitle:golf clubs, every word in the page's title (for KGR)."},
    };
    for (const auto& c : controls) {
        auto* button = dialog.findChild<QAbstractButton*>(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->geometry(), c.geometry) << c.name;
        EXPECT_EQ(button->text().toStdString(), c.text) << c.name;
    }
    const test::FormDriver d(dialog);
    EXPECT_TRUE(d.Checked("bsSkinCheckRadioBox1"));
    EXPECT_FALSE(d.Checked("bsSkinCheckRadioBox2"));
    // "in titles" is offered, never chosen unless ticked.
    EXPECT_FALSE(d.Checked("bsSkinCheckRadioBox3"));
    EXPECT_FALSE(dialog.InTitlesChosen());
}

// The dialog is shown and events are processed, so its boxes are sized under the skin. Each
// caption's size hint must then fit its box's width.
TEST_F(SelectSearchTest, UnderTheBuiltInSkinBothCaptionsShowWhole) {
    TfrmMain main; // applies the built-in skin to every window
    TfrmSelSearch dialog;
    dialog.show();
    QApplication::processEvents();
    const test::FormDriver d(dialog);
    for (const char* name : {"bsSkinCheckRadioBox1", "bsSkinCheckRadioBox2", "bsSkinCheckRadioBox3"}) {
        auto* box = d.Find<QCheckBox>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_LE(box->sizeHint().width(), box->width()) << name;
    }
}

// Walks the focus chain once round from Ok and keeps only widgets that take Tab focus, which skips
// the dialog and any widget without Tab focus.
TEST_F(SelectSearchTest, TabOrderRunsFromOkToTheSecondBox) {
    TfrmSelSearch dialog;
    QWidget* const first = test::FormDriver(dialog).Find("btnOk");
    ASSERT_NE(first, nullptr);
    std::vector<std::string> order;
    QWidget* w = first;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != first);
    EXPECT_EQ(order, (std::vector<std::string>{"btnOk", "btnCancel", "bsSkinCheckRadioBox1", "bsSkinCheckRadioBox2",
                                               "bsSkinCheckRadioBox3"}));
}

// The boxes behave as independent check boxes: ticking the second leaves the first ticked, and
// both can be cleared.
TEST_F(SelectSearchTest, BoxesAreIndependent) {
    TfrmSelSearch dialog;
    const test::FormDriver d(dialog);
    dialog.show();
    d.Click("bsSkinCheckRadioBox2");
    EXPECT_TRUE(d.Checked("bsSkinCheckRadioBox1"));
    EXPECT_TRUE(d.Checked("bsSkinCheckRadioBox2"));
    d.Click("bsSkinCheckRadioBox1");
    d.Click("bsSkinCheckRadioBox2");
    EXPECT_FALSE(d.Checked("bsSkinCheckRadioBox1"));
    EXPECT_FALSE(d.Checked("bsSkinCheckRadioBox2"));
}

// Runs the dialog modally and lets act() answer it from inside its loop.
int ExecAnswering(TfrmSelSearch& dialog, std::function<void(TfrmSelSearch&)> act) {
    // The zero-delay timer fires after Exec has entered its loop, so activeModalWidget is the open
    // dialog. A failed ASSERT here returns only from the lambda.
    QTimer::singleShot(0, &dialog, [act] {
        auto* open = qobject_cast<TfrmSelSearch*>(QApplication::activeModalWidget());
        ASSERT_NE(open, nullptr);
        act(*open);
    });
    return ModalGate::Exec(dialog);
}

TEST_F(SelectSearchTest, ButtonsAndKeysEndTheDialog) {
    struct Case {
        const char* name;
        std::function<void(TfrmSelSearch&)> act;
        int result;
    };
    // Ok accepts. Cancel, Escape and the close button all reject.
    const Case cases[] = {
        {"Ok", [](TfrmSelSearch& d) { test::FormDriver(d).Click("btnOk"); }, QDialog::Accepted},
        {"Cancel", [](TfrmSelSearch& d) { test::FormDriver(d).Click("btnCancel"); }, QDialog::Rejected},
        {"Escape", [](TfrmSelSearch& d) { QTest::keyClick(&d, Qt::Key_Escape); }, QDialog::Rejected},
        {"close button", [](TfrmSelSearch& d) { d.close(); }, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        TfrmSelSearch dialog;
        EXPECT_EQ(ExecAnswering(dialog, c.act), c.result) << c.name;
    }
}

// PreciseChosen follows the first box alone. Across all four combinations, the second box never
// changes the result.
TEST_F(SelectSearchTest, OnlyTheFirstBoxDecides) {
    const struct {
        bool first, second, precise;
    } cases[] = {{true, false, true}, {true, true, true}, {false, false, false}, {false, true, false}};
    for (const auto& c : cases) {
        TfrmSelSearch dialog;
        const test::FormDriver d(dialog);
        dialog.show();
        d.SetChecked("bsSkinCheckRadioBox1", c.first);
        d.SetChecked("bsSkinCheckRadioBox2", c.second);
        EXPECT_EQ(dialog.PreciseChosen(), c.precise) << c.first << c.second;
    }
}

} // namespace
} // namespace tw
