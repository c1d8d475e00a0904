/*
 * Drives one gathering as a chain of single page requests: Start asks for the main keyword's
 * suggestion page, PageCame takes each reply, and GoOn either parses the suggestions into the
 * table and ends, or, on a security image page, asks the user and requests the answer page, which
 * loops back. ticket_ holds the request under way so the destructor can cut it, and End is the one
 * exit, reporting a failure before ended.
 */
#include "suggest/core/Gathering.h"

#include "suggest/core/Suggestions.h"

namespace tw {

SuggestionGathering::SuggestionGathering(std::string host, std::string mainKeyword, StopState& stop, PageSource& pages,
                                         GatheringPrompts& prompts, KeywordTable& table, Hooks hooks)
    : host_(std::move(host)), mainKeyword_(std::move(mainKeyword)), stop_(stop), pages_(pages), prompts_(prompts),
      table_(table), hooks_(std::move(hooks)) {}

SuggestionGathering::~SuggestionGathering() {
    if (ticket_)
        pages_.Cut(*ticket_);
}

void SuggestionGathering::Start() {
    // Clearing first keeps a stop left from an earlier run from cutting this one.
    stop_.Clear();
    running_ = true;
    if (mainKeyword_.empty()) {
        prompts_.Inform(kNoMainKeywordMessage);
        End();
        return;
    }
    Ask(SuggestionRequestAddress(host_, mainKeyword_), false);
}

void SuggestionGathering::Ask(const std::string& address, bool answersImage) {
    // The callback holds only a weak pointer: once the gathering is destroyed alive_ is released
    // and a late answer is dropped instead of touching this.
    const std::weak_ptr<char> alive = alive_;
    try {
        RequestOptions options;
        options.proxy = proxy_;
        ticket_ = pages_.Fetch({address, std::move(options), BodyGoes::DownloadFile},
                               [this, alive, answersImage](PageAnswer answer) {
                                   if (!alive.expired())
                                       PageCame(std::move(answer), answersImage);
                               });
    } catch (const std::exception& e) {
        // Fetch threw, so no request is under way and End reports the message.
        End(e.what());
    }
}

void SuggestionGathering::PageCame(PageAnswer answer, bool answersImage) {
    ticket_.reset();
    // A failed first request ends with no failure reported; a failed answer request goes on with
    // an empty page.
    if (!answer.ok && !answersImage) {
        End();
        return;
    }
    // After an answer the result does not matter: a failed request leaves an
    // empty page, which is parsed like any other and yields nothing.
    try {
        if (!GoOn(answer.ok ? answer.page : std::string(), answersImage))
            End();
    } catch (const std::exception& e) {
        End(e.what());
    }
}

bool SuggestionGathering::GoOn(const std::string& page, bool answersImage) {
    if (!IsSecurityImagePage(page)) {
        if (ParseSuggestions(page, table_) && hooks_.listed)
            hooks_.listed();
        return false;
    }
    // No limit on the attempts: the user decides when to give up.
    if (answersImage && !prompts_.AskOkCancel(kWrongPasswordQuestion))
        return false;
    const std::optional<SecurityImageAnswer> reply = prompts_.AskSecurityImage(page);
    if (!reply)
        return false;
    // Returning true leaves the end to the answer; if Ask threw, it already called End.
    Ask(AnswerRequestAddress(host_, reply->Password, reply->RandomValue, reply->SeedValue), true);
    return true;
}

void SuggestionGathering::End(const std::string& failure) {
    running_ = false;
    if (!failure.empty() && hooks_.failed)
        hooks_.failed(failure);
    if (hooks_.ended)
        hooks_.ended();
}

} // namespace tw
