#pragma once

#include "suggest/core/Gathering.h"
#include "web/core/Proxy.h"

class QWidget;

namespace tw {

// The gathering's questions put to the user: the message box and one
// security image dialog per attempt, each ending with Cancel while the
// program closes.
class DialogPrompts : public GatheringPrompts {
public:
    // imageProxy: where the security image is loaded through.
    DialogPrompts(QWidget* dialogParent, ProxySetting imageProxy)
        : parent_(dialogParent), imageProxy_(std::move(imageProxy)) {}
    void Inform(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<SecurityImageAnswer> AskSecurityImage(const std::string& page) override;

private:
    QWidget* parent_;
    ProxySetting imageProxy_;
};

// "Gather Keywords": the whole gathering against the configured suggestion
// service host, its questions put through dialogs; every page and the
// security image go through proxy.
class SuggestionRun {
public:
    SuggestionRun(QWidget* dialogParent, const std::string& mainKeyword, StopState& stop, PageSource& pages,
                  KeywordTable& table, const ProxySetting& proxy, SuggestionGathering::Hooks hooks);
    void Start() { gathering_.Start(); }

private:
    DialogPrompts prompts_;
    SuggestionGathering gathering_;
};

} // namespace tw
