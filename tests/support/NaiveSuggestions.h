#pragma once

// The suggestion page steps exactly as written: a buffer copied after every
// cut, one AddKeywordRow and one count text per row. Quadratic on pages of
// many rows; the unit tests and the fuzz target compare the real parser with
// it on small pages.
#include "table/core/KeywordTable.h"
#include "tests/support/NaiveText.h"

#include <string>

namespace tw::naive {

inline void ParseSuggestions(const std::string& page, KeywordTable& table) {
    std::string scan = page;
    if (page.find("</tfoot>") == std::string::npos)
        return;
    ExtractBetween(scan, "</tfoot>", ">");
    std::string count = CleanHtml(ExtractBetween(scan, "<tr><td>", "</td>"));
    while (!count.empty()) {
        const long long number = table.RowCount() + 1;
        const std::string phrase = CleanHtml(ExtractBetween(scan, "\">", "</a>"));
        table.AddKeywordRow(number, phrase, count);
        table.UpdateRowCount(rcItemsListed);
        count = CleanHtml(ExtractBetween(scan, "<tr><td>", "</td>"));
    }
}

} // namespace tw::naive
