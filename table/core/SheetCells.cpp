#include "table/core/SheetCells.h"

#include <charconv>
#include <cstddef>

namespace tw {

SheetCell SheetCell::Text(std::string_view text) {
    SheetCell cell;
    cell.kind = Kind::Text;
    cell.text.assign(text);
    return cell;
}

SheetCell SheetCell::Number(double number) {
    SheetCell cell;
    cell.kind = Kind::Number;
    cell.number = number;
    return cell;
}

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a figure with its thousands separators taken out, or empty
// when the text is not written as one: groups of three after the first,
// every one of them separated or none.
std::string PlainFigure(std::string_view text) {
    std::string plain;
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-')
        plain.push_back(text[at++]);
    std::size_t groupDigits = 0;
    bool separated = false;
    for (; at < text.size() && text[at] != '.'; ++at) {
        const char c = text[at];
        if (c == ',') {
            // A separator after 1-3 digits at first, after exactly 3 later.
            if (groupDigits == 0 || groupDigits > 3 || (separated && groupDigits != 3))
                return {};
            separated = true;
            groupDigits = 0;
            continue;
        }
        if (!IsDigit(c))
            return {};
        plain.push_back(c);
        ++groupDigits;
    }
    if (groupDigits == 0 || (separated && groupDigits != 3))
        return {};
    // "007" is a code, not seven; "0" and "0.25" are numbers.
    const std::size_t firstDigit = plain.front() == '-' ? 1 : 0;
    if (plain.size() - firstDigit > 1 && plain[firstDigit] == '0')
        return {};
    if (at < text.size()) {
        plain.push_back('.');
        ++at;
        const std::size_t fractionStart = at;
        for (; at < text.size(); ++at) {
            if (!IsDigit(text[at]))
                return {};
            plain.push_back(text[at]);
        }
        if (at == fractionStart)
            return {};
    }
    return plain;
}
} // namespace

SheetCell SheetCellOfFigure(std::string_view text) {
    if (text.empty())
        return {};
    const std::string plain = PlainFigure(text);
    std::size_t digits = 0;
    for (const char c : plain)
        digits += IsDigit(c) ? 1 : 0;
    // 15 significant digits always survive the trip through a double.
    if (plain.empty() || digits > 15)
        return SheetCell::Text(text);
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size())
        return SheetCell::Text(text);
    return SheetCell::Number(value);
}

std::vector<std::string> SheetHeadings(const KeywordTable& table) {
    std::vector<std::string> headings;
    for (int c = 0; c < table.ColumnCount(); ++c)
        headings.push_back(KeywordTable::ColumnCaption(c));
    return headings;
}

void SheetRow(const KeywordTable& table, int row, std::vector<SheetCell>& cells) {
    const auto texts = table.GetCells(row);
    cells.clear();
    for (std::size_t c = 0; c < texts.size(); ++c)
        cells.push_back(c == 1 ? (texts[c].empty() ? SheetCell{} : SheetCell::Text(texts[c]))
                               : SheetCellOfFigure(texts[c]));
}

} // namespace tw
