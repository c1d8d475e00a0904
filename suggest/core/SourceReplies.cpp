#include "suggest/core/SourceReplies.h"

#include "suggest/core/PhraseKey.h"

namespace tw {

namespace {
// The source's own words when one of the error paths holds a text (the
// first that does). Asked only when the answer holds nothing at its main
// path, so that a field that also stands in good answers ("status_message":
// "Ok.") is no error.
template <typename Paths> std::optional<std::string> ErrorText(const JsonReply& reply, const Paths& paths) {
    for (const JsonPath& path : paths.errors) {
        JsonReply::Value text = reply.TextAt(path);
        if (!text.Found() || text.text.empty())
            continue;
        if (text.text == paths.errorUnless)
            return std::nullopt;
        return std::move(text.text);
    }
    return std::nullopt;
}

// A service that said no did answer: its status heads the text.
std::string FailedTest(const std::string& refusal, const std::string& reason) {
    return (refusal.empty() ? "no answer" : "refused: " + refusal) + "\n" + reason;
}
} // namespace

SuggestionAnswer ReadSuggestionReply(std::string_view text, const SuggestionPaths& paths) {
    const JsonReply reply(text);
    if (!reply.Parsed())
        return {false, {}, reply.ParseProblem(), {}};
    JsonReply::Texts phrases = reply.TextsAt(paths.list);
    if (!phrases.problem.empty()) {
        if (auto error = ErrorText(reply, paths))
            return {false, {}, std::move(*error), {}};
        return {false, {}, "no phrases at " + paths.list.text + ": " + phrases.problem, {}};
    }
    return {true, std::move(phrases.texts), {}, {}};
}

VolumeAnswer ReadVolumeReply(std::string_view text, const VolumePaths& paths) {
    const JsonReply reply(text);
    if (!reply.Parsed())
        return {false, {}, reply.ParseProblem(), {}};
    const bool named = !paths.keyword.steps.empty();
    std::vector<JsonReply::Field> fields{{paths.searches, true}};
    if (named)
        fields.push_back({paths.keyword, false});
    JsonReply::Records records = reply.RecordsAt(paths.items, fields);
    if (!records.problem.empty()) {
        if (auto error = ErrorText(reply, paths))
            return {false, {}, std::move(*error), {}};
        return {false, {}, "no figures at " + paths.items.text + ": " + records.problem, {}};
    }
    VolumeAnswer answer{true, {}, {}, {}};
    for (std::vector<JsonReply::Value>& record : records.rows) {
        VolumeFigure figure;
        if (named) {
            // An element that names no keyword cannot be matched to a row.
            if (!record[1].Found())
                continue;
            figure.keyword = std::move(record[1].text);
        }
        if (record[0].Found())
            figure.searches = std::move(record[0].text);
        answer.figures.push_back(std::move(figure));
    }
    if (!paths.details.cpc.empty() || !paths.details.competition.empty() || !paths.details.monthly.empty()) {
        // The same elements, left out by the same rule, in the same order.
        std::vector<VolumeDetails> details = ReadVolumeDetails(reply, paths.items, paths.keyword, paths.details);
        if (details.size() == answer.figures.size())
            for (std::size_t i = 0; i < details.size(); ++i)
                answer.figures[i].details = std::move(details[i]);
    }
    return answer;
}

std::string DescribeSuggestionTest(const SuggestionAnswer& answer) {
    constexpr std::size_t kShown = 5;
    if (!answer.ok)
        return FailedTest(answer.refusal, answer.reason);
    if (answer.phrases.empty())
        return "no phrases: the source knows none for this keyword";
    const std::size_t n = answer.phrases.size();
    std::string text = std::to_string(n) + (n == 1 ? " phrase: " : " phrases: ");
    for (std::size_t i = 0; i < n && i < kShown; ++i)
        text += (i ? ", " : "") + answer.phrases[i];
    return text + (n > kShown ? ", ..." : "");
}

std::string DescribeVolumeTest(const VolumeAnswer& answer, std::string_view keyword) {
    if (!answer.ok)
        return FailedTest(answer.refusal, answer.reason);
    const std::string key = PhraseKey(keyword);
    for (const VolumeFigure& figure : answer.figures) {
        // A source asked about one keyword may answer without naming it.
        if (!figure.keyword.empty() && PhraseKey(figure.keyword) != key)
            continue;
        if (figure.searches)
            return *figure.searches + " monthly searches";
        break;
    }
    return "no figure: the source has none for this keyword";
}

} // namespace tw
