#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

enum MessageButtons { mbOk, mbOkCancel, mbYesNo };
enum MessageResult { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Every message and question of the program: caption "Information", the
// information icon, OK (or Yes) the default button, Escape answers Cancel
// (or No) where that button is present and OK otherwise. Returns mrOk or
// mrCancel, or for a Yes/No question mrYes or mrNo.
int ShowMessageBox(const std::string& text, MessageButtons buttons = mbOk);
// The same with details below the text, in the box's informative text (what
// a question is about: how many rows, which).
int ShowMessageBox(const std::string& text, MessageButtons buttons, const std::string& details);
// The same with a check box below the text ("Don't ask again"): checked
// holds whether it was ticked when the box closed (it starts unticked).
int ShowMessageBox(const std::string& text, MessageButtons buttons, const std::string& checkText, bool& checked);

// The seam through which tests answer message boxes instead of a person.
class MessageBoxSeam {
public:
    struct Shown {
        std::string text;
        MessageButtons buttons;
        int answer;
        std::string details;
        // The check box's text and whether it was ticked; empty: none.
        std::string checkText{};
        bool checked = false;
    };
    // Queues the answer to the next box; used once.
    static void SetNextAnswer(int answer);
    // Queues whether the next box with a check box has it ticked; used once.
    static void SetNextChecked(bool checked);
    // Called for a box with no queued answer; unset, the real box is shown.
    static void SetFallback(std::function<int(const std::string&, MessageButtons)> fallback);
    static const std::vector<Shown>& History();
    static void Reset();
};

} // namespace tw
