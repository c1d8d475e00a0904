/*
 * Connects the gathering's questions to modal message boxes and the security image dialog, and
 * builds the gathering against the suggestion service host with those prompts and the proxy.
 */
#include "suggest/SuggestionRun.h"

#include "suggest/FCaptcha.h"
#include "ui/MessageBox.h"
#include "ui/ModalGate.h"
#include "web/core/Hosts.h"

namespace tw {

void DialogPrompts::Inform(const std::string& text) {
    ShowMessageBox(text, mbOk);
}

bool DialogPrompts::AskOkCancel(const std::string& text) {
    return ShowMessageBox(text, mbOkCancel) == mrOk;
}

std::optional<SecurityImageAnswer> DialogPrompts::AskSecurityImage(const std::string& page) {
    // The dialog gets the image proxy and trust; any result of ModalGate::Exec other than
    // Accepted, Cancel included, gives no answer.
    TfrmCaptcha dialog(trust_, page, imageProxy_, parent_);
    if (ModalGate::Exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return SecurityImageAnswer{dialog.Answer(), dialog.RandomValue(), dialog.SeedValue()};
}

SuggestionRun::SuggestionRun(QWidget* dialogParent, const std::string& mainKeyword, StopState& stop, PageSource& pages,
                             KeywordTable& table, const ProxySetting& proxy, TlsTrust& trust,
                             SuggestionGathering::Hooks hooks)
    : prompts_(dialogParent, proxy, trust),
      gathering_(HostOf(Service::Suggest), mainKeyword, stop, pages, prompts_, table, std::move(hooks)) {
    // The proxy is set before Start can be called, so the first page already goes through it.
    gathering_.UseProxy(proxy);
}

} // namespace tw
