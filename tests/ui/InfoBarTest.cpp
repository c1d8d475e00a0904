/*
 * Checks InfoBar as a user meets it: hidden until Say gives it text and buttons, shown without
 * taking focus, readable by a screen reader, its buttons calling their actions and reachable by
 * Tab. A later Say with fewer actions removes the extra buttons, and the close button hides the
 * bar, clears its text and emits closed.
 */
#include "ui/InfoBar.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(InfoBarTest, SaysItsTextWithItsButtonsAndHidesWhenClosed) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new InfoBar(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(bar);
    layout->addWidget(field);
    window.show();
    // The field has focus before Say, so the test can tell whether showing the bar takes it.
    field->setFocus();
    EXPECT_TRUE(bar->isHidden()) << "nothing to say";
    EXPECT_EQ(bar->Text(), "");

    int chosen = 0;
    int used = 0;
    // Each action is a label, an object name to find the button by, and the callback it runs.
    bar->Say(QStringLiteral("search.yahoo.com answered 404 Not Found"),
             {{QStringLiteral("Choose sources"), QStringLiteral("btnChoose"), [&] { ++chosen; }},
              {QStringLiteral("Use it"), QStringLiteral("btnUse"), [&] { ++used; }}});
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->Text(), "search.yahoo.com answered 404 Not Found");
    EXPECT_EQ(window.focusWidget(), field) << "showing takes no focus";
    // A screen reader finds the text and the buttons by their names.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Description), "search.yahoo.com answered 404 Not Found");
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(bar->findChild<QLabel*>("infoBarText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(QAccessible::Name), "search.yahoo.com answered 404 Not Found");
    auto* choose = bar->findChild<QPushButton*>("btnChoose");
    auto* close = bar->findChild<QToolButton*>("infoBarClose");
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(close)->text(QAccessible::Name), "Close");
    // Every widget in FocusChain must be reachable with the Tab key.
    for (QWidget* button : bar->FocusChain())
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << button->objectName().toStdString();

    QTest::mouseClick(choose, Qt::LeftButton);
    QTest::mouseClick(bar->findChild<QPushButton*>("btnUse"), Qt::LeftButton);
    // Each click ran its own action once.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(used, 1);

    // Fewer actions: the button left over goes.
    bar->Say(QStringLiteral("Most engines no longer answer"),
             {{QStringLiteral("Choose sources"), QStringLiteral("btnChoose"), [&] { ++chosen; }}});
    // The button no longer named is removed, not just hidden.
    EXPECT_EQ(bar->findChild<QPushButton*>("btnUse"), nullptr);
    int shownButtons = 0;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        shownButtons += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shownButtons, 1);

    int closed = 0;
    QObject::connect(bar, &InfoBar::closed, [&] { ++closed; });
    close->setFocus();
    // Space on the focused close button works like a click.
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->Text(), "");
    // Closing runs none of the actions.
    EXPECT_EQ(chosen, 1);
}

} // namespace
} // namespace tw
