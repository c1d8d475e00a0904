/*
 * Writes a results file's extra columns and reads them back, with months counted as year * 12 +
 * month - 1 throughout. PlanCsvExtras looks over every row once to fix which extra columns appear
 * and which calendar months Trend spans. The heading and cell writers then follow that plan line
 * by line, so every line has the same number of fields. CsvExtraHeadings goes the other way: its
 * constructor maps each known heading to its field index once. Read then turns one row's fields
 * into a VolumeExtras, setting month figures in the twelve trend slots and noting each value it
 * could not read.
 */
#include "table/core/CsvExtras.h"

#include "base/Ascii.h"
#include "table/core/CsvExport.h"
#include "table/core/Decimal.h"

#include <algorithm>
#include <limits>

namespace tw {

namespace {
// Years a "Trend YYYY-MM" heading may name; any other year makes the heading an unknown one.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;

int SerialOfLast(const MonthlySearches& months) {
    return months.lastYear * 12 + months.lastMonth - 1;
}

// "Jan 2026", as the Trend column's tooltip names months.
std::string MonthText(int serial) {
    // The serial is set as the newest of twelve months and the newest slot's name is asked for.
    MonthlySearches months;
    months.lastYear = serial / 12;
    months.lastMonth = serial % 12 + 1;
    return MonthName(months, kTrendMonths - 1);
}

// An empty text is not all digits, so an empty group or an empty figure is refused.
bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A month's searches: plain digits, or thousands parted by commas as a
// spreadsheet may write them back ("1,200"); "1,2" is no figure.
std::optional<std::uint64_t> MonthFigureOf(std::string_view text) {
    // For "1,200" the first comma is at 1, the lead group "1" has one to three digits, and the
    // loop then checks ",200".
    std::size_t group = text.find(',');
    if (group == std::string_view::npos)
        return AllDigits(text) ? WholeNumberOf(text) : std::nullopt;
    if (group == 0 || group > 3 || !AllDigits(text.substr(0, group)))
        return std::nullopt;
    // Each step needs a comma and exactly three digits after it: "1,2" fails with fewer than four
    // bytes left, and "12,3456" fails where a comma is due at '6'.
    for (std::size_t at = group; at < text.size(); at += 4)
        if (text[at] != ',' || text.size() - at < 4 || !AllDigits(text.substr(at + 1, 3)))
            return std::nullopt;
    // The grouping is already checked; WholeNumberOf skips the commas and refuses a figure past 64
    // bits.
    return WholeNumberOf(text);
}

// A competition as the file holds it: the whole index or a level's word.
// A fraction ("0.45", a share) is refused: read as an index it would be a
// wrong number.
std::optional<Competition> CompetitionOf(std::string_view text, std::string& problem) {
    // Only a digit string or a level word reaches ReadCompetition, which checks the range up to
    // 100 and writes its own problem.
    if (!AllDigits(text) && !LevelOfWord(text)) {
        problem = "the competition \"" + std::string(text) +
                  "\" is neither a whole number from 0 to 100 nor LOW, MEDIUM or HIGH";
        return std::nullopt;
    }
    return ReadCompetition(text, 100, problem);
}
} // namespace

std::string TrendMonthHeading(int serial) {
    // Serial 24312 is 2026 * 12 + 0, so month 1, giving "Trend 2026-01".
    const int month = serial % 12 + 1;
    return "Trend " + std::to_string(serial / 12) + (month < 10 ? "-0" : "-") + std::to_string(month);
}

std::optional<int> TrendMonthOf(std::string_view heading) {
    constexpr std::string_view prefix = "Trend ";
    // Exactly thirteen characters, the prefix in any letter case and then "YYYY-MM".
    if (heading.size() != prefix.size() + 7 || !EqualsNoCase(heading.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view date = heading.substr(prefix.size());
    if (!AllDigits(date.substr(0, 4)) || date[4] != '-' || !AllDigits(date.substr(5)))
        return std::nullopt;
    const int year = std::stoi(std::string(date.substr(0, 4)));
    const int month = std::stoi(std::string(date.substr(5)));
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12)
        return std::nullopt;
    return year * 12 + month - 1;
}

// Columns come out in ExtraColumn order whatever the order of shown, and a column shown twice
// appears once.
CsvExtraPlan PlanCsvExtras(const KeywordTable& table, const std::vector<ExtraColumn>& shown) {
    CsvExtraPlan plan;
    for (int c = 0; c < kExtraColumnCount; ++c)
        if (std::find(shown.begin(), shown.end(), static_cast<ExtraColumn>(c)) != shown.end())
            plan.columns.push_back(static_cast<ExtraColumn>(c));
    if (std::find(plan.columns.begin(), plan.columns.end(), ExtraColumn::Trend) == plan.columns.end())
        return plan;
    // With no row holding months, first stays above last and months stays 0, so Trend is written
    // as one column.
    int first = std::numeric_limits<int>::max();
    int last = std::numeric_limits<int>::min();
    for (int r = 0; r < table.RowCount(); ++r) {
        const VolumeExtras* volume = table.Extras().Volume(table.IdAt(r));
        if (!volume || volume->months.Empty())
            continue;
        const int end = SerialOfLast(volume->months);
        // Each row covers the twelve months ending at its last one: rows ending at serials 24314
        // and 24312 give first 24301 and last 24314, so 14 month columns.
        first = std::min(first, end - (kTrendMonths - 1));
        last = std::max(last, end);
    }
    if (first <= last) {
        plan.firstMonth = first;
        plan.months = last - first + 1;
    }
    return plan;
}

void AppendCsvExtraHeadings(std::string& out, const CsvExtraPlan& plan) {
    for (const ExtraColumn column : plan.columns) {
        if (column != ExtraColumn::Trend || plan.months == 0) {
            out.push_back(',');
            AppendCsvField(out, ExtraColumnCaption(column));
            continue;
        }
        for (int m = 0; m < plan.months; ++m) {
            out.push_back(',');
            AppendCsvField(out, TrendMonthHeading(plan.firstMonth + m));
        }
    }
}

void AppendCsvExtraCells(std::string& out, const KeywordTable& table, int row, const CsvExtraPlan& plan,
                         const ExtraOptions& options) {
    // Null when the row has no volume extras; its month cells are then left empty.
    const VolumeExtras* volume = table.Extras().Volume(table.IdAt(row));
    for (const ExtraColumn column : plan.columns) {
        if (column != ExtraColumn::Trend || plan.months == 0) {
            out.push_back(',');
            // Trend without months, CPC and competition: the cell's text;
            // KEI, KGR and Group: the figure the table shows.
            AppendCsvField(out, column == ExtraColumn::Trend ? std::string()
                                                             : ExtraCellAt(table, row, column, options).text);
            continue;
        }
        const bool months = volume && !volume->months.Empty();
        const int first = months ? SerialOfLast(volume->months) - (kTrendMonths - 1) : 0;
        for (int m = 0; m < plan.months; ++m) {
            out.append(",\"");
            // The month's place in this row's own twelve: with plan.firstMonth 24301, m 0 and a
            // row starting at 24303, slot is -2, so the cell stays empty.
            const int slot = plan.firstMonth + m - first;
            if (months && slot >= 0 && slot < kTrendMonths)
                if (const auto& figure = volume->months.figures[static_cast<std::size_t>(slot)])
                    out.append(std::to_string(*figure));
            out.push_back('"');
        }
    }
}

CsvExtraHeadings::CsvExtraHeadings(const std::vector<std::string>& headings) {
    std::vector<int> monthsSeen;
    // Records a column once and reports whether this was its first heading, so only that heading
    // gets a read.
    const auto note = [this](ExtraColumn column) {
        if (std::find(columns_.begin(), columns_.end(), column) != columns_.end())
            return false;
        columns_.push_back(column);
        return true;
    };
    for (std::size_t f = 0; f < headings.size(); ++f) {
        const std::string_view heading = TrimAsciiSpace(headings[f]);
        if (const auto month = TrendMonthOf(heading)) {
            note(ExtraColumn::Trend);
            // A month heading seen before adds no read: the first field of that month counts.
            if (std::find(monthsSeen.begin(), monthsSeen.end(), *month) != monthsSeen.end())
                continue;
            monthsSeen.push_back(*month);
            reads_.push_back({f, Kind::Month, *month});
            lastMonth_ = std::max(lastMonth_, *month);
            continue;
        }
        // KGR, Group, and Trend without months bring nothing back.
        const auto column = ExtraColumnNamed(heading);
        // KEI is listed among Columns but gets no read; its value is not taken from this field.
        if (column == ExtraColumn::Kei)
            note(*column);
        else if (column == ExtraColumn::Cpc && note(*column))
            reads_.push_back({f, Kind::Cpc, 0});
        else if (column == ExtraColumn::Competition && note(*column))
            reads_.push_back({f, Kind::Competition, 0});
    }
    // Columns are put in ExtraColumn order, whatever order the headings had.
    std::sort(columns_.begin(), columns_.end());
}

std::optional<VolumeExtras> CsvExtraHeadings::Read(const std::string_view* fields) const {
    struct Given {
        int month;
        std::uint64_t figure;
    };
    VolumeExtras volume;
    std::vector<Given> given;
    std::string problem;
    const auto note = [&volume](const std::string& line) {
        volume.notes += (volume.notes.empty() ? "" : "\n") + line + ": left empty";
    };
    for (const FieldRead& read : reads_) {
        // fields is indexed by heading position, so the caller passes one field per heading.
        const std::string_view text = TrimAsciiSpace(fields[read.field]);
        // A blank field adds neither a value nor a note.
        if (text.empty())
            continue;
        switch (read.kind) {
        case Kind::Cpc:
            if (const auto cpc = ReadCpc(text, problem))
                volume.cpc = *cpc;
            else
                note(problem);
            break;
        case Kind::Competition:
            if (const auto competition = CompetitionOf(text, problem))
                volume.competition = *competition;
            else
                note(problem);
            break;
        case Kind::Month:
            if (const auto figure = MonthFigureOf(text))
                given.push_back({read.month, *figure});
            else
                note("the searches \"" + std::string(text) + "\" of " + MonthText(read.month) +
                     " are not a whole number");
            break;
        }
    }
    if (!given.empty()) {
        std::sort(given.begin(), given.end(), [](const Given& a, const Given& b) { return a.month < b.month; });
        const int earliest = given.front().month;
        const int latest = given.back().month;
        // The row's twelve months end where the file's do, or earlier when
        // its figures do not reach that far back; figures that span more
        // than twelve months keep the newest twelve, as a reply's do.
        const int last = latest - earliest >= kTrendMonths ? latest : std::min(lastMonth_, earliest + kTrendMonths - 1);
        volume.months.lastYear = last / 12;
        volume.months.lastMonth = last % 12 + 1;
        int older = 0;
        for (const Given& g : given) {
            const int slot = kTrendMonths - 1 - (last - g.month);
            // A slot below zero happens only when the figures span twelve months or more; in the
            // other case last - earliest is at most eleven.
            if (slot < 0)
                ++older;
            else
                volume.months.figures[static_cast<std::size_t>(slot)] = g.figure;
        }
        if (older > 0)
            volume.notes += std::string(volume.notes.empty() ? "" : "\n") + std::to_string(older) +
                            (older == 1 ? " month" : " months") + " before the last twelve left out";
    }
    // A row with nothing read and nothing to report yields no extras at all.
    if (volume.Empty() && volume.notes.empty())
        return std::nullopt;
    return volume;
}

} // namespace tw
