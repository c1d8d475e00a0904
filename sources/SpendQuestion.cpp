#include "sources/SpendQuestion.h"

#include "ui/MessageBox.h"
#include "ui/Preferences.h"

namespace tw {

bool MaySpend(const std::vector<SourceSpend>& spends) {
    const std::string question = SpendQuestion(spends);
    if (question.empty() || PreferenceOn(kSpendWithoutAskingPreference))
        return true;
    bool dontAsk = false;
    if (ShowMessageBox(question, mbYesNo, kDontAskAgain, dontAsk) != mrYes)
        return false;
    // Only a Yes is remembered: a No ticked would stop every later run
    // without a word.
    if (dontAsk)
        SetPreference(kSpendWithoutAskingPreference, true);
    return true;
}

} // namespace tw
