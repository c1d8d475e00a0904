/*
 * Reads where a count reply lists its results and which pages they are, for keyword grouping, and
 * takes the three keys that say where to look. ReadResultLinks splits the links path at its last
 * "[]" into the list and the field inside each element, and asks the reply for that field, plus
 * the kind field when both type keys are set, in every record. It keeps the first kResultLinksKept
 * distinct pages in the reply's order. It skips results of another kind, results without an
 * address, addresses PageKeyOf refuses, and pages already kept, and counts each of these into
 * notes. A path that does not parse, or a list the reply lacks, ends it with only a problem.
 */
#include "counts/core/ResultLinks.h"

#include "base/IniFile.h"
#include "counts/core/PageIdentity.h"

#include <unordered_set>

namespace tw {

namespace {
// Left-out addresses named one by one in the notes; the rest are counted.
constexpr std::size_t kNamedLeftOut = 3;
// An address longer than this is cut to its first 60 characters, with "..." before the closing
// quote: a 75-character address shows 60 of them.
constexpr std::size_t kQuotedMax = 60;

std::string Quoted(std::string_view text) {
    if (text.size() > kQuotedMax)
        return "\"" + std::string(text.substr(0, kQuotedMax)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

// "organic_results[].link" as the list ("organic_results[]") and the
// field inside each element ("link"; empty: the element itself).
std::pair<std::string, std::string> Split(const std::string& links) {
    // The last "[]" splits, so earlier brackets stay in the list: "tasks[0].result[0].items[].url"
    // gives "tasks[0].result[0].items[]" and "url".
    const std::size_t each = links.rfind("[]");
    std::string field = links.substr(each + 2);
    // The dot joining the field to "[]" is dropped, so the field parses as a path of its own.
    if (!field.empty() && field.front() == '.')
        field.erase(0, 1);
    return {links.substr(0, each + 2), field};
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
} // namespace

// ResultTypeIs takes any text, even empty. The two path keys are parsed first, and an empty value
// clears the key without parsing. Key names are matched through IniFile::SameName.
std::optional<std::string> SetResultLinkKey(ResultLinkPaths& paths, std::string_view name, const std::string& value) {
    const auto is = [&name](std::string_view known) { return IniFile::SameName(name, known); };
    if (is("ResultTypeIs")) {
        paths.typeIs = value;
        return std::string();
    }
    const bool links = is("ResultLinksPath");
    if (!links && !is("ResultTypePath"))
        return std::nullopt;
    std::string problem;
    const auto path = value.empty() ? std::nullopt : ParseJsonPath(value, &problem);
    if (!value.empty() && !path)
        return std::string(name) + " \"" + value + "\" is not a path: " + problem;
    // A links path must go through a list, because ReadResultLinks splits it at its "[]".
    if (links && path && !path->HasEach())
        return std::string(name) + " \"" + value + "\" must pass through the list of results with \"[]\"";
    (links ? paths.links : paths.typePath) = value;
    return std::string();
}

ResultLinks ReadResultLinks(const JsonReply& reply, const ResultLinkPaths& paths) {
    ResultLinks out;
    // Without a links path nothing is read, and that is no problem.
    if (paths.links.empty())
        return out;
    const auto [list, field] = Split(paths.links);
    const auto items = ParseJsonPath(list);
    const auto link = field.empty() ? std::optional<JsonPath>(JsonPath{}) : ParseJsonPath(field);
    // Filtering needs both the kind's path and the kind kept; either alone keeps every result.
    const bool filtered = !paths.typePath.empty() && !paths.typeIs.empty();
    const auto type = filtered ? ParseJsonPath(paths.typePath) : std::nullopt;
    if (!items || !link || (filtered && !type)) {
        out.problem = "ResultLinksPath \"" + paths.links + "\" is not a path";
        return out;
    }
    // Each row below holds the address at row[0] and, when filtered, the kind at row[1].
    std::vector<JsonReply::Field> fields{{*link, false}};
    if (type)
        fields.push_back({*type, false});
    const JsonReply::Records records = reply.RecordsAt(*items, fields);
    if (!records.problem.empty()) {
        out.problem = "no result addresses at " + paths.links + ": " + records.problem;
        return out;
    }
    std::unordered_set<std::string> seen;
    std::size_t withoutAddress = 0;
    std::size_t repeated = 0;
    std::vector<std::string> refused;
    for (const std::vector<JsonReply::Value>& row : records.rows) {
        // Results after the tenth kept page are neither read nor noted.
        if (out.links.size() == kResultLinksKept)
            break;
        // A result of another kind, or one without a kind field, is skipped without a note.
        if (type && (!row[1].Found() || row[1].text != paths.typeIs))
            continue;
        if (!row[0].Found() || row[0].text.empty()) {
            ++withoutAddress;
            continue;
        }
        PageKey page = PageKeyOf(row[0].text);
        if (!page.Known()) {
            refused.push_back(Quoted(row[0].text) + ": " + page.problem);
            continue;
        }
        // Repeats are found by page key, not by address, so two addresses of one page keep only
        // the first.
        if (!seen.insert(page.key).second) {
            ++repeated;
            continue;
        }
        out.links.push_back({row[0].text, std::move(page.key)});
    }
    if (withoutAddress > 0)
        out.notes.push_back(Counted(withoutAddress, "result without an address", "results without an address") +
                            " left out");
    // With 5 refused, 3 are named and "2 more addresses that are no web page left out" follows.
    for (std::size_t i = 0; i < refused.size() && i < kNamedLeftOut; ++i)
        out.notes.push_back("left out " + refused[i]);
    if (refused.size() > kNamedLeftOut)
        out.notes.push_back(Counted(refused.size() - kNamedLeftOut, "more address", "more addresses") +
                            " that are no web page left out");
    if (repeated > 0)
        out.notes.push_back(Counted(repeated, "page", "pages") + " given again left out");
    return out;
}

} // namespace tw
