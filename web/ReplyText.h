#pragma once

#include <string>
#include <string_view>

namespace tw {

// A reply's text in UTF-8, or why it has none.
struct ReplyText {
    std::string text;
    // Empty when text holds the reply.
    std::string problem;
    bool Ok() const { return problem.empty(); }
};

// The reply's bytes decoded by the charset its Content-Type names (any that
// Qt knows, so ISO-8859-1, Windows-1251 or Shift_JIS become UTF-8); a
// reply that names none must be UTF-8, as JSON is. Bytes that do not decode
// give a problem rather than text with broken characters; a UTF-8 byte order
// mark is dropped.
ReplyText DecodeReplyText(std::string_view bytes, std::string_view contentType);

} // namespace tw
