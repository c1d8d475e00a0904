#pragma once

#include "table/core/KeywordTable.h"
#include "web/core/PageSource.h"
#include "web/core/Proxy.h"
#include "web/core/StopState.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tw {

inline constexpr const char* kNoMainKeywordMessage = "Please enter a main keyword before gather keywords.";
inline constexpr const char* kWrongPasswordQuestion = "Wrong password. Do you want try again?";

// The user's answer to one security image and the hidden values of its page.
struct SecurityImageAnswer {
    std::string Password;
    std::string RandomValue;
    std::string SeedValue;
};

// What a gathering asks of the person at the screen.
class GatheringPrompts {
public:
    virtual ~GatheringPrompts() = default;
    // An information message with an OK button.
    virtual void Inform(const std::string& text) = 0;
    // A question with OK and Cancel; true only for OK.
    virtual bool AskOkCancel(const std::string& text) = 0;
    // One security image dialog for the page; nothing unless it ended with OK.
    virtual std::optional<SecurityImageAnswer> AskSecurityImage(const std::string& page) = 0;
};

// Asks the suggestion service at host for phrases related to mainKeyword,
// answers its security images through prompts for as long as the user wants,
// and appends the suggestions to table. Each page goes through the download
// file, one at a time, so that pages shown in the status bar (ShownPages)
// show it and a stop cuts the one under way.
class SuggestionGathering {
public:
    struct Hooks {
        // A page could not be asked for (the download file), or its reading
        // failed: the gathering ended, and this is the failure to report.
        // Called just before ended.
        std::function<void(const std::string& what)> failed;
        // The gathering is over (also from inside Start, when there is
        // nothing to ask); it must not be destroyed from inside this.
        std::function<void()> ended;
        // Rows were appended: the row count text follows.
        std::function<void()> listed;
    };

    SuggestionGathering(std::string host, std::string mainKeyword, StopState& stop, PageSource& pages,
                        GatheringPrompts& prompts, KeywordTable& table, Hooks hooks);
    // Cuts the page under way; nothing is called after this.
    ~SuggestionGathering();
    SuggestionGathering(const SuggestionGathering&) = delete;
    SuggestionGathering& operator=(const SuggestionGathering&) = delete;

    // The proxy every page goes through.
    void UseProxy(ProxySetting proxy) { proxy_ = std::move(proxy); }
    void Start();
    bool Running() const { return running_; }

private:
    void Ask(const std::string& address, bool answersImage);
    void PageCame(PageAnswer answer, bool answersImage);
    // What to do with a page; false when the gathering is over.
    bool GoOn(const std::string& page, bool answersImage);
    void End(const std::string& failure = {});

    const std::string host_;
    const std::string mainKeyword_;
    StopState& stop_;
    PageSource& pages_;
    GatheringPrompts& prompts_;
    KeywordTable& table_;
    Hooks hooks_;
    ProxySetting proxy_;
    std::optional<PageSource::Ticket> ticket_;
    bool running_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace tw
