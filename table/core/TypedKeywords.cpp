/*
 * Checks keyword text that a user types or pastes, and splits pasted text into numbered rows.
 * RowsFromTypedLines walks the text one line at a time and passes each non-empty line to
 * TypedKeywordProblem. It keeps only the lines that pass, counts the rest, and remembers the
 * reason for the first refusal.
 */
#include "table/core/TypedKeywords.h"

namespace tw {

std::string TypedKeywordProblem(std::string_view text) {
    if (text.empty())
        return "A keyword cannot be empty.";
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return "A keyword is one line. To add several keywords, paste their lines onto the table (Ctrl+V).";
    if (text.find('\0') != std::string_view::npos)
        return "A keyword cannot hold a NUL character.";
    if (text.size() > kMostTypedKeywordBytes)
        return "A keyword can be at most " + std::to_string(kMostTypedKeywordBytes) + " bytes long; this one has " +
               std::to_string(text.size()) + ".";
    return {};
}

TypedRows RowsFromTypedLines(std::string_view text, long long firstNumber) {
    TypedRows typed;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // A CR LF pair counts as one ending, so "a\r\nb" gives two lines with no empty one between
        // them. At the end of the text, end equals size, substr yields nothing, and at moves one
        // past size, which stops the loop.
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        if (line.empty())
            continue;
        if (std::string problem = TypedKeywordProblem(line); !problem.empty()) {
            // Only the first refused line's reason is kept, but every refused line is counted.
            if (typed.refused++ == 0)
                typed.problem = std::move(problem);
            continue;
        }
        // Numbers go only to accepted lines, so refused and empty lines leave no gaps.
        typed.rows.Add(firstNumber++, line, {});
    }
    return typed;
}

} // namespace tw
