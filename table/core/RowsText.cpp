/*
 * Turns rows chosen by position into text through GetCell, with column 1 taken as the keyword. The
 * text is tab-separated lines for the clipboard, bare keyword lines, or a short sentence that
 * names the rows for a question.
 */
#include "table/core/RowsText.h"

#include "table/core/CsvExport.h"

namespace tw {

namespace {
void AppendTabCell(std::string& out, std::string_view cell) {
    // Only cells that need it go through CSV quoting, so plain cells are copied byte for byte.
    if (cell.find_first_of("\t\r\n\"") == std::string_view::npos)
        out.append(cell);
    else
        AppendCsvField(out, cell);
}
} // namespace

std::string RowsAsTabText(const KeywordTable& table, const std::vector<int>& rows) {
    std::string out;
    for (int row : rows) {
        for (int c = 0; c < table.ColumnCount(); ++c) {
            if (c > 0)
                out.push_back('\t');
            AppendTabCell(out, table.GetCell(row, c));
        }
        out.push_back('\n');
    }
    return out;
}

std::string KeywordsAsLines(const KeywordTable& table, const std::vector<int>& rows) {
    std::string out;
    for (int row : rows) {
        out.append(table.GetCell(row, 1));
        out.push_back('\n');
    }
    return out;
}

namespace {
constexpr std::size_t kMostNamedRows = 3;
constexpr std::size_t kMostNamedCharacters = 40;

std::string ShownKeyword(std::string_view keyword) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < keyword.size(); ++i) {
        const auto byte = static_cast<unsigned char>(keyword[i]);
        // A character starts at every byte that is not a UTF-8 continuation.
        if ((byte & 0xC0) != 0x80 && ++characters > kMostNamedCharacters) {
            // The mark replaces the 41st character at its first byte, so at most 40 whole
            // characters are shown.
            shown += "\xE2\x80\xA6";
            break;
        }
        shown += byte < 0x20 || byte == 0x7F ? ' ' : keyword[i];
    }
    return shown;
}
} // namespace

std::string RowsNamed(const KeywordTable& table, const std::vector<int>& rows, std::string_view kind) {
    std::string text = std::to_string(rows.size());
    if (!kind.empty())
        text += " " + std::string(kind);
    text += rows.size() == 1 ? " row" : " rows";
    // With no rows or more than three, only the count is given, e.g. "5 ticked rows."
    if (rows.empty() || rows.size() > kMostNamedRows)
        return text + ".";
    text += ": ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The last pair is joined by "and" and the others by commas, so three rows read "a", "b"
        // and "c".
        if (i > 0)
            text += i + 1 == rows.size() ? " and " : ", ";
        text += "\"" + ShownKeyword(table.GetCell(rows[i], 1)) + "\"";
    }
    return text + ".";
}

} // namespace tw
