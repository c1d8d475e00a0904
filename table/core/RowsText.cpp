#include "table/core/RowsText.h"

#include "table/core/CsvExport.h"

namespace tw {

namespace {
void AppendTabCell(std::string& out, std::string_view cell) {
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

} // namespace tw
