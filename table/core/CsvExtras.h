#pragma once

#include "table/core/ExtraColumns.h"
#include "table/core/KeywordExtras.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The extra columns of a results file, after the six. Each is headed by its
// caption and holds the text the table shows, but Trend: it becomes one
// column a calendar month ("Trend 2026-01", plain whole numbers), from the
// oldest to the newest month any row has, so that a spreadsheet gets numbers
// it can chart and every figure reads back under its own month. Rows of one
// run share their twelve months, and the file has twelve such columns.

// "Trend 2026-01" for a month counted as year * 12 + month - 1.
std::string TrendMonthHeading(int serial);
// The month of such a heading (letter case aside); nothing for anything else.
std::optional<int> TrendMonthOf(std::string_view heading);

// What the extra columns of a file to be written hold.
struct CsvExtraPlan {
    std::vector<ExtraColumn> columns;
    // Trend's months: the first one's serial and how many. None when no row
    // has a monthly figure: Trend is then one empty column.
    int firstMonth = 0;
    int months = 0;
};

// The plan for the shown columns (in ExtraColumn order), over every row.
CsvExtraPlan PlanCsvExtras(const KeywordTable& table, const std::vector<ExtraColumn>& shown);
// ",\"CPC\",..." and a row's ",\"0.18\",...": each field after a comma, as
// AppendCsvField writes it.
void AppendCsvExtraHeadings(std::string& out, const CsvExtraPlan& plan);
void AppendCsvExtraCells(std::string& out, const KeywordTable& table, int row, const CsvExtraPlan& plan,
                         const ExtraOptions& options);

// How the headings after the six of a file are read back. CPC, Competition
// and the month columns are read into a row's VolumeExtras; KEI is worked
// out again from the six cells, and KGR and Group are left: what they are
// made of (an "in titles" count, result addresses) is not in the file.
// Headings the program does not know are passed over, and so is a heading
// given again (the first one counts).
class CsvExtraHeadings {
public:
    explicit CsvExtraHeadings(const std::vector<std::string>& headings);

    // Whether any column is read back into a row.
    bool AnyRead() const { return !reads_.empty(); }
    // The columns whose figures the file brings back (CPC, Competition,
    // Trend, KEI), in ExtraColumn order.
    const std::vector<ExtraColumn>& Columns() const { return columns_; }

    // A row's fields after the six (as many as the headings) as its values:
    // each read, or left empty with a line in notes saying why. Nothing when
    // the row has no value and no note.
    std::optional<VolumeExtras> Read(const std::string_view* fields) const;

private:
    enum class Kind { Cpc, Competition, Month };
    struct FieldRead {
        std::size_t field;
        Kind kind;
        int month; // serial, for Kind::Month
    };
    std::vector<FieldRead> reads_;
    std::vector<ExtraColumn> columns_;
    int lastMonth_ = 0; // the newest month heading's serial
};

} // namespace tw
