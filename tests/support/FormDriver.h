#pragma once

// Works the controls of one form (the main window or a dialog) from a test,
// as a person would: each control is found by its objectName, clicked, typed
// into and read back. The forms keep their widgets to themselves.
//
//   TfrmSelSearch dialog;
//   test::FormDriver d(dialog);
//   d.Click("bsSkinCheckRadioBox2");
//   EXPECT_TRUE(d.Checked("bsSkinCheckRadioBox1"));

#include "ui/QtText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace tw::test {

class FormDriver {
public:
    explicit FormDriver(QWidget& form) : form_(&form) {}

    QWidget& Form() const { return *form_; }

    // A control by objectName; a missing one fails the test.
    template <class T = QWidget> T* Find(const char* name) const {
        T* w = form_ ? form_->findChild<T*>(QString::fromUtf8(name)) : nullptr;
        if (!w)
            ADD_FAILURE() << "no control named " << name << " in " << Describe();
        return w;
    }

    // A left click in the middle of a control (a button, a box, a link).
    void Click(const char* name) const {
        if (auto* w = Find(name))
            QTest::mouseClick(w, Qt::LeftButton);
    }
    // Replaces an edit's text by typing it key by key.
    void Type(const char* name, const QString& text) const {
        if (auto* edit = Find<QLineEdit>(name)) {
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, text);
        }
    }
    void Key(const char* name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        if (auto* w = Find(name)) {
            w->setFocus();
            QTest::keyClick(w, key, modifiers);
        }
    }

    // The text a label, button or edit shows.
    std::string Text(const char* name) const {
        QWidget* w = Find(name);
        if (auto* label = qobject_cast<QLabel*>(w))
            return FromQ(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            return FromQ(button->text());
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return FromQ(edit->text());
        if (w)
            ADD_FAILURE() << name << " shows no text";
        return {};
    }
    // Writes a text at once: into an edit (for long texts such as paths), or
    // as the program's own code would (a status, a caption).
    void SetText(const char* name, const std::string& text) const {
        QWidget* w = Find(name);
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(ToQ(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(ToQ(text));
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(ToQ(text));
        else if (w)
            ADD_FAILURE() << name << " takes no text";
    }

    // Whether a check box is ticked.
    bool Checked(const char* name) const {
        auto* box = Find<QAbstractButton>(name);
        return box && box->isChecked();
    }
    // Ticks or clears a check box with a click, where it is not so already.
    void SetChecked(const char* name, bool ticked) const {
        if (auto* box = Find<QAbstractButton>(name); box && box->isChecked() != ticked)
            QTest::mouseClick(box, Qt::LeftButton);
    }

protected:
    FormDriver() = default;
    void Attach(QWidget& form) { form_ = &form; }

private:
    std::string Describe() const {
        if (!form_)
            return "no form";
        return form_->objectName().toStdString() + " \"" + form_->windowTitle().toStdString() + "\"";
    }

    QWidget* form_ = nullptr;
};

} // namespace tw::test
