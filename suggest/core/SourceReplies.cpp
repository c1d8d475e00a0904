#include "suggest/core/SourceReplies.h"

namespace tw {

namespace {
// The source's own words when the error path holds a text. Asked only when
// the answer holds nothing at its main path, so that a field that also
// stands in good answers ("status_message": "Ok.") is no error.
std::optional<std::string> ErrorText(const JsonReply& reply, const std::optional<JsonPath>& error) {
    if (!error)
        return std::nullopt;
    JsonReply::Value text = reply.TextAt(*error);
    if (!text.Found() || text.text.empty())
        return std::nullopt;
    return std::move(text.text);
}
} // namespace

SuggestionAnswer ReadSuggestionReply(std::string_view text, const SuggestionPaths& paths) {
    const JsonReply reply(text);
    if (!reply.Parsed())
        return {false, {}, reply.ParseProblem()};
    JsonReply::Texts phrases = reply.TextsAt(paths.list);
    if (!phrases.problem.empty()) {
        if (auto error = ErrorText(reply, paths.error))
            return {false, {}, std::move(*error)};
        return {false, {}, "no phrases at " + paths.list.text + ": " + phrases.problem};
    }
    return {true, std::move(phrases.texts), {}};
}

VolumeAnswer ReadVolumeReply(std::string_view text, const VolumePaths& paths) {
    const JsonReply reply(text);
    if (!reply.Parsed())
        return {false, {}, reply.ParseProblem()};
    const bool named = !paths.keyword.steps.empty();
    std::vector<JsonReply::Field> fields{{paths.searches, true}};
    if (named)
        fields.push_back({paths.keyword, false});
    JsonReply::Records records = reply.RecordsAt(paths.items, fields);
    if (!records.problem.empty()) {
        if (auto error = ErrorText(reply, paths.error))
            return {false, {}, std::move(*error)};
        return {false, {}, "no figures at " + paths.items.text + ": " + records.problem};
    }
    VolumeAnswer answer{true, {}, {}};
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
    return answer;
}

} // namespace tw
