/*
 * Every message box goes through ShowBox, which takes its answer from the first of these that
 * applies: Cancel while ModalGate says the program is closing, the tests' queued answers, the
 * tests' fallback, or a real QMessageBox. The answer is then forced into the box's button set and
 * recorded in the history, so tests see each box whatever answered it. The queues and the history
 * are process-wide and persist until Reset; Reset leaves the fallback set.
 */
#include "ui/MessageBox.h"

#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui/ScreenCentre.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <deque>

namespace tw {

namespace {
std::deque<int> gAnswers;
std::deque<bool> gChecks;
std::vector<MessageBoxSeam::Shown> gHistory;
std::function<int(const std::string&, MessageButtons)> gFallback;

int ShowRealBox(const std::string& text, MessageButtons buttons, const std::string& details,
                const std::string& checkText, bool& checked) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), ToQ(text));
    box.setTextFormat(Qt::PlainText);
    if (!details.empty())
        box.setInformativeText(Qt::convertFromPlainText(ToQ(details)));
    QCheckBox* check = nullptr;
    if (!checkText.empty()) {
        check = new QCheckBox(ToQ(checkText), &box);
        box.setCheckBox(check);
    }
    const bool yesNo = buttons == mbYesNo;
    QPushButton* ok = box.addButton(yesNo ? QStringLiteral("Yes") : QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons != mbOk)
        cancel = box.addButton(yesNo ? QStringLiteral("No") : QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    // Without a Cancel or No button, Escape presses OK.
    box.setEscapeButton(cancel ? cancel : ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    CentreOnScreen(box);
    box.exec();
    checked = check && check->isChecked();
    // Any outcome other than the accept button counts as the negative answer.
    if (yesNo)
        return box.clickedButton() == ok ? mrYes : mrNo;
    return box.clickedButton() == ok ? mrOk : mrCancel;
}

int ShowBox(const std::string& text, MessageButtons buttons, const std::string& details, const std::string& checkText,
            bool& checked) {
    int answer;
    // checked starts false, so an answer from the closing gate or the fallback leaves the box
    // unticked.
    checked = false;
    if (ModalGate::Closing()) {
        answer = mrCancel;
    } else if (!gAnswers.empty()) {
        answer = gAnswers.front();
        gAnswers.pop_front();
        // Only a box that has a check box takes a queued tick, so boxes without one leave the tick
        // queued for a later box.
        if (!checkText.empty() && !gChecks.empty()) {
            checked = gChecks.front();
            gChecks.pop_front();
        }
    } else if (gFallback) {
        answer = gFallback(text, buttons);
    } else {
        answer = ShowRealBox(text, buttons, details, checkText, checked);
    }
    // Only OK counts as yes; an OK-only box cannot answer Cancel unless
    // closing. A Yes/No question closed any other way is answered No.
    if (buttons == mbOk && answer != mrCancel)
        answer = mrOk;
    // For example, a fallback that returns mrCancel for a Yes/No box is recorded and returned as
    // mrNo.
    if (buttons == mbYesNo && answer != mrYes)
        answer = mrNo;
    gHistory.push_back({text, buttons, answer, details, checkText, checked});
    return answer;
}
} // namespace

int ShowMessageBox(const std::string& text, MessageButtons buttons) {
    return ShowMessageBox(text, buttons, std::string());
}

int ShowMessageBox(const std::string& text, MessageButtons buttons, const std::string& details) {
    // This box has no check box, so the tick is thrown away.
    bool unused = false;
    return ShowBox(text, buttons, details, {}, unused);
}

int ShowMessageBox(const std::string& text, MessageButtons buttons, const std::string& checkText, bool& checked) {
    return ShowBox(text, buttons, {}, checkText, checked);
}

void MessageBoxSeam::SetNextAnswer(int answer) {
    gAnswers.push_back(answer);
}
void MessageBoxSeam::SetNextChecked(bool checked) {
    gChecks.push_back(checked);
}
void MessageBoxSeam::SetFallback(std::function<int(const std::string&, MessageButtons)> fallback) {
    gFallback = std::move(fallback);
}
const std::vector<MessageBoxSeam::Shown>& MessageBoxSeam::History() {
    return gHistory;
}
void MessageBoxSeam::Reset() {
    gAnswers.clear();
    gChecks.clear();
    gHistory.clear();
}

} // namespace tw
