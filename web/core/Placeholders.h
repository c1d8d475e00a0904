#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tw {

// Where a placeholder stands, which decides how its value is written there.
enum class Place {
    // An address: form-style percent-encoding (a space is "+", every byte
    // but A-Z a-z 0-9 - . _ ~ is %XX).
    Address,
    // Inside a JSON string of a request body: JSON string content ("\"",
    // "\\", control characters escaped; UTF-8 letters as they are). A list
    // stands bare and becomes a JSON array of strings.
    JsonBody,
    // A form body (application/x-www-form-urlencoded): as in an address.
    FormBody,
    // A header value: as it is, with line breaks and control characters
    // left out so that nothing can split the request.
    Header,
};

// The values of "{name}" placeholders, filled into a pattern in one pass: a
// value that itself holds "{...}" stays as it is, and a "{...}" whose name
// has no value (a JSON body's own braces) stays too.
//
// A list value stands for several texts: in a JSON body a JSON array; in an
// address or form body its field is repeated ("kw[]={keywords}" gives
// "kw[]=a&kw[]=b"); in a header the texts joined by ", ".
class Placeholders {
public:
    // A text, encoded for where it stands.
    void Set(std::string name, std::string text);
    // A text inserted as it is wherever it stands (a host, or the built-in
    // engines' address pieces, which are sent exactly as the program always
    // built them).
    void SetVerbatim(std::string name, std::string text);
    void SetList(std::string name, std::vector<std::string> texts);

    std::string Fill(std::string_view pattern, Place place) const;

    // Whether pattern holds "{name}".
    static bool Holds(std::string_view pattern, std::string_view name);

private:
    struct Value {
        std::vector<std::string> texts;
        bool list = false;
        bool verbatim = false;
    };
    void Put(std::string name, Value value);
    const Value* Find(std::string_view name) const;

    std::vector<std::pair<std::string, Value>> values_;
};

// Form-style percent-encoding of one text (a space is "+").
std::string FormEncoded(std::string_view text);
// JSON string content, without the quotes around it. Bytes that are not
// UTF-8 become U+FFFD.
std::string JsonStringContent(std::string_view text);

} // namespace tw
