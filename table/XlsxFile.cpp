#include "table/XlsxFile.h"

#include "base/Ascii.h"
#include "ui/QtText.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <clocale>
#include <memory>
#if !defined(_WIN32)
#include <locale.h>
#endif

namespace tw {

namespace {
// The library prints numbers with the C library's "%.16G", which follows the
// numeric locale: under a locale with a decimal comma the sheet would hold
// "0,25" and a spreadsheet would refuse the file. The writing thread uses the
// "C" numbers while it writes. (The Windows build's copy of the library is
// built with its own locale-free number printing.)
class CNumbers {
public:
#if !defined(_WIN32)
    CNumbers() : c_(newlocale(LC_NUMERIC_MASK, "C", nullptr)), old_(c_ ? uselocale(c_) : nullptr) {}
    ~CNumbers() {
        if (c_) {
            uselocale(old_);
            freelocale(c_);
        }
    }

private:
    locale_t c_;
    locale_t old_;
#endif
};

// The longest start of text that is at most most bytes and ends at a whole
// UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, std::size_t most) {
    if (text.size() <= most)
        return text;
    std::size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Characters, not bytes, are what a cell holds at most: a UTF-8 text of at
// most kMostCellChars bytes always fits, and a longer one is counted.
std::string_view FitCell(std::string_view text, bool& cut) {
    if (text.size() <= kMostCellChars)
        return text;
    std::size_t chars = 0;
    std::size_t at = 0;
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            if (chars == kMostCellChars)
                break;
            ++chars;
        }
    }
    if (at == text.size())
        return text;
    cut = true;
    return CutAtCharacter(text, at);
}

struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        if (workbook)
            workbook_close(workbook);
    }
};

std::string Describe(lxw_error error) {
    return lxw_strerror(error);
}
} // namespace

SheetOutcome SaveXlsxFile(const SheetSource& sheet, const std::string& path) {
    SheetOutcome outcome;
    if (sheet.rows > kMostSheetRows) {
        outcome.error = "a spreadsheet holds at most 1,048,575 rows; save the results as CSV";
        return outcome;
    }
    // The library writes to a name of its own; the finished file then goes to
    // its place whole, as a CSV file does.
    QTemporaryDir work;
    if (!work.isValid()) {
        outcome.error = FromQ(work.errorString());
        return outcome;
    }
    const std::string written = FromQ(work.filePath(QStringLiteral("sheet.xlsx")));
    const std::string tmpdir = FromQ(work.path());
    {
        [[maybe_unused]] const CNumbers numbers;
        lxw_workbook_options options{};
        // Rows go straight to a temporary file: memory stays flat whatever
        // the table's size.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmpdir.c_str());
        options.use_zip64 = LXW_TRUE;
        std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(workbook_new_opt(written.c_str(), &options));
        if (!workbook) {
            outcome.error = "the spreadsheet could not be started";
            return outcome;
        }
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), nullptr);
        lxw_format* bold = workbook_add_format(workbook.get());
        format_set_bold(bold);
        lxw_error error = LXW_NO_ERROR;
        for (std::size_t c = 0; c < sheet.headings.size() && error == LXW_NO_ERROR; ++c) {
            bool cut = false;
            const std::string text(FitCell(sheet.headings[c], cut));
            error = worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(c), text.c_str(), bold);
        }
        if (!sheet.headings.empty())
            worksheet_freeze_panes(worksheet, 1, 0);
        std::vector<SheetCell> cells;
        std::string text;
        for (std::size_t r = 0; r < sheet.rows && error == LXW_NO_ERROR; ++r) {
            sheet.row(r, cells);
            const auto row = static_cast<lxw_row_t>(r + 1);
            for (std::size_t c = 0; c < cells.size() && error == LXW_NO_ERROR; ++c) {
                const auto column = static_cast<lxw_col_t>(c);
                const SheetCell& cell = cells[c];
                if (cell.kind == SheetCell::Kind::Number) {
                    error = worksheet_write_number(worksheet, row, column, cell.number, nullptr);
                } else if (cell.kind == SheetCell::Kind::Text && !cell.text.empty()) {
                    // Bytes that are no UTF-8 (a file imported in another
                    // encoding) become U+FFFD: a spreadsheet refuses the file otherwise.
                    const std::string valid = FromQ(ToQ(cell.text));
                    bool cut = false;
                    text.assign(FitCell(valid, cut));
                    // A NUL would end the text early in the library's C strings.
                    for (char& ch : text)
                        if (ch == '\0')
                            ch = ' ';
                    outcome.cutCells += cut ? 1 : 0;
                    error = worksheet_write_string(worksheet, row, column, text.c_str(), nullptr);
                }
            }
        }
        if (error != LXW_NO_ERROR) {
            outcome.error = Describe(error);
            return outcome;
        }
        const lxw_error closed = workbook_close(workbook.release());
        if (closed != LXW_NO_ERROR) {
            outcome.error = Describe(closed);
            return outcome;
        }
    }
    outcome.error = CopyFileWhole(written, path);
    outcome.ok = outcome.error.empty();
    return outcome;
}

SheetSource TableSheet(const KeywordTable& table, const std::vector<ExtraColumn>& extras, const ExtraOptions& options) {
    SheetSource sheet;
    sheet.headings = SheetHeadings(table);
    const bool trend = std::find(extras.begin(), extras.end(), ExtraColumn::Trend) != extras.end();
    for (const ExtraColumn column : extras) {
        if (column != ExtraColumn::Trend) {
            sheet.headings.push_back(ExtraColumnCaption(column));
            continue;
        }
        const MonthlySearches* first = nullptr;
        for (int r = 0; r < table.RowCount() && !first; ++r)
            if (const VolumeExtras* volume = table.Extras().Volume(table.IdAt(r)); volume && !volume->months.Empty())
                first = &volume->months;
        for (int m = 0; m < kTrendMonths; ++m)
            sheet.headings.push_back(first ? MonthName(*first, m) : "Month " + std::to_string(m + 1));
    }
    sheet.rows = static_cast<std::size_t>(table.RowCount());
    sheet.row = [&table, extras, options, trend](std::size_t at, std::vector<SheetCell>& cells) {
        const int row = static_cast<int>(at);
        SheetRow(table, row, cells);
        const VolumeExtras* volume = trend ? table.Extras().Volume(table.IdAt(row)) : nullptr;
        for (const ExtraColumn column : extras) {
            if (column != ExtraColumn::Trend) {
                const ExtraCell cell = ExtraCellAt(table, row, column, options);
                cells.push_back(column == ExtraColumn::Group ? SheetCell::Text(cell.text)
                                                             : SheetCellOfFigure(cell.text));
                continue;
            }
            for (int m = 0; m < kTrendMonths; ++m) {
                const auto& figure = volume ? volume->months.figures[static_cast<std::size_t>(m)] : std::nullopt;
                cells.push_back(figure ? SheetCell::Number(static_cast<double>(*figure)) : SheetCell{});
            }
        }
    };
    return sheet;
}

std::string WithXlsxExtension(const std::string& path) {
    return EndsWithNoCase(path, ".xlsx") ? path : path + ".xlsx";
}

} // namespace tw
