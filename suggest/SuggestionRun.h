#pragma once

#include "suggest/core/Gathering.h"
#include "web/core/Proxy.h"

class QWidget;

namespace tw {

class TlsTrust;

// The gathering's questions put to the user: the message box and one
// security image dialog per attempt, each ending with Cancel while the
// program closes.
class DialogPrompts : public GatheringPrompts {
public:
    // imageProxy: where the security image is loaded through; trust: what
    // it is checked with.
    DialogPrompts(QWidget* dialogParent, ProxySetting imageProxy, TlsTrust& trust)
        : parent_(dialogParent), imageProxy_(std::move(imageProxy)), trust_(trust) {}
    void Inform(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    std::optional<SecurityImageAnswer> AskSecurityImage(const std::string& page) override;

private:
    QWidget* parent_;
    ProxySetting imageProxy_;
    TlsTrust& trust_;
};

// "Gather Keywords": the whole gathering against the configured suggestion
// service host, its questions put through dialogs; every page and the
// security image go through proxy, the image checked with trust.
class SuggestionRun {
public:
    SuggestionRun(QWidget* dialogParent, const std::string& mainKeyword, StopState& stop, PageSource& pages,
                  KeywordTable& table, const ProxySetting& proxy, TlsTrust& trust, SuggestionGathering::Hooks hooks);
    void Start() { gathering_.Start(); }

private:
    DialogPrompts prompts_;
    SuggestionGathering gathering_;
};

} // namespace tw
