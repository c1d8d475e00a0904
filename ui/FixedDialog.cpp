/*
 * Base for the program's dialogs. The constructor asks for a frame with only a title and a close
 * button, FixFrame pins the size once the layout is built, and showEvent centres each show the
 * program makes. Edits registered with OnKeyDown are watched by this dialog's event filter, which
 * maps Return and Enter to kKeyEnter and runs the edit's handler through Handle.
 */
#include "ui/FixedDialog.h"

#include "ui/FailureReport.h"
#include "ui/ScreenCentre.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>

namespace tw {

FixedDialog::FixedDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {}

void FixedDialog::FixFrame() {
    setFixedSize(size());
    setSizeGripEnabled(false);
}

void FixedDialog::OnKeyDown(QLineEdit* edit, std::function<void(int key)> keyDown) {
    keyDown_[edit] = std::move(keyDown);
    edit->installEventFilter(this);
}

void FixedDialog::Handle(const char* name, const std::function<void()>& body) {
    RunHandler(name, body);
}

void FixedDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Restoring from the task bar is a spontaneous show: the dialog stays where the user put it.
    if (!event->spontaneous())
        CentreOnScreen(*this);
}

bool FixedDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto handler = keyDown_.find(watched);
        if (handler != keyDown_.end()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // keyDown is a copy, so the handler may register this same edit again while it runs
            // without replacing the function being called.
            const auto keyDown = handler->second;
            Handle("KeyDown", [&] { keyDown(enter ? kKeyEnter : key); });
            // Only Enter is swallowed; every other key also reaches the edit after its handler has
            // run.
            if (enter)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tw
