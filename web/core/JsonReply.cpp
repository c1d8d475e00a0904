/*
 * Reads a JSON reply once and answers lookups by path, each answer either a value as text or a
 * reason it could not be had. ParseJsonPath turns text such as "results[].title" into name, index
 * and each steps. Walker follows those steps through the parsed document, fanning out at each "[]"
 * and naming the place it reached, as "results[2].title", in every reason. CountAt and TextAt take
 * the first place the whole path reaches under a strict walk. TextsAt and RecordsAt visit every
 * place and stop reporting problems once past a "[]"; RecordsAt walks each field's path strictly
 * from every element it reaches.
 */
#include "web/core/JsonReply.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tw {

namespace {
using Json = nlohmann::json;
using Step = JsonPath::Step;

// Whole numbers a double holds exactly.
constexpr double kLargestExactDouble = 9007199254740992.0;
// How much of an unexpected text a reason quotes.
constexpr std::size_t kQuotedTextMax = 40;

// Phrases that reasons place after "is", as in "total is an array, not a number".
std::string TypeOf(const Json& node) {
    switch (node.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "true/false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "something else";
    }
}

// "search_information" or, for the document itself, "the reply".
std::string Named(const std::string& where) {
    return where.empty() ? "the reply" : where;
}

// A 50-byte text is quoted as its first 40 bytes followed by "...".
std::string QuotedExcerpt(const std::string& text) {
    if (text.size() <= kQuotedTextMax)
        return "\"" + text + "\"";
    return "\"" + text.substr(0, kQuotedTextMax) + "...\"";
}

// The digits of a text that holds a whole number and nothing else (spaces
// around it aside), without leading zeros.
std::optional<std::string> DigitsOfText(std::string_view text) {
    // Only spaces are trimmed, not tabs: "  007 " gives "7", while "-5", "1.5" and "" give
    // nothing.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    // A text of zeros only, such as "000", gives "0".
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string_view::npos ? std::string("0") : std::string(text.substr(first));
}

// Counts come back as decimal digits, so any unsigned 64-bit value passes whole, and a count sent
// as a text such as "1200" is accepted as well.
JsonReply::Value CountOf(const Json& node, const std::string& where) {
    const std::string name = Named(where);
    switch (node.type()) {
    case Json::value_t::number_unsigned:
        return {std::to_string(node.get<std::uint64_t>()), {}};
    // The parser stores non-negative integers as number_unsigned, so an integer that reaches this
    // case was written with a minus sign.
    case Json::value_t::number_integer:
        return {{}, name + " is a negative number: " + std::to_string(node.get<std::int64_t>())};
    // 3.0 and 1e3 give "3" and "1000"; -0.0 is not below zero and gives "0".
    case Json::value_t::number_float: {
        const double value = node.get<double>();
        if (std::isnan(value) || value < 0)
            return {{}, name + " is a negative number: " + node.dump()};
        // At 2^53 and above, neighbouring whole numbers share one double, so the digits could be
        // wrong.
        if (value >= kLargestExactDouble)
            return {{}, name + " is too large a number to be read exactly: " + node.dump()};
        if (value != std::floor(value))
            return {{}, name + " is not a whole number: " + node.dump()};
        return {std::to_string(static_cast<std::uint64_t>(value)), {}};
    }
    case Json::value_t::string: {
        const std::string& text = node.get_ref<const std::string&>();
        if (auto digits = DigitsOfText(text))
            return {std::move(*digits), {}};
        return {{}, name + " is the text " + QuotedExcerpt(text) + ", not a number"};
    }
    case Json::value_t::null:
        return {{}, name + " is null"};
    default:
        return {{}, name + " is " + TypeOf(node) + ", not a number"};
    }
}

// Numbers and booleans come back as their JSON text ("42", "1.5", "true"), so a field may arrive
// either as a text or unquoted.
JsonReply::Value TextOf(const Json& node, const std::string& where) {
    switch (node.type()) {
    case Json::value_t::string:
        return {node.get<std::string>(), {}};
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
    case Json::value_t::boolean:
        return {node.dump(), {}};
    case Json::value_t::null:
        return {{}, Named(where) + " is null"};
    default:
        return {{}, Named(where) + " is " + TypeOf(node) + ", not a text"};
    }
}

// Objects and arrays are accepted too and dumped compactly; only null is refused.
JsonReply::Value JsonOf(const Json& node, const std::string& where) {
    if (node.is_null())
        return {{}, Named(where) + " is null"};
    return {node.dump(), {}};
}

// Walks the steps from node. Each place the whole path reaches is handed to
// found, which returns false to end the walk. A step that cannot be taken
// sets problem (the first one only) when it comes before any "[]", or
// always when strict.
class Walker {
public:
    Walker(const std::vector<Step>& steps, bool strict) : steps_(steps), strict_(strict) {}

    // Recurses one step per call, and where grows as the path text of the current node, for use in
    // reasons.
    template <class Found> void Walk(const Json& node, std::size_t i, const std::string& where, Found& found) {
        if (done_)
            return;
        if (i == steps_.size()) {
            done_ = !found(node, where);
            return;
        }
        const Step& step = steps_[i];
        if (step.kind == Step::Name) {
            // At the document root a name stands alone, giving "items" rather than ".items".
            const std::string next = where.empty() ? step.name : where + "." + step.name;
            if (!node.is_object())
                return Fail(Named(where) + " is " + TypeOf(node) + ", not an object");
            const auto it = node.find(step.name);
            if (it == node.end())
                return Fail(next + " is missing");
            return Walk(*it, i + 1, next, found);
        }
        if (!node.is_array())
            return Fail(Named(where) + " is " + TypeOf(node) + ", not an array");
        if (step.kind == Step::Index) {
            const std::string next = where + "[" + std::to_string(step.index) + "]";
            // For example: "items[5] is out of range: items holds 3 elements".
            if (step.index >= node.size())
                return Fail(next + " is out of range: " + Named(where) + " holds " + std::to_string(node.size()) +
                            (node.size() == 1 ? " element" : " elements"));
            return Walk(node[step.index], i + 1, next, found);
        }
        // In a non-strict walk, an empty list yields nothing found and no problem, so TextsAt over
        // [] gives no texts and no reason.
        if (node.empty()) {
            // An empty list is a list; one value asked for is missing.
            if (strict_)
                Fail(Named(where) + " holds no elements");
            return;
        }
        // Never cleared: from here on, a non-strict walk drops every failure, so one element
        // without the field does not spoil the rest.
        beyondEach_ = true;
        // The walk stops as soon as found returns false, even in the middle of a list.
        for (std::size_t k = 0; k < node.size() && !done_; ++k)
            Walk(node[k], i + 1, where + "[" + std::to_string(k) + "]", found);
    }

    const std::string& Problem() const { return problem_; }

private:
    // Only the first reason is kept; later failures, such as those in sibling elements, are
    // dropped.
    void Fail(std::string why) {
        if (problem_.empty() && (strict_ || !beyondEach_))
            problem_ = std::move(why);
    }

    const std::vector<Step>& steps_;
    const bool strict_;
    bool beyondEach_ = false;
    bool done_ = false;
    std::string problem_;
};

std::string ParseFailure(const char* what) {
    std::string text = what;
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    if (const auto close = text.find("] "); text.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
        text.erase(0, close + 2);
    return "the reply is not JSON: " + text;
}
} // namespace

bool JsonPath::HasEach() const {
    for (const Step& s : steps)
        if (s.kind == Step::Each)
            return true;
    return false;
}

// Names run up to the next ".", "[" or "]", spaces included; "[]" is an each step and "[digits]"
// an index step. "results[].title" gives name, each, name. Paths such as "a[0]b", ".a", "a..b",
// "a." and "a.[0]" fail. The text is stored before any check, so it is set even on failure.
std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string* problem) {
    const auto fail = [&](std::string why) -> std::optional<JsonPath> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    JsonPath path;
    path.text = std::string(text);
    if (text.empty())
        return fail("the path is empty");
    std::size_t i = 0;
    // A name may stand at the start or after ".", never right after "]"
    // without one; "." must be followed by a name.
    bool nameAllowed = true;
    while (i < text.size()) {
        if (text[i] == '[') {
            const std::size_t close = text.find(']', i);
            if (close == std::string_view::npos)
                return fail("a \"[\" without its \"]\"");
            const std::string_view inside = text.substr(i + 1, close - i - 1);
            Step step;
            if (inside.empty()) {
                step.kind = Step::Each;
            } else {
                step.kind = Step::Index;
                for (const char c : inside) {
                    if (c < '0' || c > '9')
                        return fail("\"[" + std::string(inside) + "]\" is not a position: use digits or []");
                    // Refuses the digit before index*10+9 could overflow size_t.
                    if (step.index > (static_cast<std::size_t>(-1) - 9) / 10)
                        return fail("the position \"" + std::string(inside) + "\" is too large");
                    step.index = step.index * 10 + static_cast<std::size_t>(c - '0');
                }
            }
            path.steps.push_back(std::move(step));
            i = close + 1;
            nameAllowed = false;
            continue;
        }
        if (text[i] == '.') {
            // The check on the next character rejects "..", ".[" and a trailing "."; an empty step
            // list rejects a leading ".".
            if (path.steps.empty() || i + 1 >= text.size() || text[i + 1] == '.' || text[i + 1] == '[')
                return fail("a \".\" without a name after it, or at the start");
            ++i;
            nameAllowed = true;
            continue;
        }
        if (text[i] == ']')
            return fail("a \"]\" without its \"[\"");
        if (!nameAllowed)
            return fail("a name right after \"]\": put a \".\" between them");
        const std::size_t end = std::min(text.find_first_of(".[]", i), text.size());
        Step step;
        step.kind = Step::Name;
        step.name = std::string(text.substr(i, end - i));
        path.steps.push_back(std::move(step));
        i = end;
        nameAllowed = false;
    }
    return path;
}

// Holds the parsed tree and the parse reason away from the header; the json is null and the reason
// is set when parsing failed.
struct JsonReply::Document {
    Json json;
    std::string problem;
};

// Parsing happens once; when it fails, every later lookup returns the parse reason instead of
// walking.
JsonReply::JsonReply(std::string_view text) : document_(std::make_unique<Document>()) {
    try {
        document_->json = Json::parse(text);
    } catch (const Json::exception& e) {
        document_->json = nullptr;
        document_->problem = ParseFailure(e.what());
    }
}

JsonReply::~JsonReply() = default;
JsonReply::JsonReply(JsonReply&&) noexcept = default;
JsonReply& JsonReply::operator=(JsonReply&&) noexcept = default;

bool JsonReply::Parsed() const {
    return document_->problem.empty();
}

const std::string& JsonReply::ParseProblem() const {
    return document_->problem;
}

namespace {
// A strict walk does not stop at a failure inside one element. For "items[].id", if items[0] lacks
// id but items[1] has one, items[1].id is returned and the reason about items[0] is dropped.
template <class Convert>
JsonReply::Value FirstAt(const Json& json, const std::string& parseProblem, const JsonPath& path, Convert convert) {
    if (!parseProblem.empty())
        return {{}, parseProblem};
    std::optional<JsonReply::Value> value;
    auto found = [&](const Json& node, const std::string& where) {
        value = convert(node, where);
        return false;
    };
    Walker walker(path.steps, true);
    walker.Walk(json, 0, {}, found);
    if (value)
        return *value;
    // The fallback reason covers a walk that reached nothing and recorded no cause.
    return {{}, walker.Problem().empty() ? path.text + " is missing" : walker.Problem()};
}
} // namespace

JsonReply::Value JsonReply::CountAt(const JsonPath& path) const {
    return FirstAt(document_->json, document_->problem, path, CountOf);
}

JsonReply::Value JsonReply::TextAt(const JsonPath& path) const {
    return FirstAt(document_->json, document_->problem, path, TextOf);
}

// Only text nodes are gathered; numbers, null and others that the path reaches are skipped without
// a reason.
JsonReply::Texts JsonReply::TextsAt(const JsonPath& path) const {
    Texts out;
    if (!Parsed()) {
        out.problem = document_->problem;
        return out;
    }
    auto found = [&out](const Json& node, const std::string&) {
        if (node.is_string())
            out.texts.push_back(node.get<std::string>());
        return true;
    };
    Walker walker(path.steps, false);
    walker.Walk(document_->json, 0, {}, found);
    out.problem = walker.Problem();
    return out;
}

// Adds one row per element reached by items, with one Value per field in the fields' order. Each
// field path starts at that element's place, so reasons read "items[2].price is missing".
JsonReply::Records JsonReply::RecordsAt(const JsonPath& items, const std::vector<Field>& fields) const {
    Records out;
    if (!Parsed()) {
        out.problem = document_->problem;
        return out;
    }
    auto element = [&out, &fields](const Json& node, const std::string& where) {
        std::vector<Value>& row = out.rows.emplace_back();
        for (const Field& field : fields) {
            std::optional<Value> value;
            auto at = [&value, &field](const Json& n, const std::string& w) {
                // json takes precedence over count, and count over text, when more than one is
                // set.
                value = field.json ? JsonOf(n, w) : field.count ? CountOf(n, w) : TextOf(n, w);
                return false;
            };
            Walker inner(field.path.steps, true);
            inner.Walk(node, 0, where, at);
            if (value)
                row.push_back(std::move(*value));
            else
                row.push_back({{}, inner.Problem().empty() ? field.path.text + " is missing" : inner.Problem()});
        }
        return true;
    };
    Walker walker(items.steps, false);
    walker.Walk(document_->json, 0, {}, element);
    out.problem = walker.Problem();
    return out;
}

} // namespace tw
