#include "ui/MessageBox.h"

#include "ui/ModalGate.h"
#include "ui/QtText.h"
#include "ui/ScreenCentre.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <deque>

namespace tw {

namespace {
std::deque<int> gAnswers;
std::vector<MessageBoxSeam::Shown> gHistory;
std::function<int(const std::string&, MessageButtons)> gFallback;

int ShowRealBox(const std::string& text, MessageButtons buttons, const std::string& details) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), ToQ(text));
    box.setTextFormat(Qt::PlainText);
    if (!details.empty())
        box.setInformativeText(Qt::convertFromPlainText(ToQ(details)));
    const bool yesNo = buttons == mbYesNo;
    QPushButton* ok = box.addButton(yesNo ? QStringLiteral("Yes") : QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    if (buttons != mbOk)
        cancel = box.addButton(yesNo ? QStringLiteral("No") : QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.adjustSize();
    CentreOnScreen(box);
    box.exec();
    if (yesNo)
        return box.clickedButton() == ok ? mrYes : mrNo;
    return box.clickedButton() == ok ? mrOk : mrCancel;
}
} // namespace

int ShowMessageBox(const std::string& text, MessageButtons buttons) {
    return ShowMessageBox(text, buttons, {});
}

int ShowMessageBox(const std::string& text, MessageButtons buttons, const std::string& details) {
    int answer;
    if (ModalGate::Closing()) {
        answer = mrCancel;
    } else if (!gAnswers.empty()) {
        answer = gAnswers.front();
        gAnswers.pop_front();
    } else if (gFallback) {
        answer = gFallback(text, buttons);
    } else {
        answer = ShowRealBox(text, buttons, details);
    }
    // Only OK counts as yes; an OK-only box cannot answer Cancel unless
    // closing. A Yes/No question closed any other way is answered No.
    if (buttons == mbOk && answer != mrCancel)
        answer = mrOk;
    if (buttons == mbYesNo && answer != mrYes)
        answer = mrNo;
    gHistory.push_back({text, buttons, answer, details});
    return answer;
}

void MessageBoxSeam::SetNextAnswer(int answer) {
    gAnswers.push_back(answer);
}
void MessageBoxSeam::SetFallback(std::function<int(const std::string&, MessageButtons)> fallback) {
    gFallback = std::move(fallback);
}
const std::vector<MessageBoxSeam::Shown>& MessageBoxSeam::History() {
    return gHistory;
}
void MessageBoxSeam::Reset() {
    gAnswers.clear();
    gHistory.clear();
}

} // namespace tw
