#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// A place in a JSON document: names joined by ".", array positions in
// brackets, and "[]" for every element of an array:
//   search_information.total_results   tasks[0].result[0].se_results_count
//   [1][]   r[].k   suggestions[].value
struct JsonPath {
    struct Step {
        enum Kind { Name, Index, Each } kind = Name;
        std::string name;
        std::size_t index = 0;
    };
    std::vector<Step> steps;
    // As written, for reasons shown to the user.
    std::string text;

    bool HasEach() const;
};

// The path, or nothing with why not in problem.
std::optional<JsonPath> ParseJsonPath(std::string_view text, std::string* problem = nullptr);

// One reply, parsed once and then asked at any number of paths. Every answer
// that finds nothing says why, in words a user can act on: the reply is not
// JSON, a name is missing, a position is out of range, a value is null or of
// another type, a number is negative or too large.
class JsonReply {
public:
    explicit JsonReply(std::string_view text);
    ~JsonReply();
    JsonReply(JsonReply&&) noexcept;
    JsonReply& operator=(JsonReply&&) noexcept;

    // Whether the text was JSON; otherwise ParseProblem says why not.
    bool Parsed() const;
    const std::string& ParseProblem() const;

    struct Value {
        std::string text;
        // Empty when text holds the answer.
        std::string problem;
        bool Found() const { return problem.empty(); }
    };
    // The count at the path (the first element where it holds "[]"): a whole
    // number, or a text of digits, as its decimal digits without leading
    // zeros.
    Value CountAt(const JsonPath& path) const;
    // The text at the path: a string as it stands, a number or true/false
    // as written in JSON.
    Value TextAt(const JsonPath& path) const;

    struct Texts {
        std::vector<std::string> texts;
        // Set only when nothing could be read: the reply is not JSON, or the
        // part of the path before an element fails. Elements without a text
        // at the rest of the path are left out.
        std::string problem;
    };
    // Every text the path reaches, in document order.
    Texts TextsAt(const JsonPath& path) const;

    // What RecordsAt reads inside each element: a count (CountAt's rules),
    // a text (TextAt's), or with json the value as JSON text (null aside),
    // for a list inside each element to be read as a reply of its own.
    struct Field {
        JsonPath path;
        bool count = false;
        bool json = false;
    };
    struct Records {
        // For every element the items path reaches, in document order, the
        // value of each field inside it, with its problem when it has none.
        std::vector<std::vector<Value>> rows;
        // Set only when nothing could be read: the reply is not JSON, or the
        // part of the items path before an element fails.
        std::string problem;
    };
    // Lists of records, such as the keywords of a search volume answer with
    // their figures, where a field missing from one element must not shift
    // the others: every element is read at every field.
    Records RecordsAt(const JsonPath& items, const std::vector<Field>& fields) const;

private:
    struct Document;
    std::unique_ptr<Document> document_;
};

} // namespace tw
