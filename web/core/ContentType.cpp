/*
 * Finds the charset by walking the ";"-separated parameters after the media type, matching each
 * name to "charset" regardless of case after trimming spaces and tabs. It returns the first
 * match's value, unquoted and lower-cased.
 */
#include "web/core/ContentType.h"

#include "base/Ascii.h"

namespace tw {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}
} // namespace

std::string CharsetOf(std::string_view contentType) {
    // The media type comes first; parameters follow, each after a ";".
    std::size_t at = contentType.find(';');
    while (at != std::string_view::npos) {
        const std::size_t next = contentType.find(';', at + 1);
        // A count of npos takes the rest of the text: for "text/html; charset=UTF-8", at is 9,
        // next is npos, and the parameter is " charset=UTF-8".
        const std::string_view parameter =
            contentType.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        at = next;
        const std::size_t equals = parameter.find('=');
        if (equals == std::string_view::npos || !EqualsNoCase(Trim(parameter.substr(0, equals)), "charset"))
            continue;
        std::string_view value = Trim(parameter.substr(equals + 1));
        // Quotes are removed only when they stand at both ends, and trimming again afterwards
        // turns "\" UTF-8 \"" into "utf-8".
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return FoldedAscii(Trim(value));
    }
    return {};
}

} // namespace tw
