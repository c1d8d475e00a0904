/*
 * Reads CSV results text one byte at a time into rows of fields. Blank lines are skipped, fields
 * follow double-quote rules, and the first record counts as a heading when its first six fields
 * match the captions in any letter case. A heading with more than six fields sets the field count
 * for every later record and keeps its extra fields. A wrong count or a quote error stops the
 * reading, empties the rows and records the record's line and a problem text.
 */
#pragma once

// A naive reference for the results reader: the same CSV rules read one byte
// at a time, with nothing skipped ahead. The fuzz target and the unit tests
// compare the real reader with it.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace tw::naive {

struct Results {
    // Every field of each row: six, or as many as the heading has.
    std::vector<std::vector<std::string>> rows;
    // The heading's fields after the six.
    std::vector<std::string> headingMore;
    // The 1-based line of the failing record; it stays 0 when the whole text reads.
    long long badLine = 0;
    std::string problem;
};

inline Results ReadResults(std::string_view text) {
    // Compared one to one with a record's first six fields, with letter case ignored.
    static const char* const captions[] = {"No", "Keywords", "Searches", "Google", "Yahoo", "Msn"};
    Results out;
    std::size_t i = 0;
    // When these three leading bytes are present, reading starts after them.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    const auto lineEnd = [&](std::size_t at) { return at < text.size() && (text[at] == '\r' || text[at] == '\n'); };
    // A CR LF pair is one line end; a lone CR or LF is also one.
    const auto skipLineEnd = [&] { i += text.substr(i, 2) == "\r\n" ? 2 : 1; };
    const auto fail = [&](std::size_t recordStart, std::string problem) {
        long long line = 1;
        for (std::size_t k = 0; k < recordStart; ++k)
            if (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')))
                ++line;
        out.rows.clear();
        out.badLine = line;
        out.problem = std::move(problem);
    };
    bool first = true;
    std::size_t expected = 6;
    while (i < text.size()) {
        // Empty lines are not records, so they neither fail the count nor use up the heading's
        // place.
        if (lineEnd(i)) {
            skipLineEnd();
            continue;
        }
        const std::size_t start = i;
        std::vector<std::string> fields;
        for (;;) {
            std::string field;
            // Inside quotes, a doubled quote gives one quote and line ends stay in the field, so a
            // field may span lines.
            if (i < text.size() && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= text.size())
                        return fail(start, "has a double quote that is never closed"), out;
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    field += text[i++];
                }
                // Only a comma, a line end or the end of the text may follow a closing quote.
                if (i < text.size() && text[i] != ',' && !lineEnd(i))
                    return fail(start, "has text after the closing double quote of a field"), out;
            } else {
                while (i < text.size() && text[i] != ',' && !lineEnd(i)) {
                    if (text[i] == '"')
                        return fail(start, "has a double quote inside a field that does not start with one"), out;
                    field += text[i++];
                }
            }
            fields.push_back(field);
            // A trailing comma adds an empty last field: "a," gives the fields "a" and "".
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < text.size())
            skipLineEnd();
        // Only the first record can be a heading; when it isn't one, no later record is.
        bool heading = first && fields.size() >= 6;
        for (int c = 0; c < 6 && heading; ++c) {
            const std::string& f = fields[static_cast<std::size_t>(c)];
            const std::string_view caption = captions[c];
            heading = f.size() == caption.size();
            for (std::size_t k = 0; heading && k < f.size(); ++k)
                heading = std::tolower(static_cast<unsigned char>(f[k])) ==
                          std::tolower(static_cast<unsigned char>(caption[k]));
        }
        // A heading with more than the six sets every record's count.
        if (heading && fields.size() > 6) {
            expected = fields.size();
            out.headingMore.assign(fields.begin() + 6, fields.end());
        }
        // With the default count, a five-field record fails with "has 5 fields, not 6".
        if (fields.size() != expected)
            return fail(start, "has " + std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                                   ", not " + std::to_string(expected)),
                   out;
        first = false;
        // The heading is checked and counted, but it never becomes a row.
        if (!heading)
            out.rows.push_back(std::move(fields));
    }
    return out;
}

} // namespace tw::naive
