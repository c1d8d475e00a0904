#include "suggest/SourceRuns.h"

#include "web/ReplyText.h"
#include "web/core/Placeholders.h"

#include <QDate>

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

// The values every source's address, headers and body may name: the
// place searched, and the last 30 days for sources that count over a span.
Placeholders SourceValues() {
    Placeholders values;
    values.Set("country", "us");
    values.Set("language", "en");
    const QDate today = QDate::currentDate();
    values.Set("startdate", today.addDays(-30).toString(Qt::ISODate).toStdString());
    values.Set("enddate", today.toString(Qt::ISODate).toStdString());
    return values;
}

struct FilledRequest {
    std::string address;
    RequestOptions options;
};

// The profile's request with the placeholders filled, each encoded for where
// it stands.
FilledRequest Filled(const EngineProfile& profile, const Placeholders& values) {
    FilledRequest request{values.Fill(profile.address, Place::Address), profile.Request()};
    for (std::string& header : request.options.extraHeaders)
        header = values.Fill(header, Place::Header);
    return request;
}

// Downloads address and decodes the reply; the reason when it failed. A
// refused reply's own words are part of the reason where the error path
// finds them.
std::optional<std::string> Fetch(PageSource& pages, const FilledRequest& request,
                                 const std::optional<JsonPath>& errorPath, std::string& text) {
    std::string page;
    if (!pages.GetPage(request.address, page, request.options)) {
        const DownloadOutcome& outcome = pages.LastOutcome();
        std::string reason = outcome.Describe();
        if (errorPath && !outcome.refusedBody.empty()) {
            const JsonReply refused(DecodeReplyText(outcome.refusedBody, outcome.contentType).text);
            if (const JsonReply::Value said = refused.TextAt(*errorPath); said.Found() && !said.text.empty())
                reason += ": " + said.text;
        }
        return reason;
    }
    ReplyText decoded = DecodeReplyText(page, pages.LastOutcome().contentType);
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
    paths_.error = OptionalPathOf(profile.errorPath, "ErrorPath", problem_);
}

SuggestionAnswer ProfileSuggestionSource::Ask(const std::string& query) {
    Placeholders values = SourceValues();
    values.Set("keyword", query);
    std::string text;
    if (auto failed = Fetch(pages_, Filled(profile_.request, values), paths_.error, text))
        return {false, {}, std::move(*failed)};
    return ReadSuggestionReply(text, paths_);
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
    paths_.error = OptionalPathOf(profile.errorPath, "ErrorPath", problem_);
}

VolumeAnswer ProfileVolumeSource::Ask(const std::vector<std::string>& keywords) {
    Placeholders values = SourceValues();
    values.Set("keyword", keywords.empty() ? std::string() : keywords.front());
    values.SetList("keywords", keywords);
    std::string text;
    if (auto failed = Fetch(pages_, Filled(profile_.request, values), paths_.error, text))
        return {false, {}, std::move(*failed)};
    return ReadVolumeReply(text, paths_);
}

} // namespace tw
