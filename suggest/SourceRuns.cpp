#include "suggest/SourceRuns.h"

#include "suggest/core/PhraseKey.h"
#include "web/ReplyText.h"
#include "web/core/Placeholders.h"
#include "web/core/Secrets.h"

#include <QDate>
#include <memory>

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

// Every path of the request's ErrorPath ("a|b"), or why one cannot be.
std::vector<JsonPath> ErrorPathsOf(const SourceRequest& request, std::string& problem) {
    std::vector<JsonPath> paths;
    for (const std::string_view text : ErrorPaths(request.errorPath))
        if (auto path = PathOf(std::string(text), "ErrorPath", problem))
            paths.push_back(std::move(*path));
    return paths;
}

// The profile's request for keywords: "{keyword}" the first, "{keywords}"
// all of them, the place of [Search], and "{startdate}" and "{enddate}" the
// last 30 days, for sources that count over a span.
FilledRequest RequestFor(const SourceRequest& profile, const std::vector<std::string>& keywords) {
    Placeholders values = RequestValues(profile, false, keywords.empty() ? std::string() : keywords.front());
    values.SetList("keywords", keywords);
    const QDate today = QDate::currentDate();
    values.Set("startdate", today.addDays(-30).toString(Qt::ISODate).toStdString());
    values.Set("enddate", today.toString(Qt::ISODate).toStdString());
    return FillRequest(profile, values);
}

// What came for a request: the answer's text decoded, or the reason it
// failed, keys masked. A refused reply is an answer: its status, and in
// the reason the service's own words where one of the error paths finds
// them.
struct Fetched {
    std::optional<std::string> failure;
    std::string refusal;
    std::string text;
    std::optional<std::int64_t> waitMs;
};

Fetched ReadFetched(const PageAnswer& answer, const SourceRequest& request, const std::vector<std::string>& secrets) {
    const DownloadOutcome& outcome = answer.outcome;
    if (!answer.ok) {
        std::string reason = outcome.Describe();
        std::string refusal;
        if (outcome.status != 0 && !outcome.statusLine.empty())
            refusal = outcome.statusLine.substr(outcome.statusLine.find(' ') + 1);
        if (!outcome.refusedBody.empty()) {
            const JsonReply refused(DecodeReplyText(outcome.refusedBody, outcome.contentType).text);
            if (const std::string said = ServiceErrorIn(request, refused); !said.empty())
                reason += ": " + said;
        }
        return {MaskSecrets(reason, secrets), std::move(refusal), {}, answer.waitMs};
    }
    ReplyText decoded = DecodeReplyText(answer.page, outcome.contentType);
    if (!decoded.Ok())
        return {std::move(decoded.problem), {}, {}, {}};
    return {std::nullopt, {}, std::move(decoded.text), {}};
}

// Asks for the request's page, beside the profile's other requests when it
// may have several under way, and reads the answer at the paths.
template <typename Answer, typename Paths>
PageSource::Ticket AskAndRead(PageSource& pages, const SourceRequest& profile, FilledRequest request,
                              const ProxySetting& proxy, const Paths& paths,
                              Answer (*read)(std::string_view, const Paths&), std::function<void(Answer)> done) {
    std::vector<std::string> secrets = request.options.secrets;
    // Several places to one service: each keeps its connection, so a run
    // pays one handshake per place rather than one per query.
    const bool besideOthers = profile.concurrency > 1;
    request.options.keepConnection = besideOthers;
    request.options.proxy = proxy;
    return pages.Fetch({std::move(request.address), std::move(request.options),
                        besideOthers ? BodyGoes::Memory : BodyGoes::DownloadFile},
                       [profile, paths, read, secrets = std::move(secrets), done = std::move(done)](PageAnswer page) {
                           Fetched fetched = ReadFetched(page, profile, secrets);
                           Answer answer;
                           if (fetched.failure) {
                               answer.reason = std::move(*fetched.failure);
                               answer.refusal = std::move(fetched.refusal);
                               answer.waitMs = fetched.waitMs;
                           } else {
                               answer = read(fetched.text, paths);
                               answer.reason = MaskSecrets(answer.reason, secrets);
                           }
                           done(std::move(answer));
                       });
}
} // namespace

ProfileSuggestionSource::ProfileSuggestionSource(SuggestProfile profile, PageSource& pages, ProxySetting proxy)
    : profile_(std::move(profile)), pages_(pages), proxy_(std::move(proxy)) {
    if (profile_.listPath.empty())
        problem_ = "[Suggest] names no ListPath: where the answer holds its phrases";
    else if (auto list = PathOf(profile_.listPath, "ListPath", problem_))
        paths_.list = std::move(*list);
    paths_.errors = ErrorPathsOf(profile_.request, problem_);
    paths_.errorUnless = profile_.request.errorUnless;
}

SuggestionSource::Ticket ProfileSuggestionSource::Ask(const std::string& query,
                                                      std::function<void(SuggestionAnswer)> done) {
    return AskAndRead(pages_, profile_.request, RequestFor(profile_.request, {query}), proxy_, paths_,
                      &ReadSuggestionReply, std::move(done));
}

ProfileVolumeSource::ProfileVolumeSource(VolumeProfile profile, PageSource& pages, ProxySetting proxy)
    : profile_(std::move(profile)), pages_(pages), proxy_(std::move(proxy)) {
    if (profile_.itemsPath.empty() || profile_.searchesPath.empty())
        problem_ = "[Volume] needs ItemsPath and SearchesPath: where the answer holds its figures";
    if (auto items = PathOf(profile_.itemsPath, "ItemsPath", problem_))
        paths_.items = std::move(*items);
    if (auto searches = PathOf(profile_.searchesPath, "SearchesPath", problem_))
        paths_.searches = std::move(*searches);
    if (!profile_.keywordPath.empty())
        if (auto keyword = PathOf(profile_.keywordPath, "KeywordPath", problem_))
            paths_.keyword = std::move(*keyword);
    paths_.errors = ErrorPathsOf(profile_.request, problem_);
    paths_.errorUnless = profile_.request.errorUnless;
    paths_.details = profile_.details;
}

VolumeSource::Ticket ProfileVolumeSource::Ask(const std::vector<std::string>& keywords,
                                              std::function<void(VolumeAnswer)> done) {
    return AskAndRead(pages_, profile_.request, RequestFor(profile_.request, keywords), proxy_, paths_,
                      &ReadVolumeReply, std::move(done));
}

void TestSource(const SourceSettings& sources, bool suggestions, const std::string& keyword, PageSource& pages,
                const ProxySetting& proxy, std::function<void(const std::string&)> show) {
    // Each source lives until its answer has come.
    if (suggestions) {
        if (!sources.suggest.Configured()) {
            show("the built-in service; \"Gather Keywords\" asks it");
            return;
        }
        auto source = std::make_shared<ProfileSuggestionSource>(sources.suggest, pages, proxy);
        if (!source->Problem().empty()) {
            show("no answer\n" + source->Problem());
            return;
        }
        source->Ask(TidyPhrase(keyword), [source, show = std::move(show)](const SuggestionAnswer& answer) {
            show(DescribeSuggestionTest(answer));
        });
        return;
    }
    if (!sources.volume.Configured()) {
        show("no source of monthly searches is chosen");
        return;
    }
    auto source = std::make_shared<ProfileVolumeSource>(sources.volume, pages, proxy);
    if (!source->Problem().empty()) {
        show("no answer\n" + source->Problem());
        return;
    }
    source->Ask({TidyPhrase(keyword)}, [source, keyword, show = std::move(show)](const VolumeAnswer& answer) {
        show(DescribeVolumeTest(answer, keyword));
    });
}

} // namespace tw
