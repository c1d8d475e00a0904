#include "suggest/SourceRuns.h"

#include "web/ReplyText.h"
#include "web/RunTimer.h"
#include "web/core/Placeholders.h"
#include "web/core/Secrets.h"

#include <QDate>
#include <QEventLoop>

namespace tw {

namespace {
// A path of a profile, or why it cannot be one.
std::optional<JsonPath> PathOf(const std::string& text, const char* key, std::string& problem) {
    std::string why;
    auto path = ParseJsonPath(text, &why);
    if (!path && problem.empty())
        problem = std::string(key) + " cannot be used: " + why;
    return path;
}

std::optional<JsonPath> OptionalPathOf(const std::string& text, const char* key, std::string& problem) {
    if (text.empty())
        return std::nullopt;
    return PathOf(text, key, problem);
}

// The profile's request for keywords: "{keyword}" the first, "{keywords}"
// all of them, the place of [Search], and "{startdate}" and "{enddate}" the
// last 30 days, for sources that count over a span.
EngineRequest RequestFor(const EngineProfile& profile, const std::vector<std::string>& keywords) {
    Placeholders values = EngineValues(profile, false, keywords.empty() ? std::string() : keywords.front());
    values.SetList("keywords", keywords);
    const QDate today = QDate::currentDate();
    values.Set("startdate", today.addDays(-30).toString(Qt::ISODate).toStdString());
    values.Set("enddate", today.toString(Qt::ISODate).toStdString());
    return FillEngineRequest(profile, values);
}

// Asks for one page and waits for it in the event loop: a source run asks
// one page at a time, and the window stays live while it waits. A stop cuts
// the download, whose answer still comes.
PageAnswer AskAndWait(PageSource& pages, const EngineRequest& request) {
    std::optional<PageAnswer> answer;
    QEventLoop loop;
    pages.Fetch({request.address, request.options, false}, [&answer, &loop](PageAnswer came) {
        answer = std::move(came);
        loop.quit();
    });
    // The answer never comes from inside Fetch, so the loop is always run.
    loop.exec();
    return std::move(*answer);
}

// Downloads the request and decodes the reply; the reason when it failed,
// keys masked. A refused reply's own words are part of the reason where the
// error path finds them.
std::optional<std::string> Fetch(PageSource& pages, const EngineRequest& request,
                                 const std::optional<JsonPath>& errorPath, std::string& text) {
    const PageAnswer answer = AskAndWait(pages, request);
    const DownloadOutcome& outcome = answer.outcome;
    if (!answer.ok) {
        std::string reason = outcome.Describe();
        if (errorPath && !outcome.refusedBody.empty()) {
            const JsonReply refused(DecodeReplyText(outcome.refusedBody, outcome.contentType).text);
            if (const JsonReply::Value said = refused.TextAt(*errorPath); said.Found() && !said.text.empty())
                reason += ": " + said.text;
        }
        return MaskSecrets(reason, request.options.secrets);
    }
    ReplyText decoded = DecodeReplyText(answer.page, outcome.contentType);
    if (!decoded.Ok())
        return decoded.problem;
    text = std::move(decoded.text);
    return std::nullopt;
}
} // namespace

ProfileSuggestionSource::ProfileSuggestionSource(const SuggestProfile& profile, PageSource& pages)
    : profile_(profile), pages_(pages) {
    if (profile.listPath.empty())
        problem_ = "[Suggest] names no ListPath: where the answer holds its phrases";
    else if (auto list = PathOf(profile.listPath, "ListPath", problem_))
        paths_.list = std::move(*list);
    paths_.error = OptionalPathOf(profile.request.errorPath, "ErrorPath", problem_);
    paths_.errorUnless = profile.request.errorUnless;
}

SuggestionAnswer ProfileSuggestionSource::Ask(const std::string& query) {
    const EngineRequest request = RequestFor(profile_.request, {query});
    std::string text;
    if (auto failed = Fetch(pages_, request, paths_.error, text))
        return {false, {}, std::move(*failed)};
    SuggestionAnswer answer = ReadSuggestionReply(text, paths_);
    answer.reason = MaskSecrets(answer.reason, request.options.secrets);
    return answer;
}

ProfileVolumeSource::ProfileVolumeSource(const VolumeProfile& profile, PageSource& pages)
    : profile_(profile), pages_(pages) {
    if (profile.itemsPath.empty() || profile.searchesPath.empty())
        problem_ = "[Volume] needs ItemsPath and SearchesPath: where the answer holds its figures";
    if (auto items = PathOf(profile.itemsPath, "ItemsPath", problem_))
        paths_.items = std::move(*items);
    if (auto searches = PathOf(profile.searchesPath, "SearchesPath", problem_))
        paths_.searches = std::move(*searches);
    if (!profile.keywordPath.empty())
        if (auto keyword = PathOf(profile.keywordPath, "KeywordPath", problem_))
            paths_.keyword = std::move(*keyword);
    paths_.error = OptionalPathOf(profile.request.errorPath, "ErrorPath", problem_);
    paths_.errorUnless = profile.request.errorUnless;
}

VolumeAnswer ProfileVolumeSource::Ask(const std::vector<std::string>& keywords) {
    const EngineRequest request = RequestFor(profile_.request, keywords);
    std::string text;
    if (auto failed = Fetch(pages_, request, paths_.error, text))
        return {false, {}, std::move(*failed)};
    VolumeAnswer answer = ReadVolumeReply(text, paths_);
    answer.reason = MaskSecrets(answer.reason, request.options.secrets);
    return answer;
}

void PauseRun(StopState& stop, int ms) {
    if (ms <= 0 || stop.IsSet())
        return;
    QEventLoop loop;
    RunTimer timer;
    timer.OnAlarm([&loop] { loop.quit(); });
    timer.WakeAt(timer.NowMs() + ms);
    const auto cut = stop.CutWith([&loop] { loop.quit(); });
    loop.exec();
}

} // namespace tw
