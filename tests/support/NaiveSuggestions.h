#pragma once

// The suggestion page steps exactly as written: a buffer copied after every
// cut, one AddKeywordRow and one count text per row (counted in the
// result). Quadratic on pages of
// many rows; the unit tests and the fuzz target compare the real parser with
// it on small pages.
#include "table/core/KeywordTable.h"
#include "tests/support/NaiveText.h"

#include <string>

namespace tw::naive {

inline int ParseSuggestions(const std::string& page, KeywordTable& table) {
    int listed = 0;
    std::string scan = page;
    if (page.find("</tfoot>") == std::string::npos)
        return listed;
    ExtractBetween(scan, "</tfoot>", ">");
    std::string count = CleanHtml(ExtractBetween(scan, "<tr><td>", "</td>"));
    while (!count.empty()) {
        const long long number = table.RowCount() + 1;
        const std::string phrase = CleanHtml(ExtractBetween(scan, "\">", "</a>"));
        table.AddKeywordRow(number, phrase, count);
        ++listed;
        count = CleanHtml(ExtractBetween(scan, "<tr><td>", "</td>"));
    }
    return listed;
}

} // namespace tw::naive
